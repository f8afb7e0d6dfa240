#!/usr/bin/env python3
"""Runs a command and sends it signals when lines of its output match, in order; every wait is bounded.

signal_on_line.py [--fifo NAME] --send REGEX SIGNAL [--send REGEX SIGNAL ...] -- COMMAND ARGS...

The command's standard output and error are merged and echoed. --fifo makes a named pipe NAME in the folder
given to the command's --data argument before it starts. Exits with the command's status (128 + N when a
signal N ended it), or 124 when a line did not come or the command did not end within the bound.
"""
import os
import re
import select
import signal
import subprocess
import sys
import time

BOUND_SECONDS = 60


def main(argv):
    sends, fifo = [], None
    i = 0
    while i < len(argv) and argv[i] != "--":
        if argv[i] == "--send":
            sends.append((re.compile(argv[i + 1]), getattr(signal, "SIG" + argv[i + 2])))
            i += 3
        elif argv[i] == "--fifo":
            fifo = argv[i + 1]
            i += 2
        else:
            sys.exit("signal_on_line: unknown argument " + argv[i])
    command = argv[i + 1:]
    if fifo:
        folder = command[command.index("--data") + 1]
        os.makedirs(folder, exist_ok=True)
        os.mkfifo(os.path.join(folder, fifo))

    child = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    deadline = time.monotonic() + BOUND_SECONDS
    pending, buffer = list(sends), b""
    fd = child.stdout.fileno()
    while True:
        left = deadline - time.monotonic()
        if left <= 0:
            what = pending[0][0].pattern if pending else "the end of the command"
            print("signal_on_line: timed out waiting for " + what, flush=True)
            child.kill()
            child.wait()
            return 124
        ready, _, _ = select.select([fd], [], [], left)
        if not ready:
            continue
        chunk = os.read(fd, 65536)
        if not chunk:
            break
        sys.stdout.buffer.write(chunk)
        sys.stdout.buffer.flush()
        buffer += chunk
        while b"\n" in buffer:
            line, buffer = buffer.split(b"\n", 1)
            if pending and pending[0][0].search(line.decode("utf-8", "replace")):
                child.send_signal(pending.pop(0)[1])
    try:
        code = child.wait(timeout=max(0.1, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        print("signal_on_line: timed out waiting for the end of the command", flush=True)
        child.kill()
        child.wait()
        return 124
    if pending:
        print("signal_on_line: the command ended before " + pending[0][0].pattern, flush=True)
    return 128 - code if code < 0 else code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
