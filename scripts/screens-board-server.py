#!/usr/bin/env python3
"""A stand-in games server on loopback for the Ranks screen's screenshots: it signs a player in
and answers board requests in one of a few ways, so each state of the screen can be shown.

Usage: screens-board-server.py MODE PORTFILE [REPLAY]
  filled   the ten best and the player at rank 42 among its neighbours
  slow     boards never answer (the screen stays loading)
  error    boards answer 500
  flaky    the first board answers as filled, every later one 503 (the screen goes offline)
An entry's recording is the file REPLAY names, when given (for trying Watch by hand). It writes
the port it listens on (127.0.0.1 only) to PORTFILE and stops by itself after a minute."""
import json
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MODE = sys.argv[1]
NAMES = ["Nova", "Kip", "Orla", "Vex", "Juno", "Pip", "Rook", "Tess", "Ziggy", "Bram"]
boards_served = 0
lock = threading.Lock()


def row(rank, name, level, verified):
    return {"rank": rank, "player_id": f"p{rank}", "name": name, "level": level,
            "verified": verified}


def top():
    return {"entries": [row(i + 1, n, 48 - 3 * i, i % 3 != 2) for i, n in enumerate(NAMES)]}


def around():
    near = [("Lumen", 40), ("Ada", 41), ("you", 42), ("Moss", 43), ("Quill", 44)]
    return {"rank": 42, "entries": [row(r, n, 9 if r < 42 else 8, r != 44) for n, r in near]}


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body):
        data = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if self.path == "/v1/players":
            self.answer(201, {"token": "screens-token", "player_id": "p42"})
        else:
            self.answer(200, {})

    def do_PUT(self):
        self.rfile.read(int(self.headers.get("Content-Length", 0)))
        self.answer(200, {})

    def do_GET(self):
        global boards_served
        if not self.path.startswith("/v1/boards/"):
            self.answer(404, {"error": "not_found", "message": "no such thing"})
            return
        if self.path.endswith("/replay"):
            if len(sys.argv) > 3:
                with open(sys.argv[3], "rb") as f:
                    data = f.read()
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)
            else:
                self.answer(404, {"error": "not_found", "message": "no recording"})
            return
        if MODE == "slow":
            time.sleep(30)
            return
        if MODE == "error":
            self.answer(500, {"error": "internal", "message": "the database is away"})
            return
        with lock:
            if "/top" in self.path:
                boards_served += 1
            first = boards_served <= 1
        if MODE == "flaky" and not first:
            self.answer(503, {"error": "unavailable", "message": "down for a moment"})
            return
        self.answer(200, around() if "/around/" in self.path else top())


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(sys.argv[2], "w") as f:
    f.write(str(server.server_address[1]))
threading.Timer(60, server.shutdown).start()
server.serve_forever()
