// Starts the npm Socket.IO server of tests/peers/socketio/peer.js on 127.0.0.1: one per test binary, or one of a
// test's own when the test takes it down.
#pragma once

#include <memory>
#include <string>

#include "tests/peers/PeerProcess.h"

namespace DruneTest {

class SocketIoPeer {
public:
  // On a port the system picks, so that it races with nothing else on the machine.
  SocketIoPeer() : _process({"node", PeerProcess::PeerFile("socketio/peer.js"), "0"}) {}

  int Port() const { return _process.Port(); }
  std::string Url(const std::string& path = "/socket.io/") const {
    return "http://127.0.0.1:" + std::to_string(Port()) + path;
  }

  // Ends every connection and refuses new ones, as a server that went away, but keeps its port: no other
  // program can take it before Serve. False when the peer did not confirm.
  bool Refuse() { return _process.Command("refuse"); }
  bool Serve() { return _process.Command("serve"); }

  // The binary's one peer, started on first use and kept until the process ends (its end closes the peer's
  // input); null once PeerMissing has recorded why it could not start. Tests keep apart by their own managers.
  static SocketIoPeer* Shared() {
    static std::string failure;
    static std::unique_ptr<SocketIoPeer> peer = [] {
      try {
        return std::make_unique<SocketIoPeer>();
      } catch (const PeerUnavailable& e) {
        failure = e.what();
        return std::unique_ptr<SocketIoPeer>();
      }
    }();
    if (!peer) PeerMissing(failure);
    return peer.get();
  }

private:
  PeerProcess _process;
};

}  // namespace DruneTest
