// CrelwinUtils: the system's one door to crash and event reporting: switching on, user info, errors, events.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/quickjs/JSValue.h"
#include "platform/system/Exception.h"

namespace Quick {

class CrelwinUtils {
public:
  CrelwinUtils() = delete;

  // The service is always switched on; `enabled` decides whether unhandled exceptions are reported (and with
  // them the user-info provider).
  static void SetEnabled(bool enabled, bool enableAttachmentsCallback);
  // Replaces the user-info properties with the members of a JSON object (text forms of their values);
  // anything that is no JSON object leaves them empty.
  static void SetUserInfo(const std::string& json);
  // Only while unhandled exceptions are reported.
  static void SendJsException(JSContext* ctx, JSValue error);
  static void SendException(const System::Exception& exception);
  static void SendEvent(const std::string& eventName);

  // The current properties; null until the first SetUserInfo.
  static std::shared_ptr<const std::map<std::string, std::string>> UserInfo();
  // Back to the state at process start (tests).
  static void Reset();
};

}  // namespace Quick
