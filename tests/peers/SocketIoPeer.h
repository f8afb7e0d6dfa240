// Starts the npm Socket.IO server of tests/peers/socketio/peer.js on 127.0.0.1 for a test.
#pragma once

#include <memory>
#include <string>

#include "tests/peers/PeerProcess.h"

namespace DruneTest {

class SocketIoPeer {
public:
  // port 0 takes any free port; a restart keeps the port it had.
  explicit SocketIoPeer(int port = 0) { Start(port); }
  int Port() const { return _port; }
  std::string Url(const std::string& path = "/socket.io/") const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
  }
  void Stop() { _process.reset(); }
  void Start(int port) {
    _process = std::make_unique<PeerProcess>(
        std::vector<std::string>{"node", PeerProcess::PeerFile("socketio/peer.js"), std::to_string(port)});
    _port = _process->Port();
  }
  void Restart() {
    Stop();
    Start(_port);
  }

private:
  std::unique_ptr<PeerProcess> _process;
  int _port = 0;
};

}  // namespace DruneTest
