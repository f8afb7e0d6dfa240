// The host's logging facade: a level filter and one line format over the engine's log output.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/Debug.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"

namespace Quick {

namespace LogDetail {

// The text form of one item, as the base library would print it; a missing item is "<NULL>".
inline void AppendItem(std::string& out, std::nullptr_t) { out += "<NULL>"; }
inline void AppendItem(std::string& out, const char* text) { out += text ? std::string_view(text) : "<NULL>"; }
inline void AppendItem(std::string& out, std::string_view text) { out += text; }
inline void AppendItem(std::string& out, const std::string& text) { out += text; }
inline void AppendItem(std::string& out, const std::optional<std::string>& text) {
  out += text ? std::string_view(*text) : std::string_view("<NULL>");
}
inline void AppendItem(std::string& out, bool value) { out += value ? "True" : "False"; }
void AppendItem(std::string& out, char16_t value);
void AppendItem(std::string& out, double value);
inline void AppendItem(std::string& out, float value) { AppendItem(out, static_cast<double>(value)); }
template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char16_t> && !std::same_as<T, char>)
void AppendItem(std::string& out, T value) {
  out += std::to_string(value);
}
inline void AppendItem(std::string& out, char value) { out += value; }
template <class E>
  requires std::is_enum_v<E>
void AppendItem(std::string& out, E value) {
  out += std::to_string(static_cast<std::underlying_type_t<E>>(value));
}
void AppendItem(std::string& out, const System::Object* object);
template <class T>
  requires std::derived_from<T, System::Object>
void AppendItem(std::string& out, const T* object) {
  AppendItem(out, static_cast<const System::Object*>(object));
}
template <class T>
void AppendItem(std::string& out, const System::Ref<T>& object) {
  AppendItem(out, static_cast<const System::Object*>(object.get()));
}
void AppendItem(std::string& out, const System::Any& value);
void AppendItem(std::string& out, const System::Exception& error);

// "[yyyy-MM-dd HH:mm:ss.fff]: " followed by the joined items.
std::string Stamp(const std::tm& local, int32_t milliseconds);
std::string StampNow();

}  // namespace LogDetail

class Log {
public:
  enum class Level : int32_t { ALL = 0, DEBUG = 1, WARN = 2, ERROR = 3, OFF = 4 };

  static void SetLevel(Level level) { _level.store(static_cast<int32_t>(level), std::memory_order_relaxed); }
  static Level GetLevel() { return static_cast<Level>(_level.load(std::memory_order_relaxed)); }

  template <class... Items>
  static void Debug(const Items&... items) {
    if (Enabled(Level::DEBUG)) HalvaneEngine::Debug::Log(MessagesToString(items...));
  }
  template <class... Items>
  static void Warn(const Items&... items) {
    if (Enabled(Level::WARN)) HalvaneEngine::Debug::LogWarning(MessagesToString(items...));
  }
  template <class... Items>
  static void Error(const Items&... items) {
    if (Enabled(Level::ERROR)) HalvaneEngine::Debug::LogError(MessagesToString(items...));
  }

  static bool Enabled(Level level) {
    return _level.load(std::memory_order_relaxed) <= static_cast<int32_t>(level);
  }

  // The whole line: the local time stamp, then the items joined by four spaces.
  template <class... Items>
  static std::string MessagesToString(const Items&... items) {
    std::string line = LogDetail::StampNow();
    Join(line, items...);
    return line;
  }

  // The items joined by four spaces, without the stamp.
  template <class... Items>
  static std::string JoinItems(const Items&... items) {
    std::string text;
    Join(text, items...);
    return text;
  }

private:
  template <class First, class... Rest>
  static void Join(std::string& out, const First& first, const Rest&... rest) {
    LogDetail::AppendItem(out, first);
    ((out += "    ", LogDetail::AppendItem(out, rest)), ...);
  }
  static void Join(std::string&) {}

  static inline std::atomic<int32_t> _level{0};
};

// One error line for the exception being handled, from inside a catch block: the item, then the error's text form
// (a host exception's type, message and stack). Never throws.
void LogCurrentException(const char* item) noexcept;

}  // namespace Quick
