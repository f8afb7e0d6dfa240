#!/usr/bin/env python3
"""A hostile Engine.IO / Socket.IO server for the client's robustness tests, written from the public wire protocol.

Prints "PORT <n>" once it listens on 127.0.0.1 (port 0: any free port) and serves until its standard input closes.
Speaks Engine.IO 3 (length-prefixed polling payloads, client pings) and 4 (record-separated payloads, server pings)
over long polling and WebSocket; it offers no upgrade, so each session stays on the transport it opened with.

Every path serves a normal session, except these (see PATHS):
  /storm/        accepts each handshake and then fails the session at once (the first poll answers 400, a
                 WebSocket is cut after the open packet)
  /early-ping/   the same, with a heartbeat right after the open packet (a ping in protocol 4, an unasked-for pong
                 in protocol 3), in the handshake's polling body or as the next WebSocket frame
  /held/         a short heartbeat, and after the handshake no poll is ever answered and no WebSocket frame sent
  /deaf/         a short heartbeat; the server never answers a POST and never reads a WebSocket again after the
                 handshake, though it goes on sending its pings
  /deaf-long/    the same with the usual heartbeat
  /big-post/     every POST is answered with 64 MiB
  /bad-chunks/   once the root namespace has joined, a poll with nothing to bring is answered 200 with a chunked
                 body whose chunk size is not a number
A connected client drives the rest with events on "/":
  ["hello", ...]            answered with ["echo", ...]
  ["play", "<name>", ...]   the server sends what the named script holds (see PLAYS), then ["played", "<name>"]
  ["flood", "tiny"|"huge"]  the server sends events as fast as it can (["t"] each, or ["huge", <4 MiB - 1 text>],
                            one polling body of them per poll) until ["stop"]; then ["done", <events sent>]
  ["kick"]                  the server ends the namespace on purpose (a disconnect packet); the session stays
  ["stats"]                 answered with ["stats", {"handshakes": n}]
Each call of a play's function returns batches: lists of packets, a packet a text or bytes. A poll takes one batch
per response, so a batch is one polling body; over WebSocket every packet is one frame.
"""
import base64
import hashlib
import json
import os
import socket
import struct
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlparse

from peerlib import serve_until_stdin_closes

PING_INTERVAL = 500
# Longer than any wait of the tests: a client busy with a megabyte of packets on a loaded machine must not reach
# its ping time-out in the middle of a case, which no case here is about.
PING_TIMEOUT = 30000
# Path prefix: (behaviour, ping interval, ping time-out).
PATHS = {
    "/storm/": ("storm", PING_INTERVAL, PING_TIMEOUT),
    "/early-ping/": ("early-ping", PING_INTERVAL, PING_TIMEOUT),
    "/held/": ("held", 200, 300),
    "/deaf/": ("deaf", 300, 700),
    "/deaf-long/": ("deaf", PING_INTERVAL, PING_TIMEOUT),
    "/big-post/": ("big-post", PING_INTERVAL, PING_TIMEOUT),
    "/bad-chunks/": ("bad-chunks", PING_INTERVAL, PING_TIMEOUT),
}
# A request or connection held on purpose lets go after this long at the latest.
HOLD_LIMIT = 60
# A flood nobody stops ends after this many bytes.
FLOOD_LIMIT = 1 << 30
HUGE = 4 * 1024 * 1024 - 1
DEEP = 10000
SESSIONS = {}
LOCK = threading.Lock()
STATS = {"handshakes": 0}


def event(*args):
    return "42" + json.dumps(list(args), separators=(",", ":"))


def play_deep_object(_):
    return [['42["deep",' + '{"a":' * DEEP + "1" + "}" * DEEP + "]"]]


def play_deep_array(_):
    return [["42" + '["deep",' + "[" * DEEP + "]" * DEEP + "]"]]


def play_deep_binary(_):
    head = '451-["deep",{"_placeholder":true,"num":0},' + "[" * DEEP + "]" * DEEP + "]"
    return [[head, b"\x01\x02\x03"]]


def play_tiny_packets(args):
    count = int(args[0]) if args else 100000
    return [[event("t")] * count + [event("done", count)]]


def play_attachment_count(_):
    # Announces far more attachments than any client holds, then starts sending them.
    head = '45999999-["flood",{"_placeholder":true,"num":0}]'
    return [[head]] + [[bytes(1024)] * 64 for _ in range(4)]


