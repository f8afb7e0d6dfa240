// Fuzz target: the WebSocket connection's reading of a server's handshake answer and frames, over a loopback
// peer in this process, with the message limit the Socket.IO client sets kept small; and the connection's URL
// reader. Each connection must end exactly once, no message may pass the limit.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "platform/net/socketio/WebSocketConnection.h"
#include "platform/system/Exception.h"

using Quorvix::SocketIO::WebSocketConnection;

namespace {

constexpr size_t kMaxMessageBytes = 512;

// The connection's limits with the message bound the target checks.
WebSocketConnection::Limits Limits() {
  WebSocketConnection::Limits limits;
  limits.maxMessageBytes = kMaxMessageBytes;
  return limits;
}

bool Readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, ms) > 0;
}

// The answer a server gives to the client's key.
std::string AcceptFor(std::string_view key) {
  std::string text(key);
  text += "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
  unsigned char digest[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  unsigned char out[4 * ((SHA_DIGEST_LENGTH + 2) / 3) + 1];
  int n = EVP_EncodeBlock(out, digest, SHA_DIGEST_LENGTH);
  return std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n));
}

// Reads each connection's upgrade request, then writes the input: after a correct "101" answer to the request's
// key, or (for inputs that make the answer themselves) as the whole answer with "{accept}" standing for the key's
// answer. Then it stops writing and drains what the client sends until the client closes, so that no byte in
// flight is lost to a reset.
class Peer {
public:
  Peer() {
    _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (_listener < 0 || bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(_listener, 16) != 0 || getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] { Serve(); });
  }
  int Port() const { return _port; }
  void Set(std::string bytes, bool ownAnswer) {
    std::lock_guard<std::mutex> lock(_mutex);
    _bytes = std::move(bytes);
    _ownAnswer = ownAnswer;
  }

private:
  void Serve() {
    for (;;) {
      if (!Readable(_listener, 50)) continue;
      int client = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string bytes;
      bool ownAnswer;
      {
        std::lock_guard<std::mutex> lock(_mutex);
        bytes = _bytes;
        ownAnswer = _ownAnswer;
      }
      Answer(client, bytes, ownAnswer);
      close(client);
    }
  }

  static void Answer(int client, std::string bytes, bool ownAnswer) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 && Readable(client, 2000)) {
      ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    std::string key;
    if (size_t at = request.find("Sec-WebSocket-Key: "); at != std::string::npos) {
      size_t end = request.find("\r\n", at);
      key = request.substr(at + 19, end - at - 19);
    }
    const std::string accept = AcceptFor(key);
    if (ownAnswer) {
      for (size_t at = 0; (at = bytes.find("{accept}", at)) != std::string::npos; at += accept.size())
        bytes.replace(at, 8, accept);
    } else {
      bytes = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
              "Sec-WebSocket-Accept: " + accept + "\r\n\r\n" + bytes;
    }
    for (size_t sent = 0; sent < bytes.size();) {
      ssize_t n = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
    shutdown(client, SHUT_WR);
    while (Readable(client, 2000) && recv(client, buffer, sizeof buffer, 0) > 0) {
    }
  }

  int _listener = -1;
  int _port = 0;
  std::mutex _mutex;
  std::string _bytes;
  bool _ownAnswer = false;
  std::thread _thread;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Peer* peer = new Peer();
  if (size == 0) return 0;
  // The first byte picks what the rest is: a URL, frames after a correct answer, or the whole answer.
  const uint8_t mode = data[0];
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (mode % 4 == 0) {
    // Only read, never connected: the URL may name any host.
    try {
      (void)WebSocketConnection::Create(rest, {}, Limits());
    } catch (const System::ArgumentException&) {
    }
    return 0;
  }

  peer->Set(std::move(rest), mode % 4 == 3);
  int opened = 0, ended = 0;
  WebSocketConnection::Callbacks callbacks;
  callbacks.onOpen = [&] { ++opened; };
  callbacks.onMessage = [&](std::string message, bool) {
    if (message.size() > kMaxMessageBytes || ended != 0) std::abort();
  };
  callbacks.onClosed = [&](const std::string&, bool) { ++ended; };
  auto connection = WebSocketConnection::Create(
      "ws://127.0.0.1:" + std::to_string(peer->Port()) + "/socket.io/?EIO=4&transport=websocket", callbacks,
      Limits());
  connection->Connect();
  if (mode & 4) connection->Send("40", false);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (!connection->IsEnded() && std::chrono::steady_clock::now() < giveUp) {
    Quorvix::SocketIO::DeliveryBudget budget;
    connection->Poll(0.05, budget);
  }
  // The peer always closes, so every connection ends, once, and an open one was opened first.
  if (!connection->IsEnded() || ended != 1 || opened > 1) std::abort();
  return 0;
}
