#!/usr/bin/env python3
"""A loopback FTP server for the tests and benchmarks, over pyftpdlib.

Prints "ready" once it listens. With --log every command it receives is
written there, one a line ("PASS" without its argument). With --timings the
server's own time is written there, one tab-separated line each:
  upload  <seconds from the STOR command to the file written whole>  <file name>
  session <seconds from connection to disconnection>  <its first file's name or ->
"""
import argparse
import os
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", action="append", default=[], help="name:password")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=21)
    parser.add_argument("--log")
    parser.add_argument("--timings")
    parser.add_argument("--read-limit", type=int, default=0, help="upload bytes per second")
    parser.add_argument("--no-epsv", action="store_true")
    parser.add_argument("--refuse", default="", help="a file name STOR refuses")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    for entry in args.user:
        name, _, password = entry.partition(":")
        authorizer.add_user(name, password, args.root, perm="elradfmwMT")

    log = open(args.log, "a", buffering=1) if args.log else None
    timings = open(args.timings, "a", buffering=1) if args.timings else None

    def timed(what, since, name):
        if timings:
            timings.write("%s\t%.6f\t%s\n" % (what, time.perf_counter() - since, name))

    class Handler(FTPHandler):
        auth_failed_timeout = 0
        banner = "Test server ready."

        def on_connect(self):
            self.session_start = time.perf_counter()
            self.stored = []

        def on_disconnect(self):
            timed("session", self.session_start, self.stored[0] if self.stored else "-")

        def on_file_received(self, file):
            name = os.path.basename(file)
            self.stored.append(name)
            timed("upload", self.stor_start, name)

        def pre_process_command(self, line, cmd, arg):
            if log:
                log.write(("PASS" if cmd == "PASS" else line) + "\n")
            if cmd == "STOR":
                self.stor_start = time.perf_counter()
            if cmd == "STOR" and args.refuse and os.path.basename(arg or "") == args.refuse:
                self.respond("553 Not allowed to store that name.")
                return
            super().pre_process_command(line, cmd, arg)

    if args.no_epsv:
        Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k != "EPSV"}
    Handler.authorizer = authorizer
    if args.read_limit > 0:
        dtp = type("Dtp", (ThrottledDTPHandler,), {"read_limit": args.read_limit})
        Handler.dtp_handler = dtp

    server = FTPServer((args.host, args.port), Handler)
    print("ready", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
