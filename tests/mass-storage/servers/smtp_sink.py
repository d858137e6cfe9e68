#!/usr/bin/env python3
"""A small SMTP sink for the tests, on loopback only.

Prints "PORT <n>" once it listens, then one JSON line per event:
  {"event": "connect"}
  {"event": "command", "line": "<the command as received>"}
  {"event": "message", "mail_from": ..., "rcpt_to": [...], "data": "<base64>"}
Every message is accepted unless --reject-rcpt gives the reply to every
RCPT. --tls CERT serves SMTP over TLS from the first byte (CERT holds the
certificate and its key).
"""
import argparse
import base64
import json
import socketserver
import ssl
import sys
import threading

lock = threading.Lock()


def emit(**event):
    with lock:
        sys.stdout.write(json.dumps(event) + "\n")
        sys.stdout.flush()


def address_of(argument):
    start, end = argument.find("<"), argument.rfind(">")
    return argument[start + 1:end] if start >= 0 and end > start else argument.strip()


class Session(socketserver.StreamRequestHandler):
    def reply(self, text):
        self.wfile.write(text.encode() + b"\r\n")
        self.wfile.flush()

    def handle(self):
        emit(event="connect")
        self.reply("220 sink.test ESMTP ready")
        mail_from, rcpt_to = None, []
        while True:
            raw = self.rfile.readline()
            if not raw:
                return
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            emit(event="command", line=line)
            verb, _, argument = line.partition(" ")
            verb = verb.upper()
            if verb in ("EHLO", "HELO"):
                self.reply("250-sink.test" if verb == "EHLO" else "250 sink.test")
                if verb == "EHLO":
                    self.reply("250 8BITMIME")
            elif verb == "MAIL":
                mail_from, rcpt_to = address_of(argument.partition(":")[2]), []
                self.reply("250 OK")
            elif verb == "RCPT":
                if self.server.reject_rcpt:
                    self.reply(self.server.reject_rcpt)
                else:
                    rcpt_to.append(address_of(argument.partition(":")[2]))
                    self.reply("250 OK")
            elif verb == "DATA":
                if not rcpt_to:
                    self.reply("503 No valid recipients")
                    continue
                self.reply("354 End data with <CR><LF>.<CR><LF>")
                data = b""
                while True:
                    piece = self.rfile.readline()
                    if not piece or piece == b".\r\n":
                        break
                    data += piece[1:] if piece.startswith(b".") else piece
                emit(event="message", mail_from=mail_from, rcpt_to=rcpt_to,
                     data=base64.b64encode(data).decode())
                mail_from, rcpt_to = None, []
                self.reply("250 OK queued")
            elif verb == "RSET":
                mail_from, rcpt_to = None, []
                self.reply("250 OK")
            elif verb == "NOOP":
                self.reply("250 OK")
            elif verb == "QUIT":
                self.reply("221 Bye")
                return
            else:
                self.reply("502 Command not implemented")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--reject-rcpt", default="")
    parser.add_argument("--tls", default="")
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), Session)
    server.reject_rcpt = args.reject_rcpt
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
