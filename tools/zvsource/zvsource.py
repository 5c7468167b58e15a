#!/usr/bin/env python3
"""zvsource: a simulated element source, a small HTTP/1.1 server for tests and the demo.

It listens on 127.0.0.1 only and serves files and scripted answers:

  zvsource.py [--port N] [--root DIR] [--routes FILE.json] [--log FILE]
              [--ready-file FILE] [--parent-pid PID] [--max-seconds S]
              [--tls-cert PEM --tls-key PEM]

--port        the port (0, the default: a free one)
--root        files of DIR are served at /<name>, with Content-Length, a strong ETag (a hash
              of the content) and Last-Modified (the file's mtime); a matching If-None-Match,
              or an If-Modified-Since not older than the file, is answered 304; .csv files
              as text/csv, .json as application/json, the rest as text/plain
--routes      scripted answers by path, read again on every request (a test may rewrite it)
--log         one JSON line per request, flushed at once:
              {"method": "GET", "path": "/a.txt", "User-Agent": "...",
               "If-None-Match": null, "If-Modified-Since": null, "Accept-Encoding": null}
--ready-file  gets the base URL ("http://127.0.0.1:PORT" or "https://...") once listening
--parent-pid  ends when that process is gone
--max-seconds ends after this long in any case (default 600)
--tls-cert/--tls-key  serve https with this certificate and key

SIGTERM and SIGINT end it cleanly. Stalled and endless answers never hold up the end.

The routes file is one JSON object whose keys are paths ("/x.txt"; a key with a query
string matches only that query, one without matches any). Each value is an object:

  status       the status code (default 200, or 302 with redirect)
  headers      {"Name": "value", ...} added to the answer
  body         the body as text, or
  body_file    a file for the body (relative to the routes file's directory)
  redirect     a Location: a path ("/new") or a whole URL; status 301, 302 or 307
  retry_after  the Retry-After header's text ("120")
  chunked      true: send the body chunked instead of with Content-Length
  short_by     N: announce the whole body but send N bytes fewer, then close (with
               chunked: no final chunk either)
  stall_after  N: send the headers and N bytes of the body, then go silent until the client
               closes or the server ends (without body, 1 MiB of lines is announced)
  endless      true: 200 with no length, the body (or a default line) repeated forever
  repeat       N: the body is the text of body (or body_file) N times over
  encoding     "gzip" or "deflate" (zlib): the body is sent compressed, with Content-Encoding,
               when the request's Accept-Encoding names it (plain otherwise)
  close_delimited  true: no Content-Length and no chunks; the close of the connection ends
               the body (with short_by: N bytes fewer, the same on the wire as a whole body)
  http10       true: answer as HTTP/1.0, close-delimited as old servers do: a cut one
               cannot be told from a whole one by HTTP alone
  reset        true: end a cut (short_by) or close-delimited answer with a reset (RST)
               instead of an orderly close
  head_byte_gap  S: send the status line and headers one byte every S seconds
  head_line_gap  S: send them one line every S seconds
  body_byte_gap  S: send the body one byte every S seconds
  header_bytes N: add one header line ("X-Filler: xxx...") N bytes long

Example:
  {"/moved": {"status": 301, "redirect": "/new.txt"},
   "/busy": {"status": 429, "retry_after": "3600", "body": "slow down"},
   "/cut": {"body": "0123456789", "short_by": 4}}
"""

import argparse
import email.utils
import gzip
import hashlib
import http.server
import json
import os
import select
import signal
import socket
import ssl
import struct
import sys
import threading
import time
import urllib.parse
import zlib

# A socket write or read that blocks longer than this ends the connection.
SOCKET_TIMEOUT = 30
ENDLESS_LINE = b"ZVU ENDLESS TEST OBJECT\r\n"
# A served file's Content-Type by its extension, as the public sources label their forms.
CONTENT_TYPES = {".csv": "text/csv", ".json": "application/json"}


