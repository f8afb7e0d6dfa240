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
};

State& S() {
  static auto* state = new State();
  return *state;
}

}  // namespace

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
  return s.ms ? *s.ms : std::string();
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
