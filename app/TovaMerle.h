// TovaMerleUtils and TovaMerleScript: the scripts' facade over the customer-support SDK, and the component that
// installs the SDK and answers its callbacks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/FrameBehaviour.h"
#include "platform/services/SupportSdk.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

class JsFunction;

class TovaMerleScript : public HalvaneEngine::FrameBehaviour, public Platform::Services::SupportSdkReceiver {
  DRUNE_CLASS("Quick", TovaMerleScript, HalvaneEngine::FrameBehaviour);

public:
  using CountCallback = std::function<void(const std::string&)>;

  // The packaged text resource holding the SDK's install values, a JSON object with the texts "apiKey",
  // "domain" and "platformId" (docs/formats.md). The values are never logged.
  static constexpr const char kSettingsResource[] = "TovaMerleSettings";

  TovaMerleScript() = default;
  ~TovaMerleScript() override;

  // The component that installed the SDK last; null before (and once it is destroyed).
  static TovaMerleScript* Instance();
  // Keeps the text parsed when it is a JSON object, else none.
  static void SetInstallConfig(const std::string& json);

  struct InstallValues {
    std::string apiKey, domain, platformId;
  };
  // The install values of a settings text; none when it is no such object or a value is missing or empty, and
  // FormatException when it nests deeper than any settings text does.
  static std::optional<InstallValues> ReadInstallValues(const std::string& settingsText);

  // Each added callback is called with every unread count, in the order they were added. The chain is shared by
  // every component, so each Init adds one more link.
  static void AddUnreadMessageCountCallBack(CountCallback callback);
  void SetSessionEndedCallBack(std::function<void()> callback) { _tovamerleSessionEndedCallBack = std::move(callback); }

  Platform::Services::SupportSdk& support() const { return *_support; }
  void SetLanguage(const std::string& language) { _support->SetSDKLanguage(language); }
  void Login(const std::string& userId, const std::string& name);
  void ShowFAQs();
  void ShowConversation();
  void ShowFAQSection(int32_t sectionPublishId);
  void ShowSingleFAQ(const std::string& faqId);
  void UpdateMetaData(const std::optional<nlohmann::ordered_json>& metadata) { _support->UpdateMetaData(metadata); }
  void RegisterDeviceToken(const std::string& token) { _support->RegisterDeviceToken(token); }
  void HandlePushNotification(const nlohmann::ordered_json& payload) { _support->HandlePushNotification(payload); }

  // The conversation's options, in their fixed order.
  static nlohmann::ordered_json getApiConfig();

  bool OnSupportSdkCallback(std::string_view name, const std::string& text) override;

  static void ResetStatics();

protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

private:
  void CountReceived(const std::string& count);

  std::function<void()> _tovamerleSessionEndedCallBack;
  Platform::Services::SupportSdk* _support = nullptr;
  Platform::Services::SupportUser _user;
};

class TovaMerleUtils : public System::Object {
  DRUNE_CLASS("Quick", TovaMerleUtils, System::Object);

public:
  TovaMerleUtils() = default;

  // Needs the scene object "TovaMerle"; NullReferenceException without it, or when no component installed the SDK.
  static void Init(const std::string& language, const std::string& config);
  // The members below that reach the component raise NullReferenceException while none is installed.
  static void Login(const std::string& userId, const std::string& name);
  static const std::string& count();
  static void Click();
  static void ShowFAQs();
  static void ShowConversation();
  static void ShowFAQSectionClick(int32_t sectionPublishId);
  static void UpdateMetaData(const std::string& metadataJson);
  // "support-tags" takes the value as a one-element list.
  static void AddMetaData(const std::string& key, const std::string& data);
  static void SetDidReceiveUnreadMessageCountCallBack(const System::Ref<JsFunction>& func);
  static void SetTovamerleSessionEndedCallBack(const System::Ref<JsFunction>& callback);
  static void RegisterDeviceToken(const std::string& token);
  static void HandlePushNotification(const nlohmann::ordered_json& payload);

  static void ReceiveCount(const std::string& count);
  static const std::optional<nlohmann::ordered_json>& metaData();

  static void ResetStatics();

private:
  static void set_count(const std::string& value);
  static TovaMerleScript& Script();
};

}  // namespace Quick
