// SupportSdk: the recording stand-in of the customer-support SDK (FAQ screens, a support conversation, unread
// counts), with a hook that calls the registered receiver's callbacks by name.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Platform::Services {

// What the SDK calls back: each callback by its name with one text (the empty text for those without one).
class SupportSdkReceiver {
public:
  virtual ~SupportSdkReceiver() = default;
  // False when the receiver has no callback of that name.
  virtual bool OnSupportSdkCallback(std::string_view name, const std::string& text) = 0;
};

struct SupportUser {
  std::string identifier;
  std::string email;
  std::string name;
};

// One call the SDK was asked to make, in order: its name and its arguments as JSON.
struct SupportSdkCall {
  std::string name;
  nlohmann::ordered_json args;
};

// The SDK's single instance. Main thread only, as the SDK is.
class SupportSdk {
public:
  static SupportSdk& Instance();

  void Install(const std::string& apiKey, const std::string& domain, const std::string& platformId,
               const nlohmann::ordered_json& config);
  bool IsInstalled() const { return _installed; }
  void RegisterDelegates(SupportSdkReceiver* receiver);
  // Forgets a receiver that goes away (the SDK would hold a dead object otherwise).
  void UnregisterDelegates(SupportSdkReceiver* receiver);
  void RequestUnreadMessagesCount(bool fromServer);
  void SetSDKLanguage(const std::string& language);
  void Login(const SupportUser& user);
  void ShowFAQs(const std::optional<nlohmann::ordered_json>& options);
  void ShowFAQSection(const std::string& sectionPublishId, const std::optional<nlohmann::ordered_json>& options);
  void ShowSingleFAQ(const std::string& faqId, const std::optional<nlohmann::ordered_json>& options);
  void ShowConversation(const std::optional<nlohmann::ordered_json>& options);
  void UpdateMetaData(const std::optional<nlohmann::ordered_json>& metadata);
  void RegisterDeviceToken(const std::string& token);
  void HandlePushNotification(const nlohmann::ordered_json& payload);

  // The SDK's JSON helpers: a user is {"identifier", "email"}, a reason {"reason"} (its name), an action
  // {"type", "data"}. nlohmann::ordered_json::exception for text that is not such JSON.
  static SupportUser DecodeUser(const std::string& json);
  static std::string DecodeAuthenticationFailureReason(const std::string& json);
  static std::pair<std::string, std::string> DecodeAction(const std::string& json);

  // ---- For tests ----
  // The hook: the SDK calling the receiver's callback by name; false when none is registered or it has no such
  // callback.
  bool CallReceiver(std::string_view name, const std::string& text = {});
  SupportSdkReceiver* Receiver() const { return _receiver; }
  const std::vector<SupportSdkCall>& Calls() const { return _calls; }
  std::vector<SupportSdkCall> CallsOf(std::string_view name) const;
  // What Install was given (the key, domain and platform id kept, never written anywhere).
  const std::string& InstalledApiKey() const { return _apiKey; }
  const std::string& InstalledDomain() const { return _domain; }
  void Reset();

private:
  void Record(std::string name, nlohmann::ordered_json args);

  bool _installed = false;
  std::string _apiKey, _domain, _platformId;
  SupportSdkReceiver* _receiver = nullptr;
  std::vector<SupportSdkCall> _calls;
};

}  // namespace Platform::Services
