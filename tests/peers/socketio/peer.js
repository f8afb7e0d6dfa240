// The Socket.IO server the client's tests talk to: 127.0.0.1 only, both protocol revisions, short heartbeats.
// Prints "PORT <n>" once listening; serves until its standard input closes. argv[2] is the port (0: any).
// Lines on standard input: "refuse" ends every connection and refuses new ones while keeping the port (what a
// server that went away looks like, with no other program able to take the port), "serve" serves again; each is
// answered with the same word once in effect.
"use strict";
const http = require("http");
const { Server } = require("socket.io");

const port = Number(process.argv[2] || 0);
const httpServer = http.createServer();
const io = new Server(httpServer, {
  allowEIO3: true,
  pingInterval: Number(process.env.PEER_PING_INTERVAL || 400),
  // Long, so that a test process stalled by a sanitizer or a busy machine is never taken for a lost client.
  pingTimeout: Number(process.env.PEER_PING_TIMEOUT || 20000),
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
  // Acknowledges with the heartbeats this connection has carried so far.
  let beats = 0;
  socket.conn.on("heartbeat", () => ++beats);
  socket.on("beats", (ack) => {
    if (typeof ack === "function") ack(beats);
  });
  socket.on("drop", () => socket.conn.close());
}

io.on("connection", serve);
io.of("/chat").on("connection", (socket) => {
  socket.emit("welcome", socket.nsp.name);
  serve(socket);
});
io.of("/private").use((socket, next) => next(new Error("not allowed")));

// Every open connection, so that "refuse" can end them.
const connections = new Set();
let refusing = false;
httpServer.on("connection", (connection) => {
  if (refusing) {
    connection.destroy();
    return;
  }
  connections.add(connection);
  connection.on("close", () => connections.delete(connection));
});

httpServer.listen(port, "127.0.0.1", () => {
  process.stdout.write("PORT " + httpServer.address().port + "\n");
});
let input = "";
process.stdin.setEncoding("utf8");
process.stdin.on("data", (chunk) => {
  input += chunk;
  let end;
  while ((end = input.indexOf("\n")) >= 0) {
    const command = input.slice(0, end).trim();
    input = input.slice(end + 1);
    if (command === "refuse") {
      refusing = true;
      for (const connection of connections) connection.destroy();
      connections.clear();
    } else if (command === "serve") {
      refusing = false;
    } else {
      continue;
    }
    process.stdout.write(command + "\n");
  }
});
process.stdin.on("end", () => {
  io.close();
  process.exit(0);
});
