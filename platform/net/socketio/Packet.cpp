// Socket.IO packets: the wire text, payload helpers, attachments; the JSON encoder and the error record.
#include "platform/net/socketio/Packet.h"

#include <array>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/system/Collections.h"
#include "platform/system/Exception.h"

namespace Quorvix::SocketIO {

using System::Any;
using System::AnyKind;
using Json = nlohmann::ordered_json;
namespace Generic = System::Collections::Generic;

namespace {

const std::array<std::string, 8> eventNames = {"unknown", "connect", "disconnect", "event",
                                               "ack",     "error",   "binaryevent", "binaryack"};

Any FromJson(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return Any();
    case Json::value_t::boolean: return Any(j.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: {
      if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return Any(j.get<double>());
      }
      int64_t v = j.get<int64_t>();
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
        return Any(static_cast<int32_t>(v));
      }
      return Any(v);
    }
    case Json::value_t::number_float: return Any(j.get<double>());
    case Json::value_t::string: return Any(j.get<std::string>());
    case Json::value_t::array: {
      auto list = System::MakeRef<Generic::ObjectList>();
      for (const Json& item : j) list->items.push_back(FromJson(item));
      return Any(list);
    }
    case Json::value_t::object: {
      auto map = System::MakeRef<Generic::StringMap>();
      for (auto it = j.begin(); it != j.end(); ++it) map->Set(it.key(), FromJson(it.value()));
      return Any(map);
    }
    default: return Any();
  }
}

Json ToJson(const Any& value) {
  switch (value.Kind()) {
    case AnyKind::Null: return nullptr;
    case AnyKind::Bool: return value.As<bool>();
    case AnyKind::SByte: return value.As<int8_t>();
    case AnyKind::Int16: return value.As<int16_t>();
    case AnyKind::Int32: return value.As<int32_t>();
    case AnyKind::Int64: return value.As<int64_t>();
    case AnyKind::Enum: return value.EnumValue();
    case AnyKind::Byte: return value.As<uint8_t>();
    case AnyKind::UInt16: return value.As<uint16_t>();
    case AnyKind::UInt32: return value.As<uint32_t>();
    case AnyKind::UInt64: return value.As<uint64_t>();
    case AnyKind::Single:
    case AnyKind::Double: {
      double d = value.Kind() == AnyKind::Single ? static_cast<double>(value.As<float>()) : value.As<double>();
      // JSON has no NaN or infinities; the peer reads them as null, as script JSON does.
      if (!std::isfinite(d)) return nullptr;
      return d;
    }
    case AnyKind::Object: {
      System::Object* object = value.ObjectPtr();
      if (auto* list = dynamic_cast<Generic::ObjectList*>(object)) {
        Json array = Json::array();
        for (const Any& item : list->items) array.push_back(ToJson(item));
        return array;
      }
      if (auto* map = dynamic_cast<Generic::StringMap*>(object)) {
        Json obj = Json::object();
        for (const auto& [key, item] : map->entries) obj[key] = ToJson(item);
        return obj;
      }
      return value.ToString();
    }
    default: return value.ToString();
  }
}

// Replaces every placeholder object in place; whether one was found.
bool ReplacePlaceholders(Json& node, const std::optional<std::vector<std::string>>& attachments, bool asBase64) {
  bool found = false;
  if (node.is_object()) {
    auto mark = node.find(Packet::Placeholder);
    if (mark != node.end() && mark->is_boolean() && mark->get<bool>()) {
      auto num = node.find("num");
      int64_t index = (num != node.end() && num->is_number_integer()) ? num->get<int64_t>() : -1;
      if (asBase64) {
        if (!attachments || index < 0 || static_cast<size_t>(index) >= attachments->size()) {
          throw System::IndexOutOfRangeException();
        }
        node = Base64Encode((*attachments)[static_cast<size_t>(index)]);
      } else {
        node = index;
      }
      return true;
    }
    for (auto& item : node) found = ReplacePlaceholders(item, attachments, asBase64) || found;
  } else if (node.is_array()) {
    for (auto& item : node) found = ReplacePlaceholders(item, attachments, asBase64) || found;
  }
  return found;
}