class Source:
    """What the handlers share: the options, the stop event and the request log."""

    def __init__(self, args):
        self.root = os.path.abspath(args.root) if args.root else None
        self.routes_file = os.path.abspath(args.routes) if args.routes else None
        self.stop = threading.Event()
        self.log_lock = threading.Lock()
        self.log = open(args.log, "a", encoding="utf-8") if args.log else None

    def routes(self):
        if not self.routes_file:
            return {}
        with open(self.routes_file, encoding="utf-8") as f:
            return json.load(f)

    def record(self, entry):
        with self.log_lock:
            if not self.log:
                return
            self.log.write(json.dumps(entry) + "\n")
            self.log.flush()


def compressed(data, encoding):
    if encoding == "gzip":
        return gzip.compress(data, mtime=0)
    if encoding == "deflate":
        return zlib.compress(data)
    raise ValueError("unknown encoding: %s" % encoding)


def etag_of(content):
    return '"' + hashlib.sha256(content).hexdigest()[:32] + '"'


def etag_matches(header, etag):
    if header.strip() == "*":
        return True
    for tag in header.split(","):
        tag = tag.strip()
        if tag.startswith("W/"):
            tag = tag[2:]
        if tag == etag:
            return True
    return False


def not_modified_since(header, mtime):
    try:
        since = email.utils.parsedate_to_datetime(header).timestamp()
    except (TypeError, ValueError, IndexError, OverflowError):
        return False
    return int(mtime) <= since


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def version_string(self):
        return "zvsource"

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass

    def do_GET(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    def answer(self, send_body):
        source = self.server.source
        source.record({
            "method": self.command,
            "path": self.path,
            "User-Agent": self.headers.get("User-Agent"),
            "If-None-Match": self.headers.get("If-None-Match"),
            "If-Modified-Since": self.headers.get("If-Modified-Since"),
            "Accept-Encoding": self.headers.get("Accept-Encoding"),
        })
        try:
            routes = source.routes()
        except (OSError, ValueError) as e:
            self.plain(500, "routes file: %s\n" % e, send_body)
            return
        bare = urllib.parse.urlsplit(self.path).path
        route = routes.get(self.path, routes.get(bare))
        if route is not None:
            self.scripted(route, send_body)
        else:
            self.file(bare, send_body)

    def plain(self, status, text, send_body, extra=()):
        body = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def file(self, path, send_body):
        source = self.server.source
        name = urllib.parse.unquote(path.lstrip("/"))
        if not source.root or not name or "/" in name or name.startswith("."):
            self.plain(404, "not found\n", send_body)
            return
        full = os.path.join(source.root, name)
        try:
            with open(full, "rb") as f:
                content = f.read()
            mtime = os.stat(full).st_mtime
        except OSError:
            self.plain(404, "not found\n", send_body)
            return
        etag = etag_of(content)
        validators = [("ETag", etag),
                      ("Last-Modified", email.utils.formatdate(mtime, usegmt=True))]
        if_none_match = self.headers.get("If-None-Match")
        if_modified_since = self.headers.get("If-Modified-Since")
        if if_none_match is not None:
            unchanged = etag_matches(if_none_match, etag)
        else:
            unchanged = if_modified_since is not None and not_modified_since(
                if_modified_since, mtime)
        if unchanged:
            self.send_response(304)
            for header in validators:
                self.send_header(*header)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type",
                         CONTENT_TYPES.get(os.path.splitext(name)[1].lower(), "text/plain"))
        self.send_header("Content-Length", str(len(content)))
        for header in validators:
            self.send_header(*header)
        self.end_headers()
        if send_body:
            self.wfile.write(content)

    def route_body(self, route):
        if "body_file" in route:
            base = os.path.dirname(self.server.source.routes_file)
            with open(os.path.join(base, route["body_file"]), "rb") as f:
                return f.read()
        if "body" in route:
            return route["body"].encode("utf-8")
        return None

    def scripted(self, route, send_body):
        try:
            body = self.route_body(route)
        except OSError as e:
            self.plain(500, "body file: %s\n" % e, send_body)
            return
        status = int(route.get("status", 302 if "redirect" in route else 200))
        chunked = bool(route.get("chunked"))
        endless = bool(route.get("endless"))
        http10 = bool(route.get("http10"))
        # An HTTP/1.0 answer has no length either: its body ends where the server closes.
        close_delimited = bool(route.get("close_delimited")) or http10
        stall_after = route.get("stall_after")
        short_by = int(route.get("short_by", 0))
        if body is None:
            body = b"" if stall_after is None else (ENDLESS_LINE * 80000)[: 1 << 20]
        body *= int(route.get("repeat", 1))
        encoding = self.accepted_encoding(route.get("encoding"))
        if encoding:
            body = compressed(body, encoding)
        # A faulty answer leaves the connection unusable.
        faulty = endless or stall_after is not None or short_by > 0 or close_delimited

        if http10:
            self.protocol_version = "HTTP/1.0"
        self.send_response(status)
        if "redirect" in route:
            self.send_header("Location", route["redirect"])
        if "retry_after" in route:
            self.send_header("Retry-After", str(route["retry_after"]))
        for name, value in route.get("headers", {}).items():
            self.send_header(name, str(value))
        if "headers" not in route or "Content-Type" not in route["headers"]:
            self.send_header("Content-Type", "text/plain")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if "header_bytes" in route:
            self.send_header("X-Filler", "x" * int(route["header_bytes"]))
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        elif not endless and not close_delimited:
            self.send_header("Content-Length", str(len(body)))
        if faulty:
            self.send_header("Connection", "close")
            self.close_connection = True
        if not self.finish_head(route) or not send_body:
            return

        if endless:
            self.endless(body or ENDLESS_LINE, chunked)
        elif stall_after is not None:
            self.send_part(body[: int(stall_after)], chunked)
            self.wfile.flush()
            self.stall()
        elif short_by > 0:
            self.send_part(body[: max(0, len(body) - short_by)], chunked)
            self.wfile.flush()
            self.end_connection(route)
        elif "body_byte_gap" in route:
            pieces = [body[i : i + 1] for i in range(len(body))]
            self.trickle([b"%x\r\n%s\r\n" % (1, p) for p in pieces] if chunked else pieces,
                         float(route["body_byte_gap"]))
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
        else:
            self.send_part(body, chunked)
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
            if close_delimited:
                self.wfile.flush()
                self.end_connection(route)

    def accepted_encoding(self, encoding):
        """The route's encoding when the request accepts it, else None."""
        if not encoding:
            return None
        accepted = self.headers.get("Accept-Encoding") or ""
        names = [item.split(";")[0].strip().lower() for item in accepted.split(",")]
        return encoding if encoding in names else None

    def finish_head(self, route):
        """Ends the headers, all at once or trickled; False when the server stopped first."""
        byte_gap = route.get("head_byte_gap")
        line_gap = route.get("head_line_gap")
        if byte_gap is None and line_gap is None:
            self.end_headers()
            return True
        # The head as end_headers would send it, sent in pieces instead.
        self._headers_buffer.append(b"\r\n")
        head = b"".join(self._headers_buffer)
        self._headers_buffer = []
        if byte_gap is not None:
            return self.trickle([head[i : i + 1] for i in range(len(head))], float(byte_gap))
        return self.trickle(head.splitlines(keepends=True), float(line_gap))

    def trickle(self, pieces, gap):
        stop = self.server.source.stop
        for index, piece in enumerate(pieces):
            if index and stop.wait(gap):
                return False
            self.wfile.write(piece)
            self.wfile.flush()
        return True

    def end_connection(self, route):
        """Closes now: with a reset (RST, no FIN) when the route asks for one."""
        if not route.get("reset"):
            return
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        # Closed under its file objects, which would otherwise keep it open; their later
        # use fails with an OSError, which the server takes as a client gone.
        os.close(self.connection.detach())

    def send_part(self, data, chunked):
        if not data:
            return
        if chunked:
            self.wfile.write(b"%x\r\n" % len(data) + data + b"\r\n")
        else:
            self.wfile.write(data)

    def endless(self, unit, chunked):
        block = unit * max(1, 16384 // len(unit))
        stop = self.server.source.stop
        while not stop.is_set():
            self.send_part(block, chunked)

    def stall(self):
        # Silent until the client closes its end or the server stops.
        stop = self.server.source.stop
        while not stop.is_set():
            readable, _, _ = select.select([self.connection], [], [], 0.2)
            if readable:
                try:
                    if not self.connection.recv(4096):
                        return
                except (OSError, ValueError):
                    return


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    # A stalled or endless connection must not hold up the end.
    block_on_close = False
    allow_reuse_address = True

    def __init__(self, address, source, tls_context):
        self.source = source
        self.tls_context = tls_context
        super().__init__(address, Handler)

    def finish_request(self, request, client_address):
        # Runs in the connection's own thread, so a slow handshake holds up no other.
        request.settimeout(SOCKET_TIMEOUT)
        if self.tls_context is not None:
            try:
                request = self.tls_context.wrap_socket(request, server_side=True)
            except (OSError, ssl.SSLError):
                request.close()
                return
        try:
            super().finish_request(request, client_address)
        finally:
            if self.tls_context is not None:
                request.close()

    def handle_error(self, request, client_address):
        # A client that goes away mid-answer is what the faults are for.
        kind = sys.exc_info()[0]
        if kind is not None and issubclass(kind, (OSError, ssl.SSLError)):
            return
        super().handle_error(request, client_address)


def write_ready_file(path, text):
    temp = path + ".tmp"
    with open(temp, "w", encoding="utf-8") as f:
        f.write(text + "\n")
    os.replace(temp, path)


def watch_parent(pid, stop):
    while not stop.wait(0.2):
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            stop.set()
        except PermissionError:
            pass


def main():
    parser = argparse.ArgumentParser(description="A simulated element source over HTTP.")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--root")
    parser.add_argument("--routes")
    parser.add_argument("--log")
    parser.add_argument("--ready-file")
    parser.add_argument("--parent-pid", type=int)
    parser.add_argument("--max-seconds", type=float, default=600)
    parser.add_argument("--tls-cert")
    parser.add_argument("--tls-key")
    args = parser.parse_args()
    if bool(args.tls_cert) != bool(args.tls_key):
        parser.error("--tls-cert and --tls-key go together")

    tls_context = None
    if args.tls_cert:
        tls_context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls_context.load_cert_chain(args.tls_cert, args.tls_key)

    source = Source(args)
    server = Server(("127.0.0.1", args.port), source, tls_context)
    serving = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.1},
                               daemon=True)
    serving.start()

    for signum in (signal.SIGTERM, signal.SIGINT):
        signal.signal(signum, lambda *_: source.stop.set())
    if args.parent_pid:
        threading.Thread(target=watch_parent, args=(args.parent_pid, source.stop),
                         daemon=True).start()

    scheme = "https" if tls_context else "http"
    url = "%s://127.0.0.1:%d" % (scheme, server.server_address[1])
    if args.ready_file:
        write_ready_file(args.ready_file, url)

    deadline = time.monotonic() + args.max_seconds
    # Short waits, so a signal is seen at once in the main thread.
    while not source.stop.is_set():
        left = deadline - time.monotonic()
        if left <= 0:
            break
        source.stop.wait(min(left, 0.2))
    source.stop.set()
    server.shutdown()
    server.server_close()
    if source.log:
        with source.log_lock:
            source.log.close()
            source.log = None
    sys.stdout.flush()
    sys.stderr.flush()
    # Connection threads may still sit in a socket call; they need no clean end.
    os._exit(0)


if __name__ == "__main__":
    main()