def play_attachment_bytes(args):
    # Ten attachments of 2 MiB each, one per polling body: each fits a payload, all of them do not fit the total.
    count = int(args[0]) if args else 10
    head = "45" + str(count) + '-["flood",' + ",".join(
        '{"_placeholder":true,"num":%d}' % i for i in range(count)) + "]"
    return [[head]] + [[bytes([i % 251]) * (2 * 1024 * 1024)] for i in range(count)]


def play_huge_event(args):
    mib = int(args[0]) if args else 60
    return [['42["huge","' + "x" * (mib * 1024 * 1024) + '"]']]


def play_proto(_):
    return [['42["proto",{"__proto__":{"polluted":1},"plain":2}]']]


def play_malformed(args):
    count = int(args[0]) if args else 1000
    return [["49not a socket packet"] * count + [event("done", count)]]


def play_bad_placeholders(_):
    # Each binary event has all the attachments it announces, and placeholders they cannot fill.
    def binary(placeholders, attachments):
        head = "45%d-" % len(attachments) + json.dumps(["bad"] + placeholders, separators=(",", ":"))
        return [head] + attachments

    mark = "_placeholder"
    return [binary([{mark: True, "num": 5}], [b"\x01"]),
            binary([{mark: True, "num": -1}], [b"\x01"]),
            binary([{mark: True, "num": 1.5}], [b"\x01"]),
            binary([{mark: True, "num": "0"}], [b"\x01"]),
            binary([{mark: True, "num": 0}] * 3, [bytes(1024)])]


PLAYS = {
    "deep-object": play_deep_object,
    "deep-array": play_deep_array,
    "deep-binary": play_deep_binary,
    "tiny-packets": play_tiny_packets,
    "attachment-count": play_attachment_count,
    "attachment-bytes": play_attachment_bytes,
    "huge-event": play_huge_event,
    "proto": play_proto,
    "malformed": play_malformed,
    "bad-placeholders": play_bad_placeholders,
}


def behaviour_of(path):
    for prefix, config in PATHS.items():
        if path.startswith(prefix):
            return config
    return ("normal", PING_INTERVAL, PING_TIMEOUT)


class Session:
    def __init__(self, eio, config):
        self.sid = base64.urlsafe_b64encode(os.urandom(12)).decode()
        self.eio = eio
        self.behaviour, self.ping_interval, self.ping_timeout = config
        self.storm = self.behaviour in ("storm", "early-ping")
        self.batches = []
        self.cond = threading.Condition()
        self.closed = False
        self.flood = None  # (one batch of the flood, events in it) while a flood runs
        self.flood_sent = 0
        self.flood_bytes = 0
        # A deaf session stops listening once its client has joined the root namespace.
        self.joined = threading.Event()
        if eio == 3:
            self.joined.set()

    def deaf(self):
        return self.behaviour == "deaf" and self.joined.is_set()

    def send(self, *batches):
        with self.cond:
            self.batches.extend(batches)
            self.cond.notify_all()

    def take(self, wait):
        """One batch, waiting up to `wait` seconds; None when nothing came. A flood's batch when nothing else waits."""
        with self.cond:
            end = time.monotonic() + wait
            while not self.batches and not self.closed and self.flood is None:
                left = end - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)
            if self.batches:
                return self.batches.pop(0)
            if self.flood is not None and not self.closed:
                batch, events, size = self.flood
                self.flood_sent += events
                self.flood_bytes += size
                if self.flood_bytes > FLOOD_LIMIT:
                    self.stop_flood()
                return batch
            return None

    def start_flood(self, kind, polling):
        if kind == "huge":
            # Each message just under the limit: a WebSocket message, or a polling body with its framing.
            batch = ['42["huge","' + "x" * (HUGE - 13 - (64 if polling else 0)) + '"]']
        else:
            # One polling body of about a megabyte, or over WebSocket a run of frames sent at once.
            batch = [event("t")] * (120000 if polling else 2000)
        with self.cond:
            self.flood = (batch, len(batch), sum(len(p) for p in batch))
            self.flood_sent = 0
            self.flood_bytes = 0
            self.cond.notify_all()

    def stop_flood(self):
        """With the lock held: the flood ends and the count of its events follows it."""
        if self.flood is None:
            return
        self.flood = None
        self.batches.append([event("done", self.flood_sent)])
        self.cond.notify_all()

    def close(self):
        with self.cond:
            self.closed = True
            self.cond.notify_all()

    def hold(self):
        """Waits until the session closes (HOLD_LIMIT at most)."""
        with self.cond:
            self.cond.wait_for(lambda: self.closed, HOLD_LIMIT)

    def open_packet(self):
        return "0" + json.dumps({"sid": self.sid, "upgrades": [], "pingInterval": self.ping_interval,
                                 "pingTimeout": self.ping_timeout, "maxPayload": 1000000}, separators=(",", ":"))

    def early_heartbeat(self):
        return "2" if self.eio >= 4 else "3"

    def received(self, packet):
        """One text packet from the client."""
        if packet == "2" and self.eio == 3:
            self.send(["3"])
        elif packet == "1":
            self.close()
        elif packet.startswith("40") and self.eio == 4:
            rest = packet[2:]
            nsp = rest.split(",", 1)[0] if rest.startswith("/") else "/"
            prefix = "" if nsp == "/" else nsp + ","
            self.send(["40" + prefix + json.dumps({"sid": "n" + self.sid})])
            if nsp == "/":
                self.joined.set()
        elif packet.startswith("42"):
            try:
                args = json.loads(packet[2:])
            except ValueError:
                return
            if not isinstance(args, list) or not args:
                return
            name = args[0]
            if name == "hello":
                self.send([event("echo", *args[1:])])
            elif name == "kick":
                self.send(["41"])
            elif name == "stats":
                self.send([event("stats", dict(STATS))])
            elif name == "flood" and len(args) > 1:
                self.start_flood(args[1], self.polling)
            elif name == "stop":
                with self.cond:
                    self.stop_flood()
            elif name == "play" and len(args) > 1 and args[1] in PLAYS:
                self.send(*PLAYS[args[1]](args[2:]))
                self.send([event("played", args[1])])


