// IosNative: the iOS host application's native bridge functions. This platform has no iOS host, so each is an
// empty stub that returns a neutral value; the calls are counted so that tests can see the bridge was reached.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Services {

class IosNative {
public:
  using MessageCallback = void (*)(const char* message);
  using ResumeCallback = void (*)();
  using AlertCallback = void (*)(int32_t buttonIndex);

  IosNative() = delete;

  static void initPalvoIos(MessageCallback onMessage, ResumeCallback onResume);
  static void sendPalvoIosMessage(const std::string& action, const std::string& message);
  static std::string checkAndClearResumeData();
  static void exitApplication();
  static std::string idfa();
  static bool checkCameraPermission();
  static void showAlert(const std::string& title, const std::string& message, const std::string& buttonA,
                        const std::string& buttonB, AlertCallback callback);
  static void requestReview();

  // The names of the stubs called, in order (thread-safe).
  static std::vector<std::string> Calls();
  static void Reset();
};

}  // namespace Platform::Services
