// The hostile Engine.IO / Socket.IO server of tests/peers/hostile_socketio.py, started once per test binary.
#pragma once

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "tests/peers/PeerProcess.h"

namespace DruneTest {

class HostileSocketIoPeer {
public:
  // The binary's one peer, started on first use and kept until the process ends. Null when it cannot start;
  // `error` then says why.
  static HostileSocketIoPeer* Shared(std::string* error) {
    static std::string failure;
    static std::unique_ptr<HostileSocketIoPeer> peer = [] {
      try {
        return std::unique_ptr<HostileSocketIoPeer>(new HostileSocketIoPeer());
      } catch (const std::exception& e) {
        failure = e.what();
        return std::unique_ptr<HostileSocketIoPeer>();
      }
    }();
    if (!peer && error != nullptr) *error = failure;
    return peer.get();
  }

  // CI must not pass a test whose peer is missing; elsewhere such a test is skipped.
  static bool MustRun() { return std::getenv("CI") != nullptr; }

  int Port() const { return _process.Port(); }
  // "http://127.0.0.1:<port>" and the path; /storm/ fails every session right after its handshake.
  std::string Url(const std::string& path = "/socket.io/") const {
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
  }

private:
  HostileSocketIoPeer() : _process({"python3", PeerProcess::PeerFile("hostile_socketio.py")}) {}
  PeerProcess _process;
};

}  // namespace DruneTest
