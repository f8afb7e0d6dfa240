// VazizUDI events: the insertion-ordered event map, the collector's wire writer and the reader of stored events.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace VazizUDI {

// A value read back from the event store that no host value kind carries as it was written (a fractional number,
// an array or an object): written out again as it was read.
class StoredJson final : public System::Object {
  DRUNE_CLASS("VazizUDI", StoredJson, System::Object);

public:
  explicit StoredJson(nlohmann::ordered_json value) : _value(std::move(value)) {}
  const nlohmann::ordered_json& value() const { return _value; }
  std::string ToString() const override;

private:
  nlohmann::ordered_json _value;
};

// One event: keys in the order they were first set; setting a key again replaces its value in place.
class EventMap {
public:
  using Entry = std::pair<std::string, System::Any>;

  void Set(std::string_view key, System::Any value);
  // Null when the key is not set.
  const System::Any* Find(std::string_view key) const;
  const std::vector<Entry>& entries() const { return _entries; }
  size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }

private:
  std::vector<Entry> _entries;
};

// An entry of an upload or of the store: an event, or nullopt for a stored entry that was no object (null).
using StoredEvent = std::optional<EventMap>;

// The form the collector reads, byte for byte: compact; text with the seven backslash escapes and every other
// UTF-16 code unit outside 32 to 126 as \u and four lower-case hex digits; true, false, null; integers of every
// width in plain decimal; a 32-bit float in its shortest round-trip form with "."; anything else, a double
// included, as the JSON string of its text form. Values read from the store are written back as they were read.
namespace EventJson {

void AppendString(std::string& out, std::string_view utf8);
void AppendValue(std::string& out, const System::Any& value);
void AppendEvent(std::string& out, const StoredEvent& event);
// The JSON array of the events.
std::string Write(std::span<const StoredEvent> events);

// Nesting deeper than this in a stored file is refused as malformed.
inline constexpr int kMaxStoredDepth = 64;

// The elements of a JSON array text: an object as an event, anything else as a null entry; a text that is no
// array gives none. Throws (nlohmann::json::exception or System::FormatException) on malformed text.
std::vector<StoredEvent> ReadArray(std::string_view text);

}  // namespace EventJson

}  // namespace VazizUDI
