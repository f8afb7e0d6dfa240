#!/usr/bin/env python3
"""A small HTTP server for the network tests: prints "PORT <n>" and serves 127.0.0.1 until stdin closes.

Routes:
  /text                 200 "hello world"
  /status/<code>        that status, body "status <code> body"
  /slow/<ms>            waits <ms> milliseconds, then 200 "slow"; each arrival is counted as "slow-<ms>"
  /cut                  promises 100 bytes, sends 10 and closes the connection
  /redirect/<n>         302 to /redirect/<n-1>; /redirect/0 answers 200 "redirected"
  /loop                 302 to itself
  /to-file              302 to file:///etc/hostname
  /bytes/<n>            <n> bytes (byte i is i % 251) with a Content-Length
  /chunked/<n>          the same bytes, chunked, without a length
  /headers              200 with X-One: 1 and two Set-Cookie headers
  /empty                200 with an empty body
  /echo  (any method)   200, JSON {"method", "path", "headers": [[name, value], ...], "body"} of the request
  /sprite/<name>        200 "sprite <name>"; each request is counted
  /hits/<name>          200, the number of /sprite/<name> (or "slow-<ms>") requests so far, as text
  /capture/<name>/<code>  (any method) records the request under <name>, answers <code> (200 when left
                        out) with body "captured <code>"
  /captured/<name>      200, JSON array of the requests recorded under <name>, in arrival order: each
                        {"method", "path", "headers": [[name, value], ...], "body"} (body read as Latin-1)
  /endless              200, chunked, a body that never ends (until the client goes)
  /gzip/<mib>           200, Content-Encoding gzip: a few KB that inflate to <mib> MiB of zeros
  /gzip-gzip/<mib>      200, Content-Encoding "gzip, gzip": the same gzipped twice, a few hundred bytes
  /hang/<name>          reads the request, answers nothing and waits until the client closes the connection;
                        /hanging/<name> answers how many of them wait now
  /bad-chunk            200, chunked: one good chunk, then a chunk size that is no hexadecimal number
  /endless-trailers     200, chunked: a short body, then trailer lines that never end (until the client goes)
  /two-lengths/<a>/<b>  200 with two Content-Length headers, <a> and <b>, and as many "x" as the larger
  /big/<code>/<n>       that status with an <n>-byte body of "x"
  /stall                200 promising 1000 bytes, sends 10, then nothing for a minute
  /hold/<ms>            200 "held" after <ms> milliseconds; /held-max answers the most held at once so far
  /huge-length          200 with a Content-Length past any 64-bit length, then 3 bytes and the connection closed
  /huge-header/<kib>    200 "ok" with one header line X-Big of <kib> KiB
  /deep-json/<n>        200, JSON arrays nested <n> deep
  /proto-json           200, JSON objects whose keys include "__proto__"
A 1xx, 204 or 304 status is sent without a body, as HTTP requires.
"""
import json
import select
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from peerlib import serve_until_stdin_closes


HITS = {}
HITS_LOCK = threading.Lock()
CAPTURED = {}
CAPTURED_LOCK = threading.Lock()
HELD = {"now": 0, "max": 0}
HANGING = {}
GZIPPED = {}


def gzip_of(data):
    packer = zlib.compressobj(9, zlib.DEFLATED, 16 + 15)
    return packer.compress(data) + packer.flush()


def gzip_of_zeros(mib, layers=1):
    # Kept: several tests ask for the same bomb, and making one takes a while.
    with HITS_LOCK:
        if (mib, layers) in GZIPPED:
            return GZIPPED[(mib, layers)]
    packer = zlib.compressobj(9, zlib.DEFLATED, 16 + 15)
    block = bytes(1024 * 1024)
    out = b"".join(packer.compress(block) for _ in range(mib)) + packer.flush()
    for _ in range(layers - 1):
        out = gzip_of(out)
    with HITS_LOCK:
        GZIPPED[(mib, layers)] = out
    return out


def hang_until_closed(connection):
    """Waits, sending nothing, until the peer closes the connection (or it breaks)."""
    while True:
        readable, _, _ = select.select([connection], [], [], 0.2)
        if readable:
            try:
                if not connection.recv(4096):
                    return
            except OSError:
                return


