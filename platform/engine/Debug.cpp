// The engine's log output and its sinks.
#include "platform/engine/Debug.h"

#include <atomic>
#include <cstdio>
#include <memory>

namespace HalvaneEngine {
namespace {

struct SinkEntry {
  int32_t id;
  Debug::Sink sink;
};

struct LogState {
  std::mutex mutex;
  std::vector<SinkEntry> sinks;
  int32_t nextId = 1;
  std::atomic<bool> standardError{true};
};

LogState& State() {
  // Leaked on purpose: threads and static destructors may still log at exit.
  static LogState* state = new LogState();
  return *state;
}

}  // namespace

void Debug::Write(LogType type, std::string_view message) {
  LogState& state = State();
  // One lock for the whole write keeps lines from different threads whole and in one order for every sink.
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.standardError.load(std::memory_order_relaxed)) {
    static constexpr const char* prefixes[] = {"", "Warning: ", "Error: "};
    std::string line;
    line.reserve(message.size() + 12);
    line += prefixes[static_cast<int>(type)];
    line += message;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  for (const SinkEntry& entry : state.sinks) entry.sink(type, message);
}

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
