// HalvaneLogRecording: every engine log message copied into an in-memory text that scripts can read back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/Debug.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quick {

// Messages may arrive on any thread; the record has a lock of its own, and the handler never logs.
class HalvaneLogRecording : public System::Object {
  DRUNE_CLASS("Quick", HalvaneLogRecording, System::Object);

public:
  HalvaneLogRecording() = default;

  static bool isRecordLog();
  static void StartLogRecording();
  static void StopLogRecording();
  // The most recent lines recorded so far (UTF-8), at most MaxRecordBytes() of them, older lines dropped whole;
  // empty when not recording.
  static std::string GetRecordLog();
  // The cap on the recorded text, so a flood of messages cannot grow it without end; 0 restores the default.
  static constexpr size_t kDefaultMaxRecordBytes = size_t{2} << 20;
  static void SetMaxRecordBytes(size_t bytes);
  static size_t MaxRecordBytes();
  // One line for the message, and one for the stack trace of errors, assertions and exceptions.
  static void LogReceivedHandle(std::string_view message, std::string_view stackTrace, HalvaneEngine::LogType type);

  static void ResetStatics();
};

}  // namespace Quick
