#!/usr/bin/env python3
"""An HTTP server for the version-check tests, on loopback only.

Prints "PORT <n>" once it listens, then {"event": "request", "line": ...}
for each request, as one JSON line. Paths:
  /newer.txt    the next day's stamp and a line of text
  /same.txt     this build's stamp
  /short.txt    four characters
  /letter.txt   text that starts with a letter
  /chunked.txt  a newer stamp sent in chunks
  /big.txt      a newer stamp followed by 10 MB
  /silent.txt   never answers
anything else: 404.
"""
import http.server
import json
import sys
import threading
import time

BODIES = {
    "/newer.txt": b"20010630 MD-Lumvane 1.9 is out\r\n",
    "/same.txt": b"20010629",
    "/short.txt": b"2001",
    "/letter.txt": b"v2.0 is out",
}

lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, body):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        with lock:
            sys.stdout.write(json.dumps({"event": "request", "line": self.requestline}) + "\n")
            sys.stdout.flush()
        try:
            if self.path in BODIES:
                self.send_body(BODIES[self.path])
            elif self.path == "/chunked.txt":
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                for piece in (b"2001", b"0701", b" in three ", b"chunks"):
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
                    self.wfile.flush()
                self.wfile.write(b"0\r\n\r\n")
            elif self.path == "/big.txt":
                size = 10 * 1024 * 1024
                self.send_response(200)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", str(8 + size))
                self.end_headers()
                self.wfile.write(b"20010630")
                block = b"x" * 65536
                for _ in range(size // len(block)):
                    self.wfile.write(block)
            elif self.path == "/silent.txt":
                time.sleep(120)
            else:
                self.send_error(404)
        except (BrokenPipeError, ConnectionResetError):
            pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
