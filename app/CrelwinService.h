// CrelwinService: the recording stand-in of the crash and event reporting SDK that CrelwinUtils drives.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Quick {

// Keeps what it was asked to do so tests and the demo can look; ReportUnhandledFromLog plays the service
// picking an unhandled error up from the engine's log. Thread-safe.
class CrelwinService {
public:
  using Properties = std::map<std::string, std::string>;
  using UserInfoProvider = std::function<std::optional<Properties>()>;

  struct ErrorReport {
    std::string typeName;
    std::string message;
    bool handled = true;
    std::optional<Properties> properties;
    size_t attachments = 0;
  };

  CrelwinService() = delete;

  static void Start();
  static bool IsStarted();
  static void SetReportUnhandledExceptions(bool report, bool enableAttachmentsCallback);
  static bool IsReportingUnhandledExceptions();
  static bool AttachmentsCallbackEnabled();
  // Null removes the provider.
  static void SetUserInfoProvider(UserInfoProvider provider);
  static bool HasUserInfoProvider();

  static void TrackError(ErrorReport report);
  static void TrackEvent(const std::string& name);

  // An unhandled error seen in the log: recorded (with the provider's properties) only while unhandled
  // exceptions are reported.
  static void ReportUnhandledFromLog(const std::string& message);

  static std::vector<ErrorReport> Errors();
  static std::vector<std::string> Events();
  // Everything back to a service never started.
  static void Reset();
};

}  // namespace Quick
