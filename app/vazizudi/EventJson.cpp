// VazizUDI events: escaping by UTF-16 code unit, number forms, and stored values turned back into event values.
#include "app/vazizudi/EventJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "platform/system/Utf16.h"

namespace VazizUDI {

namespace {

using Json = nlohmann::ordered_json;

// Writes events as the collector's compact JSON and reads stored JSON back into events. Write goes
// down through AppendEvent and AppendValue, all adding to the end of one string, and every key and
// text value passes through AppendString and this escaping, so the output is plain ASCII. On
// reading, FromStored makes ordinary values of what a host kind can carry and wraps fractions,
// arrays and objects in StoredJson. AppendValue later recognises that wrapper and hands it to
// AppendStored, which keeps a stored value's form through a read and a second write.
void AppendUnit(std::string& out, char16_t unit) {
  switch (unit) {
    case u'"': out += "\\\""; return;
    case u'\\': out += "\\\\"; return;
    case u'\b': out += "\\b"; return;
    case u'\f': out += "\\f"; return;
    case u'\n': out += "\\n"; return;
    case u'\r': out += "\\r"; return;
    case u'\t': out += "\\t"; return;
    default: break;
  }
  if (unit >= 32 && unit <= 126) {
    out += static_cast<char>(unit);
    return;
  }
  out += "\\u";
  out += System::kHexDigitsLower[(unit >> 12) & 0xF];
  out += System::kHexDigitsLower[(unit >> 8) & 0xF];
  out += System::kHexDigitsLower[(unit >> 4) & 0xF];
  out += System::kHexDigitsLower[unit & 0xF];
}

// to_chars gives the fewest digits that read back as the same F, so F must be the value's own
// type: a float 0.1 gives 0.1, but widened to double first it would give 0.10000000149011612.
template <class F>
void AppendShortest(std::string& out, F value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) throw System::FormatException("A number could not be written.");
  out.append(buffer, end);
}

// Calls itself once per level of nesting; for values that came through ReadArray, kMaxStoredDepth
// bounds that recursion.
void AppendStored(std::string& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case Json::value_t::number_integer: out += std::to_string(value.get<int64_t>()); return;
    case Json::value_t::number_unsigned: out += std::to_string(value.get<uint64_t>()); return;
    case Json::value_t::number_float: {
      double d = value.get<double>();
      if (std::isfinite(d)) {
        // A fraction stays a fraction when read again: "3.0" and "-0.0", never "3" or "-0".
        const size_t start = out.size();
        AppendShortest(out, d);
        // The search begins at this number, since a dot or an e written earlier in out would hide
        // a missing fraction. 3.0 comes out as "3" and gets its ".0"; 1e+30 already has an e and
        // is left alone.
        if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
      } else {
        out += "null";
      }
      return;
    }
    case Json::value_t::string: EventJson::AppendString(out, value.get_ref<const std::string&>()); return;
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const Json& item : value) {
        if (!first) out += ',';
        first = false;
        AppendStored(out, item);
      }
      out += ']';
      return;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) out += ',';
        first = false;
        EventJson::AppendString(out, key);
        out += ':';
        AppendStored(out, item);
      }
      out += '}';
      return;
    }
    default: out += "null"; return;
  }
}

System::Any FromStored(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return System::Any();
    case Json::value_t::boolean: return System::Any(value.get<bool>());
    case Json::value_t::number_integer: return System::Any(value.get<int64_t>());
    case Json::value_t::number_unsigned: {
      uint64_t u = value.get<uint64_t>();
      // nlohmann parses an integer without a minus sign as unsigned, so a plain 5 arrives here and
      // becomes an int64. Values above 9223372036854775807 do not fit and keep the unsigned kind.
      if (u <= static_cast<uint64_t>(INT64_MAX)) return System::Any(static_cast<int64_t>(u));
      return System::Any(u);
    }
    case Json::value_t::string: return System::Any(value.get<std::string>());
    // A fraction must not become a plain double here: AppendValue would write that as quoted text,
    // and a stored 2.5 would go out as a string.
    default: return System::Any(System::MakeRef<StoredJson>(value));
  }
}

}  // namespace

std::string StoredJson::ToString() const {
  std::string out;
  AppendStored(out, _value);
  return out;
}

