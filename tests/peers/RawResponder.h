// A loopback peer in the test process that answers every connection with the same raw bytes, for responses no
// real server would send: it reads the request (bounded), writes the bytes and closes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace DruneTest {

class RawResponder {
public:
  explicit RawResponder(std::string response = {}) : _response(std::move(response)) {
    _listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (_listener < 0 || bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(_listener, 16) != 0) {
      if (_listener >= 0) close(_listener);
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    socklen_t length = sizeof address;
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    _thread = std::thread([this] { Serve(); });
  }
  ~RawResponder() {
    _stop.store(true);
    _thread.join();
    close(_listener);
  }
  RawResponder(const RawResponder&) = delete;
  RawResponder& operator=(const RawResponder&) = delete;

  int Port() const { return _port; }
  // "http://127.0.0.1:<port>" followed by the path.
  std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
  // The bytes of the connections accepted from now on.
  void SetResponse(std::string response) {
    std::lock_guard<std::mutex> lock(_mutex);
    _response = std::move(response);
  }

private:
  static bool Readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
  }

  void Serve() {
    while (!_stop.load()) {
      if (!Readable(_listener, 20)) continue;
      int client = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      std::string response;
      {
        std::lock_guard<std::mutex> lock(_mutex);
        response = _response;
      }
      Answer(client, response);
    }
  }

  // The whole request is read before the answer, so that closing never finds unread bytes (which would reset the
  // connection and could lose the answer on its way); then the socket closes at once.
  static void Answer(int client, const std::string& response) {
    std::string request;
    char buffer[4096];
    auto more = [&] {
      if (request.size() >= 65536 || !Readable(client, 500)) return false;
      ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return false;
      request.append(buffer, static_cast<size_t>(n));
      return true;
    };
    size_t head;
    while ((head = request.find("\r\n\r\n")) == std::string::npos && more()) {
    }
    if (head != std::string::npos) {
      size_t length = 0;
      size_t at = request.find("\r\nContent-Length:");
      if (at != std::string::npos && at < head) length = std::strtoul(request.c_str() + at + 17, nullptr, 10);
      while (request.size() < head + 4 + length && more()) {
      }
    }
    size_t sent = 0;
    while (sent < response.size()) {
      ssize_t n = send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    shutdown(client, SHUT_WR);
    while (Readable(client, 0) && recv(client, buffer, sizeof buffer, 0) > 0) {
    }
    close(client);
  }

  int _listener = -1;
  int _port = 0;
  std::mutex _mutex;
  std::string _response;
  std::atomic<bool> _stop{false};
  std::thread _thread;
};

// One peer for the process that is also every request's proxy, so a redirect to any host comes back to it instead
// of leaving the machine. Made at the first call and never freed: a client may still reach it as the process ends.
inline RawResponder* ProxyPeer() {
  static RawResponder* peer = [] {
    auto* p = new RawResponder();
    const std::string proxy = "http://127.0.0.1:" + std::to_string(p->Port());
    setenv("http_proxy", proxy.c_str(), 1);
    setenv("https_proxy", proxy.c_str(), 1);
    setenv("HTTPS_PROXY", proxy.c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    return p;
  }();
  return peer;
}

}  // namespace DruneTest
