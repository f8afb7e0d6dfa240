// SupportSdk: every call recorded; the receiver reached through the test hook.
#include "platform/services/SupportSdk.h"
#include "platform/system/JsonDepth.h"

namespace Platform::Services {
namespace {

// Turns requests to the support SDK into entries of a name and a JSON argument array, kept in call
// order until Reset. Install and RegisterDelegates also set state that the accessors and
// CallReceiver read, while UnregisterDelegates leaves no entry. The Decode helpers are static and
// touch none of this.
nlohmann::ordered_json OrNull(const std::optional<nlohmann::ordered_json>& value) { return value ? *value : nlohmann::ordered_json(); }

}  // namespace

SupportSdk& SupportSdk::Instance() {
  static SupportSdk* sdk = new SupportSdk();
  return *sdk;
}

void SupportSdk::Record(std::string name, nlohmann::ordered_json args) { _calls.push_back({std::move(name), std::move(args)}); }

void SupportSdk::Install(const std::string& apiKey, const std::string& domain, const std::string& platformId,
                         const nlohmann::ordered_json& config) {
  _installed = true;
  _apiKey = apiKey;
  _domain = domain;
  _platformId = platformId;
  // The install values stay out of the record: it is what tests and logs may show.
  Record("install", nlohmann::ordered_json::array({config}));
}

void SupportSdk::RegisterDelegates(SupportSdkReceiver* receiver) {
  // The pointer is not owned, and a later registration replaces it. The receiver must unregister
  // before it is destroyed, or CallReceiver would use a dead object.
  _receiver = receiver;
  Record("registerDelegates", nlohmann::ordered_json::array());
}

void SupportSdk::UnregisterDelegates(SupportSdkReceiver* receiver) {
  // Only the current receiver is cleared: after A and then B register, a late call for A leaves B
  // in place.
  if (_receiver == receiver) _receiver = nullptr;
}

void SupportSdk::RequestUnreadMessagesCount(bool fromServer) {
  Record("requestUnreadMessagesCount", nlohmann::ordered_json::array({fromServer}));
}

void SupportSdk::SetSDKLanguage(const std::string& language) { Record("setSDKLanguage", nlohmann::ordered_json::array({language})); }

void SupportSdk::Login(const SupportUser& user) {
  Record("login", nlohmann::ordered_json::array({user.identifier, user.email, user.name}));
}

void SupportSdk::ShowFAQs(const std::optional<nlohmann::ordered_json>& options) {
  // Absent options are recorded as null, so the argument count stays the same. array() fixes the
  // type, because a plain braced list made up of two-item arrays that each start with a string
  // would become an object.
  Record("showFAQs", nlohmann::ordered_json::array({OrNull(options)}));
}

void SupportSdk::ShowFAQSection(const std::string& sectionPublishId, const std::optional<nlohmann::ordered_json>& options) {
  Record("showFAQSection", nlohmann::ordered_json::array({sectionPublishId, OrNull(options)}));
}

void SupportSdk::ShowSingleFAQ(const std::string& faqId, const std::optional<nlohmann::ordered_json>& options) {
  Record("showSingleFAQ", nlohmann::ordered_json::array({faqId, OrNull(options)}));
}

void SupportSdk::ShowConversation(const std::optional<nlohmann::ordered_json>& options) {
  Record("showConversation", nlohmann::ordered_json::array({OrNull(options)}));
}

void SupportSdk::UpdateMetaData(const std::optional<nlohmann::ordered_json>& metadata) {
  Record("updateMetaData", nlohmann::ordered_json::array({OrNull(metadata)}));
}

void SupportSdk::RegisterDeviceToken(const std::string& token) {
  Record("registerDeviceToken", nlohmann::ordered_json::array({token}));
}

void SupportSdk::HandlePushNotification(const nlohmann::ordered_json& payload) {
  Record("handlePushNotification", nlohmann::ordered_json::array({payload}));
}

SupportUser SupportSdk::DecodeUser(const std::string& json) {
  System::CheckJsonDepth(json, "The user");
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(json);
  // A missing key gives the empty string, so {"identifier":"u1"} yields an empty email and name. A
  // key that is present with a non-string value, null included, throws, as does JSON that is not
  // an object.
  return SupportUser{j.value("identifier", ""), j.value("email", ""), j.value("name", "")};
}

std::string SupportSdk::DecodeAuthenticationFailureReason(const std::string& json) {
  System::CheckJsonDepth(json, "The failure reason");
  // {} gives "UNKNOWN"; any other string is returned as it stands, without a check against known
  // reasons.
  return nlohmann::ordered_json::parse(json).value("reason", "UNKNOWN");
}

std::pair<std::string, std::string> SupportSdk::DecodeAction(const std::string& json) {
  System::CheckJsonDepth(json, "The action");
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(json);
  return {j.value("type", ""), j.value("data", "")};
}

bool SupportSdk::CallReceiver(std::string_view name, const std::string& text) {
  // Without a receiver the result is false and nothing is called; otherwise it is the receiver's
  // own answer.
  return _receiver && _receiver->OnSupportSdkCallback(name, text);
}

std::vector<SupportSdkCall> SupportSdk::CallsOf(std::string_view name) const {
  // These are copies, so they outlast Reset, unlike the reference that Calls returns.
  std::vector<SupportSdkCall> out;
  for (const auto& c : _calls)
    if (c.name == name) out.push_back(c);
  return out;
}

void SupportSdk::Reset() {
  _installed = false;
  _apiKey.clear();
  _domain.clear();
  _platformId.clear();
  // The receiver is dropped without being told and must register again to be called.
  _receiver = nullptr;
  _calls.clear();
}

}  // namespace Platform::Services
