#!/usr/bin/env python3
"""fresh_sets: element sets as a source would publish them today, for the demo.

  fresh_sets.py ELEMENT_FILE > amateur.txt

Copies the two-line sets of ELEMENT_FILE (name line, line 1, line 2), gives each line 1 the
current UTC time as its epoch and a new checksum digit, and writes them with LF line ends, as
the public sources do. Other lines pass unchanged.
"""

import datetime
import sys


def checksum(line):
    total = 0
    for c in line[:68]:
        if c.isdigit():
            total += int(c)
        elif c == "-":
            total += 1
    return str(total % 10)


def epoch_now():
    now = datetime.datetime.now(datetime.timezone.utc)
    start = datetime.datetime(now.year, 1, 1, tzinfo=datetime.timezone.utc)
    day = (now - start).total_seconds() / 86400.0 + 1.0
    return "%02d%012.8f" % (now.year % 100, day)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: fresh_sets.py ELEMENT_FILE")
    with open(sys.argv[1], "rb") as f:
        lines = f.read().decode("latin-1").replace("\r\n", "\n").split("\n")
    epoch = epoch_now()
    out = []
    for line in lines:
        line = line.rstrip()
        if len(line) == 69 and line.startswith("1 "):
            line = line[:18] + epoch + line[32:68]
            line += checksum(line)
        elif len(line) == 69 and line.startswith("2 "):
            line = line[:68] + checksum(line)
        out.append(line)
    while out and out[-1] == "":
        out.pop()
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
