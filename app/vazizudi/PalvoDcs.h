// VazizUDI::PalvoDcs: the analytics client: common parameters, events posted as JSON, and the stored-event upload.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/vazizudi/EventJson.h"
#include "app/vazizudi/PalvoDcsEventStore.h"
#include "app/vazizudi/Settings.h"
#include "app/vazizudi/Singleton.h"
#include "platform/engine/Coroutine.h"
#include "platform/system/Any.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {
class SceneObject;
}

namespace VazizUDI {

// Reached through Instance(); scripts call it, no host code does. Every Send builds one event (the caller's
// parameters, the event's name and category, the device fields, then the common parameters, which win in place)
// and posts it at once as a one-element array; the outcome is only logged. Sending needs no StartSDK, but until
// then there is no endpoint and every post fails.
//
// The authorisation token travels only over https, or over plain http to a loopback address: a post to any other
// endpoint fails at once as a network failure (status 0), logged with the endpoint's scheme and host, and
// nothing is sent. Neither the token nor the event contents reach the log.
class PalvoDcs final : public Singleton<PalvoDcs> {
  DRUNE_CLASS("VazizUDI", PalvoDcs, Singleton<PalvoDcs>);

public:
  static constexpr const char* PF_KEY_DEVICE_ID = "PF_VAZIZUDI_DEVICE_ID";
  static constexpr const char* EVENT_CATEGORY_INSTALL = "install";
  static constexpr const char* EVENT_CATEGORY_NORMAL = "normal";
  static constexpr const char* EVENT_CATEGORY_DESIGN = "design";
  static constexpr const char* EVENT_CATEGORY_PURCHASE = "purchase";
  // The packaged text resource with "eventCollectUrl" and "authToken".
  static constexpr const char* SETTINGS_RESOURCE = "VazizUDISettings";

  using PostResult = std::function<void(bool succeeded, int32_t status)>;

  // What the settings resource gives: the collect endpoint and the authorisation token.
  struct CollectSettings {
    std::string eventCollectUrl;
    std::string authToken;
  };
  // Reads the resource's text: a JSON object whose "eventCollectUrl" and "authToken" are taken in their text
  // form. Throws System::Exception "Read VazizUDISettings got error: " and the cause otherwise.
  static CollectSettings ReadCollectSettings(std::string_view text);

  ~PalvoDcs() override;

  // Whole milliseconds from 1970-01-01 00:00 UTC to now (UTC).
  static int64_t CurrentTimestamp();

  // Reads the settings resource (throws System::Exception "VazizUDISettings not found." or "Read
  // VazizUDISettings got error: ..."), opens the event store, sends the install event for a new device id and
  // starts the repeating store upload.
  void StartSDK(const std::optional<std::string>& deviceId);
  void StopSDK();

  void SetCommonEventParams(int32_t gameId, const std::optional<std::string>& channel,
                            const std::optional<std::string>& appVersion, const std::optional<std::string>& udid);
  // A null value fails with NullReferenceException and sets nothing.
  void SetEventParam(const std::optional<std::string>& key, const System::Any& value);
  void SetEventParamIDFA(const std::optional<std::string>& idfa);
  void SetEventParamAndroidId(const std::optional<std::string>& androidId);
  void SetEventUserInfo(int64_t actorId, int32_t serverId);

  void SendInstallEvent();
  void SendPurchaseEvent(const std::optional<std::string>& productId, const std::optional<std::string>& productName,
                         const std::optional<std::string>& currency, float amount);
  void SendEvent(const std::optional<std::string>& eventName, const std::optional<std::string>& ext1,
                 const std::optional<std::string>& ext2, const std::optional<std::string>& ext3);
  void SendCategoryEvent(const std::optional<std::string>& category, const std::optional<std::string>& eventName,
                         const System::Any& value, const std::optional<std::string>& ext1,
                         const std::optional<std::string>& ext2, const std::optional<std::string>& ext3);

  // The repeating timer's target: starts one store upload of up to ten events, unless not started or one runs.
  void Upload();

  bool HasStarted() const { return _started; }
  bool IsUploading() const { return *_uploading; }
  const System::Ref<VazizUDI::Settings>& settings() const { return _settings; }
  void set_settings(System::Ref<VazizUDI::Settings> value) { _settings = std::move(value); }

  // The posting routine: sends the events, retrying a failed post after HttpRequestRetryDelaySeconds until it
  // was sent HttpRequestMaxRetries times (at least once), then reports the last attempt's outcome.
  HalvaneEngine::Routine PostEvents(std::vector<StoredEvent> events, PostResult result);

  // The event a Send with these parameters would post now.
  EventMap BuildEvent(const EventMap& parameters, const std::optional<std::string>& eventName,
                      const std::optional<std::string>& category) const;
  const EventMap& commonEventParams() const { return _commonEventParams; }
  // Null before StartSDK.
  const System::Ref<PalvoDcsEventStore>& eventStore() const { return _eventStore; }

protected:
  friend class Singleton<PalvoDcs>;
  friend class HalvaneEngine::SceneObject;
  PalvoDcs();

private:
  void Send(const EventMap& parameters, const std::optional<std::string>& eventName,
            const std::optional<std::string>& category);
  HalvaneEngine::Routine UploadRoutine();

  std::string _eventCollectUrl;
  std::string _authToken;
  bool _started = false;
  // Shared with the upload routine, which clears it also when it is stopped with the component gone.
  std::shared_ptr<bool> _uploading = std::make_shared<bool>(false);
  System::Ref<VazizUDI::Settings> _settings;
  EventMap _commonEventParams;
  System::Ref<PalvoDcsEventStore> _eventStore;
};

}  // namespace VazizUDI
