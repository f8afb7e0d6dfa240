// PalvoIos over the iOS stubs; host messages reach scripts through the main-thread dispatcher.
#include "app/PalvoIos.h"

#include <charconv>

#include "host/handles/JsFunction.h"
#include "marshal/Marshal.h"
#include "host/services/Loom.h"
#include "host/util/Log.h"
#include "platform/engine/Debug.h"
#include "platform/services/IosNative.h"

namespace Quick {
namespace {

using Platform::Services::IosNative;

// Main-thread state; the host's message thread never touches it.
std::string& Idfa() {
  // Allocated on first use and deliberately never freed, so code that still runs during process
  // exit finds a live string.
  static auto* idfa = new std::string();
  return *idfa;
}
System::Ref<JsFunction>& AlertHandler() {
  // The reference is not destroyed at exit, so no script function is released during static
  // destruction; ResetStatics lets it go earlier.
  static auto* fn = new System::Ref<JsFunction>();
  return *fn;
}
System::Ref<JsFunction>& MessageHandler() {
  static auto* fn = new System::Ref<JsFunction>();
  return *fn;
}

// Building a std::string from a null pointer is undefined, so a null message is turned into an
// empty one first.
void NativeMessage(const char* message) { PalvoIos::PalvoIosCallback(message ? message : ""); }
void NativeResume() { PalvoIos::PalvoIosResumeCallback(); }
void NativeAlert(int32_t index) { PalvoIos::OnAlertHandler(index); }

}  // namespace

void PalvoIos::Init() {
  // The dispatcher must exist before the host's thread queues on it.
  Loom::Current();
  IosNative::initPalvoIos(&NativeMessage, &NativeResume);
}

void PalvoIos::EnableNSLog(bool) {}
void PalvoIos::NSLog(const std::string&) {}
void PalvoIos::OnLogMessageReceived(const std::string&, const std::string&, HalvaneEngine::LogType) {}
void PalvoIos::SendMessage(const std::string& action, const std::string& message) {
  IosNative::sendPalvoIosMessage(action, message);
}
void PalvoIos::SendHalvane2iOSMessage(const std::string& action, const std::string& message) {
  IosNative::sendPalvoIosMessage(action, message);
}
std::string PalvoIos::CheckAndClearResumeData() { return IosNative::checkAndClearResumeData(); }
void PalvoIos::ExitApplication() { IosNative::exitApplication(); }

std::string PalvoIos::GetIDFA() {
  // Only a non-empty id is kept. While the native side answers with an empty one, each call asks
  // again, so an id that becomes available later is still picked up.
  if (!Idfa().empty()) return Idfa();
  Idfa() = IosNative::idfa();
  return Idfa();
}

bool PalvoIos::CheckCameraPermission() { return IosNative::checkCameraPermission(); }

void PalvoIos::ShowAlert(const std::string&, const std::string&, const std::string&) {}

void PalvoIos::ShowAlert(const std::string& title, const std::string& message, const std::string& buttonA,
                         const std::string& buttonB, const System::Ref<JsFunction>& handler) {
  // Stored before the alert is shown, so that an answer arriving during the native call already
  // finds its handler.
  AlertHandler() = handler;
  IosNative::showAlert(title, message, buttonA, buttonB, &NativeAlert);
}

void PalvoIos::OnAlertHandler(int32_t buttonIndex) {
  // The handler is taken out before it is called. It may then open another alert, whose new
  // handler stays in place, and a second answer to the same alert finds nothing to call.
  System::Ref<JsFunction> handler = std::move(AlertHandler());
  AlertHandler() = nullptr;
  if (handler) handler->Call(buttonIndex);
}

void PalvoIos::SetiOS2HalvaneMessageHandler(const System::Ref<JsFunction>& handler) {
  // Called for its effect: the dispatcher has to exist before a message can be queued for this
  // handler.
  Loom::Current();
  MessageHandler() = handler;
}

void PalvoIos::RequestReview(const std::string&) { HalvaneEngine::Debug::Log(">>>>iOS引导评分"); }

void PalvoIos::PalvoIosCallback(const std::string& message) {
  Log::Debug("Received PalvoIos message:", message);
  try {
    // The text is captured by copy because the lambda outlives this call. The handler is looked up
    // when the lambda runs, so a message already queued goes to whichever handler is set by then.
    Loom::QueueOnMainThread([message] {
      System::Ref<JsFunction> handler = MessageHandler();
      if (handler) handler->Call(message);
    });
  } catch (const System::Exception& e) {
    // No dispatcher (the game has not started it or is gone): the message has nowhere to go.
    Log::Error("PalvoIos message dropped:", e.Message());
  }
}

void PalvoIos::PalvoIosResumeCallback() { Log::Debug("Received PalvoIos resume message!"); }

void PalvoIos::ResetStatics() {
  Idfa().clear();
  AlertHandler() = nullptr;
  MessageHandler() = nullptr;
}

int32_t PAMessage::errorCode() const {
  int32_t value = 0;
  const char* end = code.data() + code.size();
  auto [ptr, ec] = std::from_chars(code.data(), end, value);
  // The whole text must be a number: "404" gives 404, while "12a", " 7", an empty code and the too
  // large "99999999999" give -1. A code of "-1" gives the same result as an unreadable one.
  if (ec != std::errc() || ptr != end || code.empty()) return -1;
  return value;
}

std::string PAMessage::ToString() const { return "action: " + action + ", " + (OK() ? std::string("true") : message); }

}  // namespace Quick
