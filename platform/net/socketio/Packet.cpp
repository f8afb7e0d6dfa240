// Socket.IO packets: the wire text, payload helpers, attachments; the JSON encoder and the error record.
#include "platform/net/socketio/Packet.h"

#include <array>
#include <cmath>
#include <limits>
#include <functional>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/net/socketio/PeerJson.h"
#include "platform/system/Base64.h"
#include "platform/system/Collections.h"
#include "platform/system/Exception.h"

namespace Quorvix::SocketIO {

using System::Any;
using System::AnyKind;
using System::Ref;
using Json = nlohmann::ordered_json;
namespace Generic = System::Collections::Generic;

namespace {

// Converts Socket.IO wire text to Packet objects and back, and JSON payloads to host values and
// back. ParseSocketIO splits off the header and keeps the payload as raw text; a binary packet can
// then gather attachments and have its placeholders rewritten in that text before Decode turns it
// into values. The rewrite has to come first, because Decode reads the payload once and afterwards
// returns its stored result. DefaultJsonEncoder reads through AnyBuilder and writes through
// ToJson, while the placeholder rewrite works on a JSON tree of its own.
const std::array<std::string, 8> eventNames = {"unknown", "connect", "disconnect", "event",
                                               "ack",     "error",   "binaryevent", "binaryack"};

// Builds host values straight from the parser's events: no intermediate tree, no recursion, and a repeated key
// found through an index once an object has many keys, so the cost follows the text's size.
class AnyBuilder final : public nlohmann::json_sax<Json> {
public:
  explicit AnyBuilder(size_t limit) : _limit(limit) {}

  bool null() override { return Put(Any()); }
  bool boolean(bool value) override { return Put(Any(value)); }
  bool number_integer(number_integer_t value) override { return Put(Integer(value)); }
  bool number_unsigned(number_unsigned_t value) override {
    // A number above the int64 range, such as 9223372036854775808, is kept as a double and may
    // lose its last digits.
    if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Put(Any(static_cast<double>(value)));
    return Put(Integer(static_cast<int64_t>(value)));
  }
  bool number_float(number_float_t value, const string_t&) override { return Put(Any(value)); }
  bool string(string_t& value) override { return Put(Any(std::move(value))); }
  bool binary(binary_t&) override { return false; }
  bool start_object(std::size_t) override {
    // The stack holds one entry per open container, so with a limit of 128 the 129th nested one is
    // refused. Returning false makes the parser stop there.
    if (_open.size() >= _limit) return Deep();
    _open.push_back(Open{nullptr, System::MakeRef<Generic::StringMap>(), {}, {}});
    return true;
  }
  bool key(string_t& value) override {
    // The key waits here until its value is complete. Each open object has its own slot, so the
    // keys of a nested object do not overwrite the one its parent is waiting on.
    _open.back().key = std::move(value);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override {
    if (_open.size() >= _limit) return Deep();
    _open.push_back(Open{System::MakeRef<Generic::ObjectList>(), nullptr, {}, {}});
    return true;
  }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  Any root;
  bool tooDeep = false;

private:
  // A container still being filled. Exactly one of list and map is set, and Put tests list to tell
  // which.
  struct Open {
    Ref<Generic::ObjectList> list;
    Ref<Generic::StringMap> map;
    std::string key;
    // Entries by the hash of their key, once the object has many keys: the keys themselves are not copied.
    std::unordered_multimap<size_t, size_t> index;
  };
  static constexpr size_t kIndexFrom = 16;

  // Picks the narrower type that holds the value: 2147483647 becomes an int32 and 2147483648 an
  // int64.
  static Any Integer(int64_t v) {
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
      return Any(static_cast<int32_t>(v));
    }
    return Any(v);
  }
  bool Deep() {
    tooDeep = true;
    return false;
  }
  // Hands a finished value to the innermost open container, or makes it the root when none is
  // open. Scalars come here straight from the parser's events, containers through Close.
  bool Put(Any value) {
    if (_open.empty()) {
      root = std::move(value);
      return true;
    }
    Open& top = _open.back();
    if (top.list) {
      top.list->items.push_back(std::move(value));
      return true;
    }
    // A repeated key keeps its first place and takes the last value, as the map's own Set does.
    auto& entries = top.map->entries;
    if (entries.size() < kIndexFrom) {
      for (auto& entry : entries) {
        if (entry.first == top.key) {
          entry.second = std::move(value);
          return true;
        }
      }
    } else {
      std::hash<std::string> hash;
      // Built when a key arrives at an object that already has 16 entries. From then on each added
      // entry is indexed too, and as entries are never removed or moved to another place, the
      // stored positions stay right.
      if (top.index.empty()) {
        for (size_t i = 0; i < entries.size(); ++i) top.index.emplace(hash(entries[i].first), i);
      }
      size_t h = hash(top.key);
      auto [first, last] = top.index.equal_range(h);
      for (auto it = first; it != last; ++it) {
        // Different keys can share a hash, so the text itself decides.
        if (entries[it->second].first == top.key) {
          entries[it->second].second = std::move(value);
          return true;
        }
      }
      // Must run before the append below: the size at this moment is the position the new entry
      // will get.
      top.index.emplace(h, entries.size());
    }
    entries.emplace_back(std::move(top.key), std::move(value));
    return true;
  }
  bool Close() {
    // Taken off the stack before Put runs, so that Put sees the parent as the innermost container
    // and not the one being closed.
    Open top = std::move(_open.back());
    _open.pop_back();
    return top.list ? Put(Any(top.list)) : Put(Any(top.map));
  }

