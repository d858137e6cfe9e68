#!/usr/bin/env python3
"""The FTP benchmark's reference: one session of Python's ftplib, timed
inside its own process (the interpreter's start is not counted).

Arguments: host, local file, then the remote names; the login comes from
FTP_USER and FTP_PASSWORD. Connects, logs in, sets binary mode, stores the
local file once under each name (passive mode), quits, and prints the
seconds that took and the processor seconds it used meanwhile.
"""
import ftplib
import os
import sys
import time


def main():
    host, local, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    start, start_cpu = time.perf_counter(), time.process_time()
    ftp = ftplib.FTP()
    ftp.connect(host, 21)
    ftp.login(os.environ["FTP_USER"], os.environ["FTP_PASSWORD"])
    ftp.voidcmd("TYPE I")
    for name in names:
        with open(local, "rb") as f:
            # Blocks of the size our client reads and sends.
            ftp.storbinary("STOR " + name, f, blocksize=128 * 1024)
    ftp.quit()
    print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - start_cpu), flush=True)


if __name__ == "__main__":
    sys.exit(main())