// The linear search keeps keys unique. PalvoDcs::BuildEvent relies on the replacing: whatever it
// sets later under the same key wins.
void EventMap::Set(std::string_view key, System::Any value) {
  for (Entry& entry : _entries) {
    if (entry.first == key) {
      entry.second = std::move(value);
      return;
    }
  }
  _entries.emplace_back(std::string(key), std::move(value));
}

// The pointer leads into the entry vector, so a later Set that adds a key may leave it dangling.
const System::Any* EventMap::Find(std::string_view key) const {
  for (const Entry& entry : _entries) {
    if (entry.first == key) return &entry.second;
  }
  return nullptr;
}

namespace EventJson {

void AppendString(std::string& out, std::string_view utf8) {
  out += '"';
  for (char16_t unit : System::ToUtf16(utf8)) AppendUnit(out, unit);
  out += '"';
}

void AppendValue(std::string& out, const System::Any& value) {
  using System::AnyKind;
  switch (value.Kind()) {
    case AnyKind::Null: out += "null"; return;
    case AnyKind::Bool: out += value.As<bool>() ? "true" : "false"; return;
    case AnyKind::SByte: out += std::to_string(value.As<int8_t>()); return;
    case AnyKind::Byte: out += std::to_string(value.As<uint8_t>()); return;
    case AnyKind::Int16: out += std::to_string(value.As<int16_t>()); return;
    case AnyKind::UInt16: out += std::to_string(value.As<uint16_t>()); return;
    case AnyKind::Int32: out += std::to_string(value.As<int32_t>()); return;
    case AnyKind::UInt32: out += std::to_string(value.As<uint32_t>()); return;
    case AnyKind::Int64: out += std::to_string(value.As<int64_t>()); return;
    case AnyKind::UInt64: out += std::to_string(value.As<uint64_t>()); return;
    case AnyKind::Single: {
      float f = value.As<float>();
      // NaN and the infinities have no JSON number: they go as text, like the other kinds.
      if (std::isfinite(f)) {
        AppendShortest(out, f);
        return;
      }
      break;
    }
    case AnyKind::String: AppendString(out, value.AsString()); return;
    case AnyKind::Object:
      if (const auto* stored = dynamic_cast<const StoredJson*>(value.ObjectPtr())) {
        AppendStored(out, stored->value());
        return;
      }
      break;
    default: break;
  }
  // Reached by kinds without a case above, by non-finite floats and by objects other than
  // StoredJson.
  AppendString(out, value.ToString());
}

void AppendEvent(std::string& out, const StoredEvent& event) {
  // A null entry still takes its place, so the array has as many elements as there were events.
  if (!event) {
    out += "null";
    return;
  }
  out += '{';
  bool first = true;
  for (const auto& [key, value] : event->entries()) {
    if (!first) out += ',';
    first = false;
    AppendString(out, key);
    out += ':';
    AppendValue(out, value);
  }
  out += '}';
}

std::string Write(std::span<const StoredEvent> events) {
  std::string out = "[";
  bool first = true;
  for (const StoredEvent& event : events) {
    if (!first) out += ',';
    first = false;
    AppendEvent(out, event);
  }
  out += ']';
  return out;
}

std::vector<StoredEvent> ReadArray(std::string_view text) {
  // Our writer and nlohmann's own walks recurse: deep nesting is refused before it can exhaust the stack.
  Json::parser_callback_t depthCheck = [](int depth, Json::parse_event_t event, Json&) {
    // The outermost array starts at depth 0, so 64 nested levels pass and the start of the 65th
    // throws, while the text is still being parsed.
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxStoredDepth) {
      throw System::FormatException("Stored events are nested too deeply.");
    }
    return true;
  };
  Json parsed = Json::parse(text.begin(), text.end(), depthCheck);
  std::vector<StoredEvent> events;
  // Well-formed JSON of another kind, such as {} or 5, ends here with an empty list; malformed
  // text has already thrown in parse.
  if (!parsed.is_array()) return events;
  events.reserve(parsed.size());
  for (const Json& element : parsed) {
    if (!element.is_object()) {
      // The null entry holds the element's position, so entry n of the result is element n of the
      // text.
      events.emplace_back(std::nullopt);
      continue;
    }
    EventMap event;
    for (const auto& [key, value] : element.items()) event.Set(key, FromStored(value));
    events.emplace_back(std::move(event));
  }
  return events;
}

}  // namespace EventJson

}  // namespace VazizUDI
