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
               "If-None-Match": null, "If-Modified-Since": null}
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
  http10       true: answer as HTTP/1.0, without Content-Length: the body ends where the
               server closes the connection, so a cut one cannot be told from a whole one
  short_by     N: announce the whole body but send N bytes fewer, then close (with
               chunked: no final chunk either)
  stall_after  N: send the headers and N bytes of the body, then go silent until the client
               closes or the server ends (without body, 1 MiB of lines is announced)
  endless      true: 200 with no length, the body (or a default line) repeated forever

Example:
  {"/moved": {"status": 301, "redirect": "/new.txt"},
   "/busy": {"status": 429, "retry_after": "3600", "body": "slow down"},
   "/cut": {"body": "0123456789", "short_by": 4}}
"""

import argparse
import email.utils
import hashlib
import http.server
import json
import os
import select
import signal
import socket
import ssl
import sys
import threading
import time
import urllib.parse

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
        stall_after = route.get("stall_after")
        short_by = int(route.get("short_by", 0))
        if body is None:
            body = b"" if stall_after is None else (ENDLESS_LINE * 80000)[: 1 << 20]
        # A faulty answer leaves the connection unusable.
        faulty = endless or stall_after is not None or short_by > 0 or http10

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
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        elif not endless and not http10:
            self.send_header("Content-Length", str(len(body)))
        if faulty or endless:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if not send_body:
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
        else:
            self.send_part(body, chunked)
            if chunked:
                self.wfile.write(b"0\r\n\r\n")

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
