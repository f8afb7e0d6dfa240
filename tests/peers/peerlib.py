"""What the test peers share: serving on 127.0.0.1 with the port announced, for as long as the test holds stdin."""
import os
import sys
import threading


def serve_until_stdin_closes(server):
    """Serves in the background, prints "PORT <n>" and returns never: the process ends once stdin closes."""
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdout.write("PORT %d\n" % server.server_address[1])
    sys.stdout.flush()
    # The test holds our stdin open; when it closes (or the test dies) we go.
    sys.stdin.read()
    os._exit(0)