def pattern(n):
    return bytes(i % 251 for i in range(n))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    disable_nagle_algorithm = True  # headers and body go out as separate writes

    def log_message(self, format, *args):
        pass

    def send_body(self, status, body, content_type="text/plain", extra=()):
        self.send_response(status)
        if status < 200 or status in (204, 304):
            self.end_headers()
            return
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def read_body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().strip(), 16)
                if size == 0:
                    self.rfile.readline()
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length", "0"))
        return self.rfile.read(length) if length > 0 else b""

    def handle_any(self):
        parts = self.path.split("?")[0].strip("/").split("/")
        route, arg = parts[0], (parts[1] if len(parts) > 1 else "")
        body = self.read_body()
        if route == "text":
            self.send_body(200, b"hello world")
        elif route == "status":
            self.send_body(int(arg), ("status %s body" % arg).encode())
        elif route == "slow":
            with HITS_LOCK:
                HITS["slow-" + arg] = HITS.get("slow-" + arg, 0) + 1
            time.sleep(int(arg) / 1000.0)
            self.send_body(200, b"slow")
        elif route == "cut":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            self.close_connection = True
        elif route == "redirect":
            n = int(arg)
            if n <= 0:
                self.send_body(200, b"redirected")
            else:
                self.send_body(302, b"", extra=[("Location", "/redirect/%d" % (n - 1))])
        elif route == "loop":
            self.send_body(302, b"", extra=[("Location", "/loop")])
        elif route == "to-file":
            self.send_body(302, b"", extra=[("Location", "file:///etc/hostname")])
        elif route == "bytes":
            self.send_body(200, pattern(int(arg)), "application/octet-stream")
        elif route == "chunked":
            data = pattern(int(arg))
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for i in range(0, len(data), 1000):
                piece = data[i:i + 1000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        elif route == "headers":
            self.send_body(200, b"h", extra=[("X-One", "1"), ("Set-Cookie", "a=1"), ("Set-Cookie", "b=2")])
        elif route == "empty":
            self.send_body(200, b"")
        elif route == "echo":
            answer = {
                "method": self.command,
                "path": self.path,
                "headers": [[k, v] for k, v in self.headers.items()],
                "body": body.decode("latin-1"),
            }
            self.send_body(200, json.dumps(answer).encode(), "application/json")
        elif route == "sprite":
            with HITS_LOCK:
                HITS[arg] = HITS.get(arg, 0) + 1
            self.send_body(200, ("sprite %s" % arg).encode())
        elif route == "endless":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            piece = b"e" * 65536
            try:
                while True:
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            except OSError:
                self.close_connection = True
        elif route == "gzip":
            self.send_body(200, gzip_of_zeros(int(arg)), extra=[("Content-Encoding", "gzip")])
        elif route == "gzip-gzip":
            self.send_body(200, gzip_of_zeros(int(arg), 2), extra=[("Content-Encoding", "gzip, gzip")])
        elif route == "hang":
            with HITS_LOCK:
                HANGING[arg] = HANGING.get(arg, 0) + 1
            try:
                hang_until_closed(self.connection)
            finally:
                with HITS_LOCK:
                    HANGING[arg] -= 1
            self.close_connection = True
        elif route == "hanging":
            with HITS_LOCK:
                count = HANGING.get(arg, 0)
            self.send_body(200, str(count).encode())
        elif route == "bad-chunk":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            self.wfile.write(b"5\r\nhello\r\nzz\r\nmore\r\n0\r\n\r\n")
            self.close_connection = True
        elif route == "endless-trailers":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("Trailer", "X-Trailer")
            self.end_headers()
            line = b"X-Trailer: " + b"t" * 1000 + b"\r\n"
            try:
                self.wfile.write(b"5\r\nhello\r\n0\r\n")
                while True:
                    self.wfile.write(line * 64)
            except OSError:
                pass
            self.close_connection = True
        elif route == "two-lengths":
            first, second = parts[1], parts[2]
            self.send_response(200)
            self.send_header("Content-Length", first)
            self.send_header("Content-Length", second)
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"x" * max(int(first), int(second)))
            self.close_connection = True
        elif route == "big":
            self.send_body(int(arg), b"x" * int(parts[2]))
        elif route == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            time.sleep(60)
            self.close_connection = True
        elif route == "hold":
            with HITS_LOCK:
                HELD["now"] += 1
                HELD["max"] = max(HELD["max"], HELD["now"])
            time.sleep(int(arg) / 1000.0)
            with HITS_LOCK:
                HELD["now"] -= 1
            self.send_body(200, b"held")
        elif route == "huge-length":
            self.send_response(200)
            self.send_header("Content-Length", "99999999999999999999999")
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(b"abc")
            self.wfile.flush()
            self.close_connection = True
        elif route == "huge-header":
            self.send_body(200, b"ok", extra=[("X-Big", "b" * (int(arg) * 1024))])
        elif route == "deep-json":
            n = int(arg)
            self.send_body(200, b"[" * n + b"]" * n, "application/json")
        elif route == "proto-json":
            self.send_body(200, b'{"__proto__":{"polluted":1},"inner":{"__proto__":null},"a":1}', "application/json")
        elif route == "held-max":
            with HITS_LOCK:
                most = HELD["max"]
            self.send_body(200, str(most).encode())
        elif route == "hits":
            with HITS_LOCK:
                count = HITS.get(arg, 0)
            self.send_body(200, str(count).encode())
        elif route == "capture":
            code = int(parts[2]) if len(parts) > 2 and parts[2] else 200
            record = {
                "method": self.command,
                "path": self.path,
                "headers": [[k, v] for k, v in self.headers.items()],
                "body": body.decode("latin-1"),
            }
            with CAPTURED_LOCK:
                CAPTURED.setdefault(arg, []).append(record)
            self.send_body(code, ("captured %d" % code).encode())
        elif route == "captured":
            with CAPTURED_LOCK:
                records = list(CAPTURED.get(arg, []))
            self.send_body(200, json.dumps(records).encode(), "application/json")
        else:
            self.send_body(404, b"no such route")

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = handle_any


class Server(ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 128  # the default 5 drops bursts of connections, which then retry a second later

    def handle_error(self, request, client_address):
        # A client that goes away mid-answer (what tests of limits do) is no fault of ours.
        pass


def main():
    serve_until_stdin_closes(Server(("127.0.0.1", 0), Handler))


if __name__ == "__main__":
    main()
