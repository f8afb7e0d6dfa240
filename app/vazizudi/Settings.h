// VazizUDI::Settings: the analytics client's settings record, with the defaults scripts read and change.
#pragma once

#include <cstdint>

#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace VazizUDI {

// The client reads UseEventStore, BackgroundEventUpload and its delay and period in StartSDK, and the three
// HttpRequest values below on each post; the rest is kept for scripts only.
class Settings : public System::Object {
  DRUNE_CLASS("VazizUDI", Settings, System::Object);

public:
  // Where the event store lives; "{persistent_path}" stands for the persistent data folder.
  static constexpr const char* EVENT_STORAGE_PATH = "{persistent_path}/vazizudi/events/";

  // Writes DebugMode false, so a new record puts the Logger at WARNING.
  Settings();

  bool DebugMode() const { return _debugMode; }
  // Also sets the Logger level: DEBUG when true, WARNING when false.
  void set_DebugMode(bool value);

  bool OnFirstRunSendNewPlayerEvent = true;
  bool OnInitSendClientDeviceEvent = true;
  bool OnInitSendGameStartedEvent = true;
  float HttpRequestRetryDelaySeconds = 2.0f;
  int32_t HttpRequestMaxRetries = 0;
  int32_t HttpRequestCollectTimeoutSeconds = 55;
  int32_t HttpRequestEngageTimeoutSeconds = 5;
  bool BackgroundEventUpload = true;
  int32_t BackgroundEventUploadStartDelaySeconds = 0;
  int32_t BackgroundEventUploadRepeatRateSeconds = 60;
  bool UseEventStore = true;
  int32_t SessionTimeoutSeconds = 300;
  int32_t EngageCacheExpirySeconds = 43200;
  int32_t ImageCacheLimitMB = 50;
  int32_t MaxConcurrentImageCacheFetches = 3;
  bool AdvertiserGdprUserConsent = false;
  bool AdvertiserGdprAgeRestrictedUser = false;
  bool MultipleActionsForEventTriggerEnabled = false;
  int32_t HttpRequestConfigurationTimeoutSeconds = 30;
  int32_t HttpRequestConfigurationMaxRetries = 5;
  int32_t HttpRequestConfigurationRetryBackoffFactorSeconds = 5;

private:
  bool _debugMode = false;
};

}  // namespace VazizUDI
