// What a script sets on a Socket.IO connection before it opens, and the server's handshake record.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/socketio/Enums.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quorvix::SocketIO {

using Millis = std::chrono::milliseconds;
// Intervals keep the 100-nanosecond ticks of the time spans scripts give them.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;

class SocketOptions : public System::Object {
  DRUNE_CLASS("Quorvix.SocketIO", SocketOptions, System::Object);

public:
  TransportTypes ConnectWith = TransportTypes::Polling;
  bool Reconnection = true;
  int32_t ReconnectionAttempts = 2147483647;
  Ticks ReconnectionDelay = Millis(1000);
  Ticks ReconnectionDelayMax = Millis(5000);
  Ticks Timeout = Millis(20000);
  bool AutoConnect = true;
  bool QueryParamsOnlyForHandshake = true;
  SupportedSocketIOVersions ServerVersion = SupportedSocketIOVersions::Unknown;

  // Kept within 0 to 1.
  float RandomizationFactor() const { return _randomizationFactor; }
  void SetRandomizationFactor(float value);

  // Host-side options that scripts cannot reach: extra query parameters, and an authentication payload (JSON)
  // per namespace for protocol 4's connect packets.
  std::map<std::string, std::string> AdditionalQueryParams;
  std::function<std::optional<std::string>(const std::string& nsp)> Auth;

  // What a server can make the client hold, host-side like the two above. Past a limit the connection closes:
  // the sockets get an "error" event naming the limit and a "disconnect" with the same reason, then the client
  // reconnects as after any loss. A Socket.IO server bounds what its clients send in the same way.
  // The largest Engine.IO packet (one WebSocket message) and the largest polling response body, in bytes.
  size_t MaxPayloadBytes = 4u * 1024 * 1024;
  // The most binary attachments one packet may announce.
  int32_t MaxAttachments = 1000;
  // The most attachment bytes held while a binary packet waits for the rest of its attachments.
  size_t MaxAttachmentBytes = 4u * 1024 * 1024;
  // The largest answer to a polling POST, whose answer is "ok".
  size_t MaxPostAnswerBytes = 4096;
  // Bytes waiting to go out (WebSocket messages or polling packets not yet written or answered): past this, or
  // when one write or POST has been pending for longer than the ping interval plus the ping time-out, the
  // connection closes in the same way, so that a server that stops reading cannot make the client hold all the
  // game sends.
  size_t MaxSendBacklogBytes = 8u * 1024 * 1024;

  // What a server that sends faster than the game takes costs the frame. One frame delivers at most
  // MaxPacketsPerFrame packets or MaxBytesPerFrame bytes of this connection (at least one packet), and the
  // client's managers together deliver for at most a slice of each frame; the rest waits for the next frames.
  int32_t MaxPacketsPerFrame = 1000;
  size_t MaxBytesPerFrame = 1u * 1024 * 1024;
  // Received and not yet delivered: past this many bytes the client reads nothing more (a polling client asks
  // for nothing more) until the game has taken them, so TCP holds the server back.
  size_t MaxReceiveBacklogBytes = 1u * 1024 * 1024;

  // 4 when the server is of the v3 generation, else 3.
  int32_t ProtocolVersion() const { return ServerVersion == SupportedSocketIOVersions::v3 ? 4 : 3; }

private:
  float _randomizationFactor = 0.5f;
};

class HandshakeData : public System::Object {
  DRUNE_CLASS("Quorvix.SocketIO", HandshakeData, System::Object);

public:
  std::optional<std::string> Sid;
  std::optional<std::vector<std::string>> Upgrades;
  Ticks PingInterval{0};
  Ticks PingTimeout{0};

  // Reads the Engine.IO open packet's JSON: sid, upgrades, pingInterval, pingTimeout, each stored as soon as it
  // was read. False for text that is not JSON (nothing changes) or a missing or mistyped key (logged; what was
  // read before stays).
  bool Parse(std::string_view text);
};

}  // namespace Quorvix::SocketIO
