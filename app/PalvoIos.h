// PalvoIos and PAMessage: the bridge to the iOS host application (messages both ways, alerts, the advertising
// id, camera permission, review requests, system log), whose native side is a stub on this platform.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {
enum class LogType : int32_t;
}

namespace Quick {

class JsFunction;

class PalvoIos : public System::Object {
  DRUNE_CLASS("Quick", PalvoIos, System::Object);

public:
  PalvoIos() = default;

  static void Init();
  static void EnableNSLog(bool value);
  static void NSLog(const std::string& text);
  static void OnLogMessageReceived(const std::string& log, const std::string& stackTrace, HalvaneEngine::LogType type);
  static void SendMessage(const std::string& action, const std::string& message);
  static void SendHalvane2iOSMessage(const std::string& action, const std::string& message);
  static std::string CheckAndClearResumeData();
  static void ExitApplication();
  static std::string GetIDFA();
  static bool CheckCameraPermission();
  static void ShowAlert(const std::string& title, const std::string& content, const std::string& button);
  // Keeps the handler for the alert's one answer (replacing an earlier one).
  static void ShowAlert(const std::string& title, const std::string& message, const std::string& buttonA,
                        const std::string& buttonB, const System::Ref<JsFunction>& handler);
  // The alert's answer: the kept handler with the index, then forgotten.
  static void OnAlertHandler(int32_t buttonIndex);
  static void SetiOS2HalvaneMessageHandler(const System::Ref<JsFunction>& handler);
  static void RequestReview(const std::string& url);

  // The host's entries. A message may come on any thread: it is logged there and its handler runs on the main
  // thread through Loom (nothing when no handler is set by then).
  static void PalvoIosCallback(const std::string& message);
  static void PalvoIosResumeCallback();

  static void ResetStatics();
};

class PAMessage : public System::Object {
  DRUNE_CLASS("Quick", PAMessage, System::Object);

public:
  PAMessage() = default;

  std::string action;
  std::string code;
  std::string message;

  bool OK() const { return code == "0"; }
  // -1 when the code is no 32-bit integer.
  int32_t errorCode() const;
  // "action: <action>, true" when OK, else "action: <action>, <message>".
  std::string ToString() const override;
};

}  // namespace Quick
