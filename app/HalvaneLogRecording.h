// HalvaneLogRecording: every engine log message copied into an in-memory text that scripts can read back.
#pragma once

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
  // The text recorded so far (UTF-8); empty when not recording.
  static std::string GetRecordLog();
  // One line for the message, and one for the stack trace of errors, assertions and exceptions.
  static void LogReceivedHandle(std::string_view message, std::string_view stackTrace, HalvaneEngine::LogType type);

  static void ResetStatics();
};

}  // namespace Quick
