// The engine's log output: three severities, callable from any thread, with sinks tests can read.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace System {
class Exception;
}

namespace HalvaneEngine {

enum class LogType : int32_t { Log = 0, Warning = 1, Error = 2, Assert = 3, Exception = 4 };

// What every message goes through. Standard error is the default sink; more sinks can listen, such as the
// log-capture service or a test. A sink must not log from inside its own call.
class Debug {
public:
  using Sink = std::function<void(LogType, std::string_view)>;

  static void Log(std::string_view message) { Write(LogType::Log, message); }
  static void LogWarning(std::string_view message) { Write(LogType::Warning, message); }
  static void LogError(std::string_view message) { Write(LogType::Error, message); }
  static void Write(LogType type, std::string_view message);
  // The exception's type name and message as the line; its own stack trace goes to the message handlers.
  static void LogException(const System::Exception& exception);
  // Waits (briefly) for a line being written to finish, then flushes the standard streams: for an exit that
  // skips the normal shutdown.
  static void Flush();

  // The engine's log-message event: each message with its stack trace (the writer's stack for errors,
  // assertions and exceptions, empty for other lines) and its type. Like a sink, a handler runs inside the write,
  // in the order the messages were written, and must not log from inside its own call.
  using MessageHandler = std::function<void(std::string_view message, std::string_view stackTrace, LogType type)>;
  static int32_t AddMessageHandler(MessageHandler handler);
  static void RemoveMessageHandler(int32_t id);

  // Returns an id for RemoveSink.
  static int32_t AddSink(Sink sink);
  static void RemoveSink(int32_t id);
  // Standard error stays on unless a caller (a quiet test, a player flag) turns it off.
  static void SetStandardErrorEnabled(bool enabled);
  static bool StandardErrorEnabled();
};

// Collects every message written while it lives; it also keeps them off standard error unless asked not to.
class LogCapture {
public:
  struct Line {
    LogType type;
    std::string text;
  };

  explicit LogCapture(bool silenceStandardError = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  std::vector<std::string> Texts() const;
  // True when some message contains the fragment.
  bool Contains(std::string_view fragment) const;
  size_t Count() const;
  void Clear();

private:
  mutable std::mutex _mutex;
  std::vector<Line> _lines;
  int32_t _sinkId;
  bool _silenced;
  bool _previousStandardError;
};

}  // namespace HalvaneEngine