  size_t _limit;
  std::vector<Open> _open;
};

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
      // A float is widened first, so its text shows the float's exact neighbourhood: 0.1f is
      // written as about 0.100000001, not 0.1.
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
        // Assigning by key means that a key held twice by the map is written once, with its last
        // value.
        for (const auto& [key, item] : map->entries) obj[key] = ToJson(item);
        return obj;
      }
      // Objects other than the two collections go out as a JSON string of their own text.
      return value.ToString();
    }
    default: return value.ToString();
  }
}

// Replaces every placeholder object in place; whether one was found. The walk recurses once per level of a tree
// the reader bounded. `budget` is how many Base64 bytes may still go in: a payload that names one attachment many
// times must not grow without bound, so the rebuilt text holds at most as much as all its attachments once.
bool ReplacePlaceholders(Json& node, const std::optional<std::vector<std::string>>& attachments, bool asBase64,
                         size_t& budget) {
  bool found = false;
  if (node.is_object()) {
    auto mark = node.find(Packet::Placeholder);
    // Only a boolean true marks a placeholder. An object with "_placeholder":1 is walked like any
    // other.
    if (mark != node.end() && mark->is_boolean() && mark->get<bool>()) {
      auto num = node.find("num");
      // When rewriting to indexes, a missing or non-integer number is written as -1; the Base64
      // branch throws instead.
      int64_t index = (num != node.end() && num->is_number_integer()) ? num->get<int64_t>() : -1;
      if (asBase64) {
        size_t count = attachments ? attachments->size() : 0;
        if (num == node.end() || !num->is_number_integer()) {
          throw System::IndexOutOfRangeException("A placeholder's attachment number is not an integer.");
        }
        // The parser stores integers without a minus sign as unsigned, so a signed one here was
        // written with a minus.
        if (!num->is_number_unsigned()) {
          throw System::IndexOutOfRangeException("A placeholder names attachment " + std::to_string(index) +
                                                 ", below 0.");
        }
        uint64_t wanted = num->get<uint64_t>();
        // The comparison uses the unsigned value, since a number above the int64 range would have
        // wrapped in index. Past this check both hold the same number. With no attachments count
        // is 0 and every number is refused.
        if (wanted >= count) {
          throw System::IndexOutOfRangeException("A placeholder names attachment " + std::to_string(wanted) + " of " +
                                                 std::to_string(count) + ".");
        }
        const std::string& bytes = (*attachments)[static_cast<size_t>(index)];
        size_t size = (bytes.size() + 2) / 3 * 4;
        if (size > budget) throw System::FormatException("The placeholders name more attachment bytes than arrived.");
        budget -= size;
        // This destroys the object that mark and num point into, so neither may be used
        // afterwards.
        node = System::Base64Encode(bytes);
      } else {
        node = index;
      }
      return true;
    }
    // The call stands left of the ||, so children after the first match are still rewritten. With
    // the operands swapped, the walk would skip them.
    for (auto& item : node) found = ReplacePlaceholders(item, attachments, asBase64, budget) || found;
  } else if (node.is_array()) {
    for (auto& item : node) found = ReplacePlaceholders(item, attachments, asBase64, budget) || found;
  }
  return found;
}

