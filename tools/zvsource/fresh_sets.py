#!/usr/bin/env python3
"""fresh_sets: element sets as a source would publish them today, for the demo.

  fresh_sets.py [--format tle|csv|json|json-strings] [--alpha5] [--epoch YYDDD.DDDDDDDD]
                ELEMENT_FILE > amateur.txt

Copies the two-line sets of ELEMENT_FILE (name line, line 1, line 2), gives each line 1 the
current UTC time as its epoch and a new checksum digit, and writes them with LF line ends, as
the public sources do. Other lines pass unchanged.

With --format csv, json or json-strings the same sets are written as orbit mean-elements
messages (OMM), as the public source writes them: CSV with a header line in its field order,
or a JSON array of objects with numbers as numbers (json) or as strings (json-strings). These
forms also carry one set numbered above 99,999 (NEW_NUMBER), which the source's two-line
output leaves out; --alpha5 adds it to the two-line output too, numbered in Alpha-5 as the
other large public source writes it. --epoch gives every set that epoch instead of now, so
the forms of one set can be compared.
"""

import argparse
import csv
import datetime
import io
import json
import sys

# A satellite catalogued after the numbers passed 99,999: the orbit of the file's first set,
# under a number of its own.
NEW_NUMBER = 270446
NEW_NAME = "ZO-126"
NEW_DESIGNATOR = "26201C  "

ALPHA5_LETTERS = "ABCDEFGHJKLMNPQRSTUVWXYZ"  # A = 10 ... Z = 33, without I and O

OMM_FIELDS = [
    "OBJECT_NAME", "OBJECT_ID", "EPOCH", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION",
    "RA_OF_ASC_NODE", "ARG_OF_PERICENTER", "MEAN_ANOMALY", "EPHEMERIS_TYPE",
    "CLASSIFICATION_TYPE", "NORAD_CAT_ID", "ELEMENT_SET_NO", "REV_AT_EPOCH", "BSTAR",
    "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT",
]
TEXT_FIELDS = {"OBJECT_NAME", "OBJECT_ID", "EPOCH", "CLASSIFICATION_TYPE"}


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


def catalogue_field(number):
    if number < 100000:
        return "%05d" % number
    return ALPHA5_LETTERS[number // 10000 - 10] + "%04d" % (number % 10000)


def catalogue_number(field):
    if field[0] in ALPHA5_LETTERS:
        return (ALPHA5_LETTERS.index(field[0]) + 10) * 10000 + int(field[1:])
    return int(field)


def renumbered(line, number):
    line = line[:2] + catalogue_field(number) + line[7:68]
    return line + checksum(line)


def iso_epoch(field):
    """YYDDD.DDDDDDDD as an ISO date and time with microseconds (1e-8 day is 864 us)."""
    year = int(field[:2])
    year += 1900 if year >= 57 else 2000
    day = int(field[2:5])
    microseconds = int(field[6:14]) * 864
    moment = datetime.datetime(year, 1, 1) + datetime.timedelta(
        days=day - 1, microseconds=microseconds)
    return moment.strftime("%Y-%m-%dT%H:%M:%S.%f")


def exponent_text(field):
    """'-22483-4' (sign, mantissa digits after the point, signed exponent) as '-.22483E-4'."""
    if field[1:6] == "00000":
        return "0"
    return ("-" if field[0] == "-" else "") + "." + field[1:6] + "E" + field[6:8]


def omm_record(name, line1, line2):
    designator = line1[9:17].strip()
    object_id = ""
    if designator:
        year = int(designator[:2])
        year += 1900 if year >= 57 else 2000
        object_id = "%d-%s" % (year, designator[2:])
    return {
        "OBJECT_NAME": name,
        "OBJECT_ID": object_id,
        "EPOCH": iso_epoch(line1[18:32]),
        "MEAN_MOTION": line2[52:63].strip(),
        "ECCENTRICITY": "." + line2[26:33],
        "INCLINATION": line2[8:16].strip(),
        "RA_OF_ASC_NODE": line2[17:25].strip(),
        "ARG_OF_PERICENTER": line2[34:42].strip(),
        "MEAN_ANOMALY": line2[43:51].strip(),
        "EPHEMERIS_TYPE": line1[62],
        "CLASSIFICATION_TYPE": line1[7],
        "NORAD_CAT_ID": str(catalogue_number(line1[2:7])),
        "ELEMENT_SET_NO": line1[64:68].strip(),
        "REV_AT_EPOCH": line2[63:68].strip(),
        "BSTAR": exponent_text(line1[53:61]),
        "MEAN_MOTION_DOT": line1[33:43].strip(),
        "MEAN_MOTION_DDOT": exponent_text(line1[44:52]),
    }


def json_value(field, text, as_strings):
    if field in TEXT_FIELDS or as_strings:
        return text
    number = float(text)
    return int(number) if field in ("NORAD_CAT_ID", "ELEMENT_SET_NO", "REV_AT_EPOCH",
                                    "EPHEMERIS_TYPE") else number


def fresh_lines(lines, epoch):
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
    return out


def sets_of(lines):
    """(name, line 1, line 2) of each set: a name line followed by a "1 " and a "2 " line."""
    found = []
    for i in range(len(lines) - 2):
        if (lines[i] and not lines[i].startswith(("1 ", "2 ")) and
                lines[i + 1].startswith("1 ") and lines[i + 2].startswith("2 ")):
            found.append((lines[i], lines[i + 1], lines[i + 2]))
    return found


def new_set(first):
    _, line1, line2 = first
    line1 = line1[:9] + NEW_DESIGNATOR + line1[17:]
    return (NEW_NAME, renumbered(line1, NEW_NUMBER), renumbered(line2, NEW_NUMBER))


def main():
    parser = argparse.ArgumentParser(description="Element sets as a source publishes them today.")
    parser.add_argument("--format", choices=["tle", "csv", "json", "json-strings"], default="tle")
    parser.add_argument("--alpha5", action="store_true",
                        help="add the set numbered above 99,999 to the two-line output")
    parser.add_argument("--epoch", help="YYDDD.DDDDDDDD for every set instead of now")
    parser.add_argument("element_file")
    args = parser.parse_args()
    with open(args.element_file, "rb") as f:
        lines = f.read().decode("latin-1").replace("\r\n", "\n").split("\n")
    epoch = args.epoch or epoch_now()
    if len(epoch) != 14 or epoch[5] != "." or not (epoch[:5] + epoch[6:]).isdigit():
        sys.exit("fresh_sets.py: --epoch takes YYDDD.DDDDDDDD, not " + epoch)
    out = fresh_lines(lines, epoch)
    sets = sets_of(out)
    if not sets:
        sys.exit("fresh_sets.py: no element set in " + args.element_file)

    if args.format == "tle":
        if args.alpha5:
            out.extend(new_set(sets[0]))
        sys.stdout.write("\n".join(out) + "\n")
        return
    records = [omm_record(*s) for s in sets + [new_set(sets[0])]]
    if args.format == "csv":
        text = io.StringIO()
        writer = csv.writer(text, lineterminator="\r\n")
        writer.writerow(OMM_FIELDS)
        for record in records:
            writer.writerow([record[field] for field in OMM_FIELDS])
        sys.stdout.write(text.getvalue())
        return
    as_strings = args.format == "json-strings"
    objects = [{field: json_value(field, record[field], as_strings) for field in OMM_FIELDS}
               for record in records]
    sys.stdout.write("[" + ",\n".join(json.dumps(o) for o in objects) + "]\n")


if __name__ == "__main__":
    main()
