// One Socket.IO packet as the client received it or will send it, its JSON encoder, and the error record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/socketio/Enums.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quorvix::SocketIO {

// Turns the list of an event's values into JSON text and back. Decoded JSON objects become
// System::Collections::Generic::StringMap (keys in arrival order) and arrays ObjectList, so they cross to
// scripts as plain objects and arrays.
class IJsonEncoder : public System::Object {
  DRUNE_ABSTRACT_CLASS("Quorvix.SocketIO", IJsonEncoder, System::Object);

public:
  // None when the text is not a JSON array (a lone value is taken as a one-element list).
  virtual std::optional<std::vector<System::Any>> Decode(std::string_view json) = 0;
  virtual std::string Encode(const std::vector<System::Any>& values) = 0;
};

// The built-in encoder.
class DefaultJsonEncoder : public IJsonEncoder {
  DRUNE_CLASS("Quorvix.SocketIO", DefaultJsonEncoder, IJsonEncoder);

public:
  std::optional<std::vector<System::Any>> Decode(std::string_view json) override;
  std::string Encode(const std::vector<System::Any>& values) override;

};

class Packet : public System::Object {
  DRUNE_CLASS("Quorvix.SocketIO", Packet, System::Object);

public:
  // The key that marks a binary attachment's placeholder object inside a payload.
  static constexpr const char* Placeholder = "_placeholder";

  Packet() = default;
  Packet(TransportEventTypes transportEvent, SocketIOEventTypes packetType, std::string nsp, std::string payload,
         int32_t attachment = 0, int32_t id = 0);

  TransportEventTypes TransportEvent = TransportEventTypes::Unknown;
  SocketIOEventTypes SocketIOEvent = SocketIOEventTypes::Unknown;
  int32_t AttachmentCount = 0;
  int32_t Id = 0;
  // Whether the packet carries an acknowledgement id: a server numbers them from 0, so Id alone cannot say.
  bool HasId = false;
  std::string Namespace = "/";
  std::string Payload;
  std::string EventName;
  // None until the first attachment arrives.
  std::optional<std::vector<std::string>> Attachments;
  bool IsDecoded = false;
  std::optional<std::vector<System::Any>> DecodedArgs;

  bool HasAllAttachment() const;
  void AddAttachment(std::string bytes);

  // Decodes the payload once; the event name is dropped unless this is an acknowledgement.
  std::optional<std::vector<System::Any>> Decode(IJsonEncoder* encoder);
  std::string DecodeEventName();
  std::string RemoveEventName(bool removeArrayMarks) const;
  // Rewrite the payload's placeholders as their index or their attachment in Base64; whether any was found.
  bool ReconstructAttachmentAsIndex();
  bool ReconstructAttachmentAsBase64();

  std::string ToString() const override { return Payload; }

  // The Socket.IO text of the packet, without the Engine.IO type: "2/chat,7[...]".
  std::string EncodeSocketIO() const;
  // Reads the Socket.IO text of a message; throws System::FormatException on malformed text.
  static System::Ref<Packet> ParseSocketIO(std::string_view text);

private:
  bool ReconstructAttachments(bool asBase64);
};

class SocketErrorInfo : public System::Object {
  DRUNE_CLASS("Quorvix.SocketIO", SocketErrorInfo, System::Object);

public:
  SocketErrorInfo(SocketIOErrors code, std::string msg) : Code(code), Message(std::move(msg)) {}
  const SocketIOErrors Code;
  const std::string Message;
  // Code: Internal Message: "text"
  std::string ToString() const override;
};

}  // namespace Quorvix::SocketIO