size_t FirstQuote(std::string_view text) { return text.find_first_of("\"'"); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const std::string& EventNameOf(SocketIOEventTypes type) {
  // The type values start at -1, hence the shift: -1 gives "unknown", 0 "connect" and 6
  // "binaryack".
  int32_t index = static_cast<int32_t>(type) + 1;
  if (index < 0 || index >= static_cast<int32_t>(eventNames.size())) throw System::IndexOutOfRangeException();
  return eventNames[static_cast<size_t>(index)];
}

std::string ErrorName(SocketIOErrors code) {
  static const std::array<const char*, 8> names = {"UnknownTransport", "UnknownSid", "BadHandshakeMethod",
                                                   "BadRequest",       "Forbidden",  "Internal",
                                                   "User",             "Custom"};
  int32_t v = static_cast<int32_t>(code);
  // A code outside the table gives its number as text, where EventNameOf throws.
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
  std::vector<Any> values;
  {
    AnyBuilder builder(kMaxJsonDepth);
    if (!Json::sax_parse(json.begin(), json.end(), &builder)) {
      // Both failures end the parse the same way, and only this flag tells them apart: too deep
      // throws, bad syntax returns none.
      if (builder.tooDeep) throw System::FormatException(TooDeepMessage());
      return std::nullopt;
    }
    auto* list = builder.root.Kind() == AnyKind::Object
                     ? dynamic_cast<Generic::ObjectList*>(builder.root.ObjectPtr())
                     : nullptr;
    // The text [1,2] gives two values and [] an empty list, which differs from none. A lone object
    // is not an ObjectList and becomes the single element.
    if (list != nullptr) {
      values = std::move(list->items);
    } else {
      values.push_back(std::move(builder.root));
    }
  }
  return values;
}

std::string DefaultJsonEncoder::Encode(const std::vector<Any>& values) {
  Json array = Json::array();
  for (const Any& value : values) array.push_back(ToJson(value));
  // Compact output. Bytes that are not valid UTF-8 become the replacement character; the default
  // handler would throw.
  return array.dump(-1, ' ', false, Json::error_handler_t::replace);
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
  // False until AddAttachment has been called once, whatever the count says.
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
  // Set before the encoder runs, so a payload that fails or throws is not tried again; later calls
  // return what DecodedArgs holds.
  IsDecoded = true;
  std::optional<std::vector<Any>> values = encoder->Decode(Payload);
  if (!values) return DecodedArgs;
  bool ack = SocketIOEvent == SocketIOEventTypes::Ack || SocketIOEvent == SocketIOEventTypes::BinaryAck;
  // The event name is the first element: ["msg",1,2] leaves 1 and 2, while an acknowledgement
  // [1,2] has no name and keeps both.
  if (!ack && !values->empty()) values->erase(values->begin());
  DecodedArgs = std::move(values);
  return DecodedArgs;
}

// Finds the name by scanning for quotes, without parsing the JSON. In ["chat",1] the quotes are at
// 1 and 6, so four characters from position 2 are taken. Only a name that was found is stored for
// later calls.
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

// Cuts the text from the first quote through the next comma or bracket. ["chat",1,2] becomes
// [1,2], or 1,2 without the array marks. ["chat"] gives an empty string, since nothing follows the
// bracket that ended the search.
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
  Json parsed;
  JsonReadResult read = ReadJsonTree(Payload, parsed);
  if (read == JsonReadResult::TooDeep) throw System::FormatException(TooDeepMessage());
  if (read != JsonReadResult::Ok) return false;
  size_t budget = 0;
  if (Attachments) {
    // Base64 writes 4 characters for every started group of 3 bytes. Attachments of 4 and 3 bytes
    // give 8 + 4 = 12; naming the first one twice would need 16, so the second use throws.
    for (const std::string& bytes : *Attachments) budget += (bytes.size() + 2) / 3 * 4;
  }
  bool found = ReplacePlaceholders(parsed, Attachments, asBase64, budget);
  // The payload changes only here, after the whole walk. A throw on the way leaves it as it was,
  // and a payload without placeholders keeps its exact text.
  if (found) Payload = parsed.dump(-1, ' ', false, Json::error_handler_t::replace);
  return found;
}

