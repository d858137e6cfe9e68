#!/usr/bin/env python3
"""A loopback FTP server for the tests and benchmarks, over pyftpdlib.

Prints "ready" once it listens. With --log every command it receives is
written there, one a line ("PASS" without its argument).
"""
import argparse
import os
import sys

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
    parser.add_argument("--read-limit", type=int, default=0, help="upload bytes per second")
    parser.add_argument("--no-epsv", action="store_true")
    parser.add_argument("--refuse", default="", help="a file name STOR refuses")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    for entry in args.user:
        name, _, password = entry.partition(":")
        authorizer.add_user(name, password, args.root, perm="elradfmwMT")

    log = open(args.log, "a", buffering=1) if args.log else None

    class Handler(FTPHandler):
        auth_failed_timeout = 0
        banner = "Test server ready."

        def pre_process_command(self, line, cmd, arg):
            if log:
                log.write(("PASS" if cmd == "PASS" else line) + "\n")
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
