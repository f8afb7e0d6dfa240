// HalvaneLogRecording over the engine log's message event.
#include "app/HalvaneLogRecording.h"

#include <atomic>
#include <mutex>
#include <optional>

#include "host/util/Log.h"

namespace Quick {
namespace {

struct State {
  std::mutex mutex;           // the record; never held while logging or (un)subscribing
  std::atomic<bool> recording{false};
  std::optional<std::string> ms;  // the in-memory stream, or none
  int32_t handlerId = 0;
  std::mutex control;         // Start and Stop against each other
  std::atomic<size_t> maxBytes{HalvaneLogRecording::kDefaultMaxRecordBytes};
};

State& S() {
  static auto* state = new State();
  return *state;
}

// Drops the oldest lines until the text fits the cap; a line is kept whole or not at all.
void KeepRecent(std::string& text, size_t cap) {
  if (text.size() <= cap) return;
  size_t from = text.size() - cap;
  if (text[from - 1] != '\n') {
    size_t end = text.find('\n', from);
    from = end == std::string::npos ? text.size() : end + 1;
  }
  text.erase(0, from);
}

}  // namespace

void HalvaneLogRecording::SetMaxRecordBytes(size_t bytes) {
  S().maxBytes.store(bytes == 0 ? kDefaultMaxRecordBytes : bytes);
}

size_t HalvaneLogRecording::MaxRecordBytes() { return S().maxBytes.load(); }

bool HalvaneLogRecording::isRecordLog() { return S().recording.load(); }

void HalvaneLogRecording::StartLogRecording() {
  State& s = S();
  {
    std::lock_guard control(s.control);
    if (!s.recording.load()) {
      {
        std::lock_guard lock(s.mutex);
        s.ms.emplace();
      }
      s.recording = true;
      s.handlerId = HalvaneEngine::Debug::AddMessageHandler(&LogReceivedHandle);
      Log::Debug("Log recording is start.");
      return;
    }
  }
  Log::Debug("The log has started recording.");
}

void HalvaneLogRecording::StopLogRecording() {
  State& s = S();
  std::lock_guard control(s.control);
  if (!s.recording.load()) return;
  Log::Debug("Stop log recording.");
  HalvaneEngine::Debug::RemoveMessageHandler(s.handlerId);
  s.handlerId = 0;
  std::lock_guard lock(s.mutex);
  s.ms.reset();
  s.recording = false;
}

std::string HalvaneLogRecording::GetRecordLog() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (!s.ms) return std::string();
  KeepRecent(*s.ms, s.maxBytes.load());
  return *s.ms;
}

void HalvaneLogRecording::LogReceivedHandle(std::string_view message, std::string_view stackTrace,
                                            HalvaneEngine::LogType type) {
  using HalvaneEngine::LogType;
  State& s = S();
  std::lock_guard lock(s.mutex);
  if (!s.ms) return;
  s.ms->append(message);
  s.ms->push_back('\n');
  if (type == LogType::Error || type == LogType::Assert || type == LogType::Exception) {
    s.ms->append(stackTrace);
    s.ms->push_back('\n');
  }
  // Trimmed once the text holds twice the cap, so dropping old lines costs nothing per message on average.
  const size_t cap = s.maxBytes.load();
  if (s.ms->size() > cap * 2) KeepRecent(*s.ms, cap);
}

void HalvaneLogRecording::ResetStatics() {
  State& s = S();
  std::lock_guard control(s.control);
  if (s.handlerId) HalvaneEngine::Debug::RemoveMessageHandler(s.handlerId);
  s.handlerId = 0;
  std::lock_guard lock(s.mutex);
  s.ms.reset();
  s.recording = false;
}

}  // namespace Quick