def encode_polling(eio, packets):
    if eio >= 4:
        return "\x1e".join("b" + base64.b64encode(p).decode() if isinstance(p, bytes) else p
                           for p in packets).encode()
    out = []
    for p in packets:
        text = "b4" + base64.b64encode(p).decode() if isinstance(p, bytes) else p
        out.append("%d:%s" % (len(text.encode("utf-16-le")) // 2, text))
    return "".join(out).encode()


def decode_polling(eio, body):
    text = body.decode("utf-8", "replace")
    if eio >= 4:
        return [p for p in text.split("\x1e") if p]
    packets, i = [], 0
    while i < len(text):
        colon = text.find(":", i)
        if colon < 0:
            break
        n = int(text[i:colon])
        packets.append(text[colon + 1:colon + 1 + n])
        i = colon + 1 + n
    return packets


class WebSocket:
    """The server side of one WebSocket connection: frames out under a lock, frames in on the handler's thread."""

    def __init__(self, sock):
        self.sock = sock
        self.lock = threading.Lock()

    @staticmethod
    def header(n, binary):
        header = bytearray([0x82 if binary else 0x81])
        if n < 126:
            header.append(n)
        elif n < 65536:
            header.append(126)
            header += struct.pack(">H", n)
        else:
            header.append(127)
            header += struct.pack(">Q", n)
        return bytes(header)

    def send(self, data, binary):
        n = len(data)
        with self.lock:
            self.sock.sendall(self.header(n, binary))
            view = memoryview(data)
            for start in range(0, n, 1 << 20):
                self.sock.sendall(view[start:start + (1 << 20)])

    def send_many(self, frames):
        """Frames of (bytes, binary): small ones gathered into one write, large ones as they are."""
        small = bytearray()
        for data, binary in frames:
            if len(data) < 4096:
                small += self.header(len(data), binary) + data
                continue
            if small:
                with self.lock:
                    self.sock.sendall(small)
                small = bytearray()
            self.send(data, binary)
        if small:
            with self.lock:
                self.sock.sendall(small)

    def read_exact(self, n):
        out = bytearray()
        while len(out) < n:
            chunk = self.sock.recv(n - len(out))
            if not chunk:
                raise ConnectionError("closed")
            out += chunk
        return bytes(out)

    def receive(self):
        """(opcode, payload) of the next whole message."""
        message, first = bytearray(), None
        while True:
            b0, b1 = self.read_exact(2)
            opcode, n = b0 & 0x0F, b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self.read_exact(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self.read_exact(8))[0]
            mask = self.read_exact(4) if b1 & 0x80 else b"\0\0\0\0"
            payload = bytes(c ^ mask[i % 4] for i, c in enumerate(self.read_exact(n)))
            if opcode >= 8:
                if opcode == 9:
                    with self.lock:
                        self.sock.sendall(bytes([0x8A, len(payload)]) + payload)
                    continue
                return opcode, payload
            if first is None:
                first = opcode
            message += payload
            if b0 & 0x80:
                return first, bytes(message)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *_):
        pass

    def reply(self, status, body, content_type="text/plain; charset=UTF-8"):
        try:
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            view = memoryview(body)
            for start in range(0, len(body), 1 << 20):
                self.wfile.write(view[start:start + (1 << 20)])
        except OSError:
            self.close_connection = True

    def session_of(self, query):
        with LOCK:
            return SESSIONS.get(query.get("sid", [""])[0])

    def handshake(self, eio, config, polling):
        session = Session(eio, config)
        session.polling = polling
        with LOCK:
            SESSIONS[session.sid] = session
            STATS["handshakes"] += 1
        if eio == 3:
            session.send(["40"])  # protocol 3 servers join the root namespace by themselves
        return session

    def do_GET(self):
        url = urlparse(self.path)
        query = parse_qs(url.query)
        eio = int(query.get("EIO", ["4"])[0])
        config = behaviour_of(url.path)
        if query.get("transport", [""])[0] == "websocket":
            return self.websocket(eio, config)
        session = self.session_of(query)
        if session is None:
            if "sid" in query:
                return self.reply(400, b'{"code":1,"message":"Session ID unknown"}', "application/json")
            session = self.handshake(eio, config, True)
            packets = [session.open_packet()]
            if session.behaviour == "early-ping":
                packets.append(session.early_heartbeat())
            return self.reply(200, encode_polling(eio, packets))
        if session.storm:
            with LOCK:
                SESSIONS.pop(session.sid, None)
            return self.reply(400, b'{"code":1,"message":"Session ID unknown"}', "application/json")
        if session.behaviour == "held":
            session.hold()
            self.close_connection = True
            return None
        if session.behaviour == "bad-chunks" and session.joined.is_set() and not session.batches:
            self.close_connection = True
            self.wfile.write(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                             b"Transfer-Encoding: chunked\r\n\r\nzz\r\nnot a chunk\r\n")
            return None
        batch = session.take(session.ping_interval / 1000.0)
        if batch is None:
            batch = ["2"] if eio >= 4 else ["6"]
        self.reply(200, encode_polling(eio, batch))

    def do_POST(self):
        query = parse_qs(urlparse(self.path).query)
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        session = self.session_of(query)
        if session is None:
            return self.reply(400, b'{"code":1,"message":"Session ID unknown"}', "application/json")
        if session.deaf():
            session.hold()
            self.close_connection = True
            return None
        for packet in decode_polling(session.eio, body):
            session.received(packet)
        if session.behaviour == "big-post":
            return self.reply_endless(64 * 1024 * 1024)
        self.reply(200, b"ok")

    def reply_endless(self, size):
        """A 200 answer of `size` bytes, written until the client goes."""
        try:
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=UTF-8")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            chunk = b"o" * (1 << 20)
            for _ in range(size >> 20):
                self.wfile.write(chunk)
        except OSError:
            pass
        self.close_connection = True

    def websocket(self, eio, config):
        key = self.headers.get("Sec-WebSocket-Key", "")
        accept = base64.b64encode(hashlib.sha1((key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11").encode()).digest())
        self.wfile.write(b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                         b"Sec-WebSocket-Accept: " + accept + b"\r\n\r\n")
        self.wfile.flush()
        self.close_connection = True
        session = self.handshake(eio, config, False)
        ws = WebSocket(self.connection)
        try:
            ws.send(session.open_packet().encode(), False)
            if session.behaviour == "early-ping":
                ws.send(session.early_heartbeat().encode(), False)
            if session.storm:
                return
            if session.behaviour == "held":
                session.hold()
                return
            threading.Thread(target=self.websocket_writer, args=(session, ws), daemon=True).start()
            while not session.closed:
                if session.deaf():
                    session.hold()
                    return
                opcode, payload = ws.receive()
                if opcode == 8:
                    break
                if opcode == 1:
                    session.received(payload.decode("utf-8", "replace"))
        except (OSError, ConnectionError):
            pass
        finally:
            session.close()
            with LOCK:
                SESSIONS.pop(session.sid, None)
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    @staticmethod
    def websocket_writer(session, ws):
        try:
            while not session.closed:
                batch = session.take(session.ping_interval / 1000.0)
                if batch is None:
                    if session.eio >= 4 and not session.closed:
                        ws.send(b"2", False)
                    continue
                frames = [(p if session.eio >= 4 else b"\x04" + p, True) if isinstance(p, bytes)
                          else (p.encode(), False) for p in batch]
                ws.send_many(frames)
        except OSError:
            session.close()


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that goes away in the middle of an answer is what several cases are about.
        pass


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 0
    server = Server(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    serve_until_stdin_closes(server)


if __name__ == "__main__":
    main()
