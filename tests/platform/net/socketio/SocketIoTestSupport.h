// What the Socket.IO client's tests share: the protocol and transport modes, frames run until a condition holds,
// and a log of a socket's events.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/PlayerLoop.h"
#include "platform/net/socketio/SocketManager.h"

namespace SocketIoTest {

using Quorvix::SocketIO::DefaultJsonEncoder;
using Quorvix::SocketIO::Packet;
using Quorvix::SocketIO::Socket;
using Quorvix::SocketIO::SocketErrorInfo;

// One protocol version over one transport, as the suites that run against a peer take their parameter.
struct Mode {
  const char* name;
  Quorvix::SocketIO::SupportedSocketIOVersions version;
  Quorvix::SocketIO::TransportTypes transport;
};

// Both protocols over each transport.
inline const Mode kModes[] = {
    {"Eio3Polling", Quorvix::SocketIO::SupportedSocketIOVersions::Unknown, Quorvix::SocketIO::TransportTypes::Polling},
    {"Eio3WebSocket", Quorvix::SocketIO::SupportedSocketIOVersions::v2, Quorvix::SocketIO::TransportTypes::WebSocket},
    {"Eio4Polling", Quorvix::SocketIO::SupportedSocketIOVersions::v3, Quorvix::SocketIO::TransportTypes::Polling},
    {"Eio4WebSocket", Quorvix::SocketIO::SupportedSocketIOVersions::v3, Quorvix::SocketIO::TransportTypes::WebSocket},
};

// The mode's name as the test's, and as GoogleTest prints the parameter (instead of the struct's bytes).
inline std::string ModeName(const ::testing::TestParamInfo<Mode>& info) { return info.param.name; }
inline void PrintTo(const Mode& mode, std::ostream* out) { *out << mode.name; }

// The arguments as JSON; an error record as its text.
inline std::string Text(const std::optional<std::vector<System::Any>>& args) {
  if (!args) return "null";
  return DefaultJsonEncoder().Encode(*args);
}

// Runs frames until done() holds; false after a bounded time of real waiting.
inline bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    HalvaneEngine::PlayerLoop::Tick();
  }
  return true;
}

// "<event> <args as JSON>" for each recorded event of the sockets it listens on.
struct EventLog {
  std::vector<std::string> lines;

  void Record(Socket& socket, const std::vector<std::string>& events) {
    for (const std::string& name : events) {
      socket.On(name, [this, name](Socket&, Packet*, const std::optional<std::vector<System::Any>>& args) {
        lines.push_back(name + " " + Text(args));
      });
    }
  }
  bool Has(const std::string& line) const {
    for (const std::string& l : lines) {
      if (l == line) return true;
    }
    return false;
  }
  bool HasPrefix(const std::string& prefix) const { return Count(prefix) > 0; }
  // The first line that starts with the prefix, or empty.
  std::string Find(const std::string& prefix) const {
    for (const std::string& l : lines) {
      if (l.rfind(prefix, 0) == 0) return l;
    }
    return "";
  }
  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
};

}  // namespace SocketIoTest
