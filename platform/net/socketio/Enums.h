// The Socket.IO client's enumerations: Engine.IO and Socket.IO packet types, error codes, transports, versions.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/Type.h"

namespace Quorvix::SocketIO {

// The Engine.IO packet type: the first character of every Engine.IO packet.
enum class TransportEventTypes : int32_t {
  Unknown = -1,
  Open = 0,
  Close = 1,
  Ping = 2,
  Pong = 3,
  Message = 4,
  Upgrade = 5,
  Noop = 6,
};
DRUNE_ENUM("Quorvix.SocketIO", TransportEventTypes);

// The Socket.IO packet type: the first character of a message's payload.
enum class SocketIOEventTypes : int32_t {
  Unknown = -1,
  Connect = 0,
  Disconnect = 1,
  Event = 2,
  Ack = 3,
  Error = 4,
  BinaryEvent = 5,
  BinaryAck = 6,
};
DRUNE_ENUM("Quorvix.SocketIO", SocketIOEventTypes);

enum class SocketIOErrors : int32_t {
  UnknownTransport = 0,
  UnknownSid = 1,
  BadHandshakeMethod = 2,
  BadRequest = 3,
  Forbidden = 4,
  Internal = 5,
  User = 6,
  Custom = 7,
};
DRUNE_ENUM("Quorvix.SocketIO", SocketIOErrors);

enum class TransportTypes : int32_t { Polling = 0, WebSocket = 1 };
DRUNE_ENUM("Quorvix.SocketIO", TransportTypes);

enum class SupportedSocketIOVersions : int32_t { Unknown = 0, v2 = 1, v3 = 2 };
DRUNE_ENUM("Quorvix.SocketIO", SupportedSocketIOVersions);

// The event name the client uses for a Socket.IO packet type ("unknown" for -1, "connect" for 0, ...);
// a type outside -1 to 6 raises IndexOutOfRangeException.
const std::string& EventNameOf(SocketIOEventTypes type);

// The enumerator's name ("Internal"), or the number for a value without one.
std::string ErrorName(SocketIOErrors code);

// The events the client raises itself; scripts may listen for them but never emit them.
namespace EventNames {
inline constexpr const char* Connect = "connect";
inline constexpr const char* ConnectError = "connect_error";
inline constexpr const char* ConnectTimeout = "connect_timeout";
inline constexpr const char* Disconnect = "disconnect";
inline constexpr const char* Error = "error";
inline constexpr const char* Reconnect = "reconnect";
inline constexpr const char* ReconnectAttempt = "reconnect_attempt";
inline constexpr const char* ReconnectFailed = "reconnect_failed";
inline constexpr const char* ReconnectError = "reconnect_error";
inline constexpr const char* Reconnecting = "reconnecting";
}  // namespace EventNames

bool IsBlacklisted(const std::string& eventName);

}  // namespace Quorvix::SocketIO
