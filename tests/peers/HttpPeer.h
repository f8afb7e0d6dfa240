// The network tests' loopback peers: tests/peers/http_peer.py for one suite, a refusing port, a full listener, polling.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/peers/PeerProcess.h"

namespace DruneTest {

// The server lives as long as this object; it also exits by itself when the test process dies, since it
// serves until its standard input closes.
class HttpPeer {
public:
  HttpPeer() : _process({"python3", PeerProcess::PeerFile("http_peer.py")}) {}

  int Port() const { return _process.Port(); }
  // "http://127.0.0.1:<port>" followed by the path.
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(Port()) + path; }

private:
  PeerProcess _process;
};

// One peer shared by every test of a suite: a fixture derives from this, over its own base, and reads `peer`.
// A peer that cannot start fails the suite in CI and skips its tests elsewhere (PeerMissing).
template <class Base = ::testing::Test>
class WithHttpPeer : public Base {
protected:
  WithHttpPeer() {
    if (peer == nullptr) GTEST_MESSAGE_("the suite's test peer did not start", ::testing::TestPartResult::kSkip);
  }
  static void SetUpTestSuite() { peer = StartPeer<HttpPeer>().release(); }
  static void TearDownTestSuite() {
    delete peer;
    peer = nullptr;
  }
  // "http://127.0.0.1:<port>" of the suite's peer, followed by the path.
  static std::string Url(const std::string& path) { return peer->Url(path); }
  static inline HttpPeer* peer = nullptr;
};

// One peer for the whole test binary, started on first use on a port the system picks (no race with other
// binaries); it ends with the process, whose end closes its input.
inline HttpPeer& SharedHttpPeer() {
  static HttpPeer* peer = new HttpPeer();
  return *peer;
}

// A loopback port on which every connection is refused, the same one for the whole process. The socket stays
// bound, without SO_REUSEADDR and never listening, so no other program can take the port while the tests run and
// the system answers each connection attempt with a reset.
inline int ClosedPort() {
  static const int port = [] {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("cannot bind a port on 127.0.0.1");
    return static_cast<int>(ntohs(address.sin_port));
  }();
  return port;
}

// A loopback listener whose accept queue is full: it drops new connection attempts, so a connect to it never
// finishes. Closed with the object.
class FullListener {
public:
  FullListener() {
    _listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(_listener, 0) != 0)
      throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t length = sizeof address;
    getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
    _port = ntohs(address.sin_port);
    for (int i = 0; i < 4; ++i) {
      int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
      _fillers.push_back(s);
    }
  }
  ~FullListener() {
    for (int s : _fillers) close(s);
    close(_listener);
  }
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;

  int Port() const { return _port; }

private:
  int _listener = -1;
  int _port = 0;
  std::vector<int> _fillers;
};

// Polls an HTTP client until nothing is outstanding, at most 30 seconds; polling is true while inside Poll, so
// callbacks can check that they arrive there.
template <class Client>
void DrainClient(Client& client, bool& polling) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (client.HasPending() && std::chrono::steady_clock::now() < giveUp) {
    polling = true;
    client.Poll(0.05);
    polling = false;
  }
  ASSERT_FALSE(client.HasPending());
}

// n bytes that repeat every 251, so a shifted or truncated body shows.
inline std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

// The whole file as bytes; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// An empty folder for the running test, named after the prefix, the process and the test.
inline std::filesystem::path FreshTestDir(const std::string& prefix) {
  auto dir = std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace DruneTest