size_t FirstQuote(std::string_view text) { return text.find_first_of("\"'"); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const std::string& EventNameOf(SocketIOEventTypes type) {
  int32_t index = static_cast<int32_t>(type) + 1;
  if (index < 0 || index >= static_cast<int32_t>(eventNames.size())) throw System::IndexOutOfRangeException();
  return eventNames[static_cast<size_t>(index)];
}

std::string ErrorName(SocketIOErrors code) {
  static const std::array<const char*, 8> names = {"UnknownTransport", "UnknownSid", "BadHandshakeMethod",
                                                   "BadRequest",       "Forbidden",  "Internal",
                                                   "User",             "Custom"};
  int32_t v = static_cast<int32_t>(code);
  if (v < 0 || v >= static_cast<int32_t>(names.size())) return std::to_string(v);
  return names[static_cast<size_t>(v)];
}

bool IsBlacklisted(const std::string& eventName) {
  static const std::array<const char*, 10> names = {
      EventNames::Connect,   EventNames::ConnectError,     EventNames::ConnectTimeout, EventNames::Disconnect,
      EventNames::Error,     EventNames::Reconnect,        EventNames::ReconnectAttempt,
      EventNames::ReconnectFailed, EventNames::ReconnectError, EventNames::Reconnecting};
  for (const char* name : names) {
    if (eventName == name) return true;
  }
  return false;
}

// ---- Encoder

std::optional<std::vector<Any>> DefaultJsonEncoder::Decode(std::string_view json) {
  Json parsed = Json::parse(json.begin(), json.end(), nullptr, false);
  if (parsed.is_discarded()) return std::nullopt;
  std::vector<Any> values;
  if (parsed.is_array()) {
    for (const Json& item : parsed) values.push_back(FromJson(item));
  } else {
    values.push_back(FromJson(parsed));
  }
  return values;
}

std::string DefaultJsonEncoder::Encode(const std::vector<Any>& values) {
  Json array = Json::array();
  for (const Any& value : values) array.push_back(ToJson(value));
  return array.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string DefaultJsonEncoder::EncodeValue(const Any& value) {
  return ToJson(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// ---- Packet

Packet::Packet(TransportEventTypes transportEvent, SocketIOEventTypes packetType, std::string nsp, std::string payload,
               int32_t attachment, int32_t id)
    : TransportEvent(transportEvent),
      SocketIOEvent(packetType),
      AttachmentCount(attachment),
      Id(id),
      HasId(id > 0),
      Namespace(std::move(nsp)),
      Payload(std::move(payload)) {}

bool Packet::HasAllAttachment() const {
  return Attachments.has_value() && static_cast<int64_t>(Attachments->size()) == AttachmentCount;
}

void Packet::AddAttachment(std::string bytes) {
  if (!Attachments) Attachments.emplace();
  Attachments->push_back(std::move(bytes));
}

std::optional<std::vector<Any>> Packet::Decode(IJsonEncoder* encoder) {
  if (encoder == nullptr) throw System::ArgumentNullException("Value cannot be null.", "encoder");
  if (IsDecoded || Payload.empty()) {
    IsDecoded = true;
    return DecodedArgs;
  }
  IsDecoded = true;
  std::optional<std::vector<Any>> values = encoder->Decode(Payload);
  if (!values) return DecodedArgs;
  bool ack = SocketIOEvent == SocketIOEventTypes::Ack || SocketIOEvent == SocketIOEventTypes::BinaryAck;
  if (!ack && !values->empty()) values->erase(values->begin());
  DecodedArgs = std::move(values);
  return DecodedArgs;
}

std::string Packet::DecodeEventName() {
  if (!EventName.empty()) return EventName;
  if (Payload.empty() || Payload[0] != '[') return "";
  size_t first = FirstQuote(Payload);
  if (first == std::string::npos) return "";
  size_t second = Payload.find_first_of("\"'", first + 1);
  if (second == std::string::npos) return "";
  EventName = Payload.substr(first + 1, second - first - 1);
  return EventName;
}

std::string Packet::RemoveEventName(bool removeArrayMarks) const {
  if (Payload.empty() || Payload[0] != '[') return "";
  size_t first = FirstQuote(Payload);
  if (first == std::string::npos) return "";
  size_t end = Payload.find_first_of(",]", first + 1);
  if (end == std::string::npos || end + 1 >= Payload.size()) return "";
  std::string rest = Payload.substr(0, first) + Payload.substr(end + 1);
  if (removeArrayMarks) {
    if (rest.size() < 2) return "";
    rest = rest.substr(1, rest.size() - 2);
  }
  return rest;
}

bool Packet::ReconstructAttachments(bool asBase64) {
  Json parsed = Json::parse(Payload, nullptr, false);
  if (parsed.is_discarded()) return false;
  bool found = ReplacePlaceholders(parsed, Attachments, asBase64);
  if (found) Payload = parsed.dump(-1, ' ', false, Json::error_handler_t::replace);
  return found;
}

bool Packet::ReconstructAttachmentAsIndex() { return ReconstructAttachments(false); }
bool Packet::ReconstructAttachmentAsBase64() { return ReconstructAttachments(true); }

std::string Packet::EncodeSocketIO() const {
  std::string out = std::to_string(static_cast<int32_t>(SocketIOEvent));
  if (SocketIOEvent == SocketIOEventTypes::BinaryEvent || SocketIOEvent == SocketIOEventTypes::BinaryAck) {
    out += std::to_string(AttachmentCount) + "-";
  }
  if (!Namespace.empty() && Namespace != "/") out += Namespace + ",";
  if (HasId) out += std::to_string(Id);
  out += Payload;
  return out;
}

System::Ref<Packet> Packet::ParseSocketIO(std::string_view text) {
  if (text.empty() || !IsDigit(text[0]) || text[0] > '6') throw System::FormatException("Unknown Socket.IO packet type.");
  auto packet = System::MakeRef<Packet>();
  packet->TransportEvent = TransportEventTypes::Message;
  packet->SocketIOEvent = static_cast<SocketIOEventTypes>(text[0] - '0');
  size_t i = 1;
  if (packet->SocketIOEvent == SocketIOEventTypes::BinaryEvent || packet->SocketIOEvent == SocketIOEventTypes::BinaryAck) {
    size_t dash = text.find('-', i);
    if (dash == std::string_view::npos || dash == i || dash - i > 6) {
      throw System::FormatException("Malformed attachment count.");
    }
    int32_t count = 0;
    for (size_t k = i; k < dash; ++k) {
      if (!IsDigit(text[k])) throw System::FormatException("Malformed attachment count.");
      count = count * 10 + (text[k] - '0');
    }
    packet->AttachmentCount = count;
    i = dash + 1;
  }
  if (i < text.size() && text[i] == '/') {
    size_t comma = text.find(',', i);
    size_t end = comma == std::string_view::npos ? text.size() : comma;
    packet->Namespace = std::string(text.substr(i, end - i));
    // A namespace may carry a query in protocol 3 ("/chat?x=1"); the namespace is the part before it.
    size_t query = packet->Namespace.find('?');
    if (query != std::string::npos) packet->Namespace.resize(query);
    i = comma == std::string_view::npos ? text.size() : comma + 1;
  }
  size_t idStart = i;
  while (i < text.size() && IsDigit(text[i]) && i - idStart < 9) ++i;
  if (i > idStart) {
    packet->Id = std::stoi(std::string(text.substr(idStart, i - idStart)));
    packet->HasId = true;
  }
  packet->Payload = std::string(text.substr(i));
  return packet;
}

std::string SocketErrorInfo::ToString() const {
  return "Code: " + ErrorName(Code) + " Message: \"" + Message + "\"";
}

// ---- Base64

std::string Base64Encode(std::string_view bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  while (i + 2 < bytes.size()) {
    uint32_t n = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8) | uint8_t(bytes[i + 2]);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += alphabet[(n >> 6) & 63];
    out += alphabet[n & 63];
    i += 3;
  }
  if (i + 1 == bytes.size()) {
    uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    uint32_t n = (uint32_t(uint8_t(bytes[i])) << 16) | (uint32_t(uint8_t(bytes[i + 1])) << 8);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += alphabet[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
  };
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    int v = value(c);
    if (v < 0) return std::nullopt;
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

}  // namespace Quorvix::SocketIO
