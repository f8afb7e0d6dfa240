// The Socket.IO server the client's tests talk to: 127.0.0.1 only, both protocol revisions, short heartbeats.
// Prints "PORT <n>" once listening; serves until its standard input closes. argv[2] is the port (0: any).
"use strict";
const http = require("http");
const { Server } = require("socket.io");

const port = Number(process.argv[2] || 0);
const httpServer = http.createServer();
const io = new Server(httpServer, {
  allowEIO3: true,
  pingInterval: Number(process.env.PEER_PING_INTERVAL || 400),
  pingTimeout: Number(process.env.PEER_PING_TIMEOUT || 800),
  cors: { origin: false },
});

function serve(socket) {
  // Replies to "hello" with "echo" and acknowledges with what came.
  socket.on("hello", (data, ack) => {
    socket.emit("echo", data);
    if (typeof ack === "function") ack({ ok: true, got: data });
  });
  // Echoes every argument back, binary attachments included.
  socket.on("mirror", (...args) => {
    const ack = typeof args[args.length - 1] === "function" ? args.pop() : null;
    socket.emit("mirrored", ...args);
    if (ack) ack(...args);
  });
  // Asks the client for an acknowledgement and reports what it answered.
  socket.on("ask", (question) => {
    socket.emit("question", question, (...answer) => socket.emit("answered", answer));
  });
  socket.on("binary", () => socket.emit("bytes", Buffer.from([0, 1, 2, 250, 255]), "tail"));
  socket.on("kick", () => socket.disconnect(true));
  socket.on("drop", () => socket.conn.close());
}

io.on("connection", serve);
io.of("/chat").on("connection", (socket) => {
  socket.emit("welcome", socket.nsp.name);
  serve(socket);
});
io.of("/private").use((socket, next) => next(new Error("not allowed")));

httpServer.listen(port, "127.0.0.1", () => {
  process.stdout.write("PORT " + httpServer.address().port + "\n");
});
process.stdin.resume();
process.stdin.on("end", () => {
  io.close();
  process.exit(0);
});
