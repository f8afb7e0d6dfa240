// The engine's log output and its sinks.
#include "platform/engine/Debug.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Sends every message through one internal Write, which holds a single mutex while it prints to
// standard error, then calls the sinks, then the message handlers. Adding and removing listeners
// takes the same non-recursive mutex, so a sink or handler that logs, adds or removes from inside
// its own call would block on itself. LogCapture is one such sink: it copies messages into its own
// list, under a second mutex that its readers share.
struct SinkEntry {
  int32_t id;
  Debug::Sink sink;
};

struct HandlerEntry {
  int32_t id;
  Debug::MessageHandler handler;
};

struct LogState {
  std::mutex mutex;
  std::vector<SinkEntry> sinks;
  std::vector<HandlerEntry> handlers;
  // Sinks and handlers draw from this one counter, so an id from one list matches no entry in the
  // other.
  int32_t nextId = 1;
  std::atomic<bool> standardError{true};
};

LogState& State() {
  // Leaked on purpose: threads and static destructors may still log at exit.
  static LogState* state = new LogState();
  return *state;
}

// The writer's stack, for the message handlers of error-like lines.
std::string WriterStack() { return System::Exception().StackTrace(); }

void Write(LogType type, std::string_view message, const std::string* stackTrace);

}  // namespace

// The qualification is needed: inside the class a plain Write finds only this member, not the
// three-argument function.
void Debug::Write(LogType type, std::string_view message) { HalvaneEngine::Write(type, message, nullptr); }

void Debug::LogException(const System::Exception& exception) {
  std::string line = std::string(exception.TypeName()) + ": " + exception.Message();
  std::string stack = exception.StackTrace();
  HalvaneEngine::Write(LogType::Exception, line, &stack);
}

int32_t Debug::AddMessageHandler(MessageHandler handler) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  int32_t id = state.nextId++;
  state.handlers.push_back({id, std::move(handler)});
  return id;
}

void Debug::RemoveMessageHandler(int32_t id) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Writers call handlers with this mutex held, so once removal returns the handler is not running
  // on another thread. An unknown id removes nothing.
  std::erase_if(state.handlers, [id](const HandlerEntry& e) { return e.id == id; });
}

namespace {

void Write(LogType type, std::string_view message, const std::string* stackTrace) {
  LogState& state = State();
  // One lock for the whole write keeps lines from different threads whole and in one order for every sink.
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.standardError.load(std::memory_order_relaxed)) {
    // Indexed by the value of LogType, so the order must follow the enum from Log = 0 to Exception
    // = 4.
    static constexpr const char* prefixes[] = {"", "Warning: ", "Error: ", "Assert: ", "Exception: "};
    std::string line;
    // 12 covers the longest prefix, the 11 characters of "Exception: ", and the newline.
    line.reserve(message.size() + 12);
    line += prefixes[static_cast<int>(type)];
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  for (const SinkEntry& entry : state.sinks) entry.sink(type, message);
  if (!state.handlers.empty()) {
    std::string own;
    // Reached only when a handler exists to receive the stack; one passed in by LogException is
    // used instead.
    if (!stackTrace && type != LogType::Log && type != LogType::Warning) own = WriterStack();
    std::string_view stack = stackTrace ? std::string_view(*stackTrace) : std::string_view(own);
    for (const HandlerEntry& entry : state.handlers) entry.handler(message, stack, type);
  }
}

}  // namespace

int32_t Debug::AddSink(Sink sink) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  int32_t id = state.nextId++;
  state.sinks.push_back({id, std::move(sink)});
  return id;
}

void Debug::RemoveSink(int32_t id) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  std::erase_if(state.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Debug::Flush() {
  LogState& state = State();
  // A writer stuck inside a sink must not keep the process from ending: the wait is bounded.
  std::unique_lock<std::mutex> lock(state.mutex, std::defer_lock);
  // At most 500 tries with a sleep of a millisecond or more between them, so at least half a
  // second if none succeeds; the streams are then flushed without the lock.
  for (int i = 0; i < 500 && !lock.try_lock(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::fflush(stdout);
  std::fflush(stderr);
}

void Debug::SetStandardErrorEnabled(bool enabled) { State().standardError.store(enabled); }
bool Debug::StandardErrorEnabled() { return State().standardError.load(); }

LogCapture::LogCapture(bool silenceStandardError)
    : _silenced(silenceStandardError), _previousStandardError(Debug::StandardErrorEnabled()) {
  if (_silenced) Debug::SetStandardErrorEnabled(false);
  _sinkId = Debug::AddSink([this](LogType type, std::string_view text) {
    std::lock_guard<std::mutex> lock(_mutex);
    _lines.push_back({type, std::string(text)});
  });
}

LogCapture::~LogCapture() {
  // The sink captures this, and RemoveSink waits for a write in progress, so no call can reach
  // _lines or _mutex once they are destroyed.
  Debug::RemoveSink(_sinkId);
  if (_silenced) Debug::SetStandardErrorEnabled(_previousStandardError);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _lines;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard<std::mutex> lock(_mutex);
  std::vector<std::string> texts;
  texts.reserve(_lines.size());
  for (const Line& line : _lines) texts.push_back(line.text);
  return texts;
}

// Looks within one message at a time; an empty fragment matches as soon as one line is held.
bool LogCapture::Contains(std::string_view fragment) const {
  std::lock_guard<std::mutex> lock(_mutex);
  for (const Line& line : _lines)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _lines.size();
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(_mutex);
  _lines.clear();
}

}  // namespace HalvaneEngine