bool Packet::ReconstructAttachmentAsIndex() { return ReconstructAttachments(false); }
bool Packet::ReconstructAttachmentAsBase64() { return ReconstructAttachments(true); }

// The order of the parts is the one ParseSocketIO reads. Type 5 with one attachment, namespace
// /chat and id 7 gives 51-/chat,7 followed by the payload.
std::string Packet::EncodeSocketIO() const {
  std::string out = std::to_string(static_cast<int32_t>(SocketIOEvent));
  if (SocketIOEvent == SocketIOEventTypes::BinaryEvent || SocketIOEvent == SocketIOEventTypes::BinaryAck) {
    out += std::to_string(AttachmentCount) + "-";
  }
  if (!Namespace.empty() && Namespace != "/") out += Namespace + ",";
  // Tests HasId and not Id, so that an id of 0 is written too.
  if (HasId) out += std::to_string(Id);
  out += Payload;
  return out;
}

// Moves i past each optional part in turn. For 51-/chat,7["a"] it is 3 after the count, 9 after
// the namespace and 10 after the id, where the payload begins.
System::Ref<Packet> Packet::ParseSocketIO(std::string_view text) {
  if (text.empty() || !IsDigit(text[0]) || text[0] > '6') throw System::FormatException("Unknown Socket.IO packet type.");
  auto packet = System::MakeRef<Packet>();
  packet->TransportEvent = TransportEventTypes::Message;
  packet->SocketIOEvent = static_cast<SocketIOEventTypes>(text[0] - '0');
  size_t i = 1;
  if (packet->SocketIOEvent == SocketIOEventTypes::BinaryEvent || packet->SocketIOEvent == SocketIOEventTypes::BinaryAck) {
    size_t dash = text.find('-', i);
    // Needs one to six digits before the dash. The largest count is thus 999999, and the sum below
    // cannot overflow.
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
  // Without a leading slash the namespace keeps its default "/". Without a comma it runs to the
  // end, as in 0/chat, and the payload is empty.
  if (i < text.size() && text[i] == '/') {
    size_t comma = text.find(',', i);
    size_t end = comma == std::string_view::npos ? text.size() : comma;
    packet->Namespace = std::string(text.substr(i, end - i));
    // A namespace may carry a query in protocol 3 ("/chat?x=1"); the namespace is the part before it.
    size_t query = packet->Namespace.find('?');
    if (query != std::string::npos) packet->Namespace.resize(query);
    i = comma == std::string_view::npos ? text.size() : comma + 1;
  }
  // At most nine digits are taken, so std::stoi cannot overflow; further digits stay in the
  // payload.
  size_t idStart = i;
  while (i < text.size() && IsDigit(text[i]) && i - idStart < 9) ++i;
  if (i > idStart) {
    packet->Id = std::stoi(std::string(text.substr(idStart, i - idStart)));
    packet->HasId = true;
  }
  // The payload is not checked here. Bad JSON shows only when it is decoded or its placeholders
  // are rewritten.
  packet->Payload = std::string(text.substr(i));
  return packet;
}

std::string SocketErrorInfo::ToString() const {
  return "Code: " + ErrorName(Code) + " Message: \"" + Message + "\"";
}

}  // namespace Quorvix::SocketIO
