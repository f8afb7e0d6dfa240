// The customer-support facade and component over the SDK stand-in.
#include "app/TovaMerle.h"

#include <cctype>

#include "app/Utils.h"
#include "host/handles/JsFunction.h"
#include "marshal/Marshal.h"
#include "host/util/Log.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextAsset.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "platform/system/JsonDepth.h"

namespace Quick {
namespace {

using Platform::Services::SupportSdk;

// Links the game's scripts to the support SDK. Init stores the parsed config and adds the
// component, whose Awake installs the SDK and whose Start registers it for events and asks for the
// unread count. Counts come back through OnSupportSdkCallback, run along the shared chain to
// ReceiveCount, and end in set_count, which stores the text and tells the script function. Click
// later picks the screen from that stored count. The config, chain, count, script function and
// metadata are process-wide and outlive a component.
TovaMerleScript* instance = nullptr;
// Like the other slots below, the value is created on first use and deliberately not deleted, so
// it is usable whatever the order of static construction and destruction.
std::optional<nlohmann::ordered_json>& InstallConfigSlot() {
  static auto* config = new std::optional<nlohmann::ordered_json>();
  return *config;
}

std::vector<TovaMerleScript::CountCallback>& CountChain() {
  static auto* chain = new std::vector<TovaMerleScript::CountCallback>();
  return *chain;
}

std::string& CountSlot() {
  static auto* count = new std::string("0");
  return *count;
}
System::Ref<JsFunction>& CountCallbackSlot() {
  static auto* fn = new System::Ref<JsFunction>();
  return *fn;
}
std::optional<nlohmann::ordered_json>& MetaDataSlot() {
  static auto* meta = new std::optional<nlohmann::ordered_json>();
  return *meta;
}

// The depth check comes first, so text nested too deeply is refused before a tree is built from
// it. Malformed text and valid JSON of another shape, such as [1], both give none.
std::optional<nlohmann::ordered_json> ParseObject(const std::string& text) {
  System::CheckJsonDepth(text, "The message");
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// From the packaged settings, never from code; none when the resource is missing.
std::optional<TovaMerleScript::InstallValues> PackagedInstallValues() {
  System::Ref<HalvaneEngine::TextAsset> asset =
      HalvaneEngine::Resources::LoadTextAsset(TovaMerleScript::kSettingsResource);
  if (!asset) return std::nullopt;
  return TovaMerleScript::ReadInstallValues(asset->text());
}

}  // namespace

// ---- TovaMerleScript ----

TovaMerleScript::~TovaMerleScript() {
  // Another component may have installed itself since; its pointer must survive the end of this
  // one.
  if (instance == this) instance = nullptr;
  // OnDestroy does the same; repeating it here means the SDK holds no pointer to a freed receiver
  // even when OnDestroy did not run.
  SupportSdk::Instance().UnregisterDelegates(this);
}

TovaMerleScript* TovaMerleScript::Instance() { return instance; }

// Text that is no object empties the slot, so a config from an earlier call does not linger and
// the next Awake gives up.
void TovaMerleScript::SetInstallConfig(const std::string& json) { InstallConfigSlot() = ParseObject(json); }

std::optional<TovaMerleScript::InstallValues> TovaMerleScript::ReadInstallValues(const std::string& settingsText) {
  auto j = ParseObject(settingsText);
  if (!j) return std::nullopt;
  // A missing key, a value that is not a string and an empty string all count as absent, and one
  // absent value rejects the whole set.
  auto text = [&](const char* key) -> std::optional<std::string> {
    auto it = j->find(key);
    if (it == j->end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
    return it->get<std::string>();
  };
  auto key = text("apiKey"), domain = text("domain"), platformId = text("platformId");
  if (!key || !domain || !platformId) return std::nullopt;
  return InstallValues{*key, *domain, *platformId};
}

// Both checks come before the instance and _support are set. A component that gives up therefore
// leaves an earlier instance in place and its own _support null, which Start tests.
void TovaMerleScript::Awake() {
  if (!InstallConfigSlot()) {
    Log::Error("Init TovaMerle failed! Install config not found.");
    Destroy(this);
    return;
  }
  std::optional<InstallValues> values = PackagedInstallValues();
  if (!values) {
    Log::Error("Init TovaMerle failed! Install settings not found.");
    Destroy(this);
    return;
  }
  instance = this;
  _support = &SupportSdk::Instance();
  _support->Install(values->apiKey, values->domain, values->platformId, *InstallConfigSlot());
}

void TovaMerleScript::Start() {
  if (!_support) return;
  // Registering comes before the request, so that the answer finds a receiver.
  _support->RegisterDelegates(this);
  _support->RequestUnreadMessagesCount(true);
}

void TovaMerleScript::OnDestroy() {
  if (instance == this) instance = nullptr;
  SupportSdk::Instance().UnregisterDelegates(this);
}

void TovaMerleScript::Login(const std::string& userId, const std::string& name) {
  // The user is kept in the component, and the SDK is given that stored copy.
  _user = Platform::Services::SupportUser{userId, "", name};
  _support->Login(_user);
}

void TovaMerleScript::ShowFAQs() {
  HalvaneEngine::Debug::Log("Show FAQs clicked !!");
  _support->ShowFAQs(std::nullopt);
}

void TovaMerleScript::ShowConversation() {
  HalvaneEngine::Debug::Log("Show Conversation clicked !!");
  _support->ShowConversation(getApiConfig());
}

void TovaMerleScript::ShowFAQSection(int32_t sectionPublishId) {
  HalvaneEngine::Debug::Log("onShowFAQSectionClick: " + std::to_string(sectionPublishId));
  _support->ShowFAQSection(std::to_string(sectionPublishId), std::nullopt);
}

void TovaMerleScript::ShowSingleFAQ(const std::string& faqId) {
  HalvaneEngine::Debug::Log("onShowFAQClick: " + faqId);
  _support->ShowSingleFAQ(faqId, std::nullopt);
}

// The ordered JSON type keeps the keys in the order they are assigned here; a plain json object
// would sort them.
nlohmann::ordered_json TovaMerleScript::getApiConfig() {
  nlohmann::ordered_json o;
  o["enableContactUs"] = "after_viewing_faqs";
  o["gotoConversationAfterContactUs"] = "no";
  o["requireEmail"] = "no";
  o["hideNameAndEmail"] = "no";
  o["enableFullPrivacy"] = "no";
  o["showSearchOnNewConversation"] = "no";
  o["showConversationResolutionQuestion"] = "yes";
  o["enableTypingIndicator"] = "yes";
  o["showConversationInfoScreen"] = "yes";
  return o;
}

void TovaMerleScript::AddUnreadMessageCountCallBack(CountCallback callback) {
  CountChain().push_back(std::move(callback));
}

void TovaMerleScript::CountReceived(const std::string& count) {
  // Walks a copy, because a callback may add to the chain and so move its storage. One added
  // during the walk is first called with the next count.
  auto callbacks = CountChain();
  for (auto& cb : callbacks)
    if (cb) cb(count);
}

// Dispatches on the event's name and returns false only for a name not listed here. The three
// count events differ in their log line but share CountReceived; several others are only logged.
bool TovaMerleScript::OnSupportSdkCallback(std::string_view name, const std::string& text) {
  using HalvaneEngine::Debug;
  if (name == "tovamerleSessionBegan") {
    Debug::Log("[TovaMerleScript] Tovamerle Support Session Began ***");
  } else if (name == "tovamerleSessionEnded") {
    Debug::Log("[TovaMerleScript] Tovamerle Support Session ended ***");
    // The copy keeps the running callback alive if it sets a new one on this component.
    if (auto cb = _tovamerleSessionEndedCallBack) cb();
  } else if (name == "didReceiveNotificationCount") {
    Debug::Log("Notification async count : " + text);
    CountReceived(text);
  } else if (name == "didReceiveInAppNotificationCount") {
    Debug::Log("In-app Notification count : " + text);
    CountReceived(text);
  } else if (name == "didReceiveUnreadMessagesCount") {
    Debug::Log("Tovamerle Unread message count : " + text);
    CountReceived(text);
  } else if (name == "alertToRateAppAction") {
    Debug::Log("User action on alert :" + text);
  } else if (name == "conversationEnded") {
    Debug::Log("Tovamerle conversation ended.");
  } else if (name == "didCheckIfConversationActive") {
    Debug::Log("Tovamerle conversation active status : " + text);
  } else if (name == "newConversationStarted") {
    Debug::Log("Tovamerle conversation started.");
  } else if (name == "userRepliedToConversation") {
    Debug::Log("Tovamerle user replied to conversation.");
  } else if (name == "displayAttachmentFile") {
    Debug::Log((System::AsciiStartsWithIgnoreCase(text, "content://") ? "Tovamerle downloaded attachment with Uri : "
                                                       : "Tovamerle downloaded attachment with filePath : ") +
               text);
  } else if (name == "userCompletedCustomerSatisfactionSurvey") {
    System::CheckJsonDepth(text, "The survey information");
    // Unlike ParseObject, this parse throws on malformed text, and valid JSON that is no object
    // raises the cast exception below.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
    if (!j.is_object()) throw System::InvalidCastException("Specified cast is not valid.");
    Debug::Log("Customer satisfaction information : " + j.dump());
  } else if (name == "authenticationFailed") {
    auto user = SupportSdk::DecodeUser(text);
    auto reason = SupportSdk::DecodeAuthenticationFailureReason(text);
    Debug::Log("Authentication failed : " + user.identifier + " , Reason : " + reason);
  } else if (name == "userClickOnAction") {
    auto [type, data] = SupportSdk::DecodeAction(text);
    Debug::Log("User clicked on action: Type: " + type + ", Data: " + data);
  } else {
    return false;
  }
  return true;
}

// Only forgets the pointer; the component itself is not destroyed and stays registered with the
// SDK.
void TovaMerleScript::ResetStatics() {
  instance = nullptr;
  CountChain().clear();
  InstallConfigSlot().reset();
}

// ---- TovaMerleUtils ----

TovaMerleScript& TovaMerleUtils::Script() {
  TovaMerleScript* script = TovaMerleScript::Instance();
  if (!script) throw System::NullReferenceException();
  return *script;
}

void TovaMerleUtils::Init(const std::string& language, const std::string& config) {
  Log::Debug("TovaMerle Init language:", language);
  Log::Debug("TovaMerle Init config:", config);
  // Must come before AddComponent, because Awake reads the config slot.
  TovaMerleScript::SetInstallConfig(config);
  System::Ref<HalvaneEngine::SceneObject> host = HalvaneEngine::SceneObject::Find("TovaMerle");
  if (!host) throw System::NullReferenceException();
  host->AddComponent<TovaMerleScript>();
  // Relies on Awake having run within AddComponent. If Awake gave up and no earlier component is
  // installed, this throws before the callback and language are set.
  TovaMerleScript& script = Script();
  script.AddUnreadMessageCountCallBack(&TovaMerleUtils::ReceiveCount);
  script.SetLanguage(language);
}

void TovaMerleUtils::Login(const std::string& userId, const std::string& name) { Script().Login(userId, name); }

const std::string& TovaMerleUtils::count() { return CountSlot(); }

void TovaMerleUtils::set_count(const std::string& value) {
  // Stored before the call, so a script function that reads count() sees the new value. The local
  // reference below keeps the function alive if the call replaces the slot.
  CountSlot() = value;
  System::Ref<JsFunction> fn = CountCallbackSlot();
  if (fn) fn->Call(value);
}

void TovaMerleUtils::Click() {
  Log::Debug("TovaMerle Click count:", CountSlot());
  // A count of "0" opens the FAQs. With "3" the count is first set back to "0", which also
  // notifies the script function, and then the conversation opens.
  if (Utils::CheckInt(System::Any(CountSlot())) < 1) {
    ShowFAQs();
  } else {
    set_count("0");
    ShowConversation();
  }
}

void TovaMerleUtils::ShowFAQs() { Script().ShowFAQs(); }
void TovaMerleUtils::ShowConversation() { Script().ShowConversation(); }
void TovaMerleUtils::ShowFAQSectionClick(int32_t sectionPublishId) { Script().ShowFAQSection(sectionPublishId); }

void TovaMerleUtils::UpdateMetaData(const std::string& metadataJson) {
  Log::Debug("Update TovaMerle metadata:", metadataJson);
  // Fetched first, so that without a component the call throws and leaves the stored metadata
  // unchanged.
  TovaMerleScript& script = Script();
  // Replaces the whole store. Text that is no object clears it, and the SDK is then handed none.
  MetaDataSlot() = ParseObject(metadataJson);
  script.UpdateMetaData(MetaDataSlot());
}

void TovaMerleUtils::AddMetaData(const std::string& key, const std::string& data) {
  TovaMerleScript& script = Script();
  // For "support-tags" the data "vip" becomes ["vip"]; under another key it stays the plain text
  // "vip".
  nlohmann::ordered_json value = key == "support-tags" ? nlohmann::ordered_json::array({data}) : nlohmann::ordered_json(data);
  if (!MetaDataSlot()) MetaDataSlot() = nlohmann::ordered_json::object();
  (*MetaDataSlot())[key] = std::move(value);
  // Sends the whole merged set, not just the new entry; a key that was already there has had its
  // value replaced.
  script.UpdateMetaData(MetaDataSlot());
}

void TovaMerleUtils::SetDidReceiveUnreadMessageCountCallBack(const System::Ref<JsFunction>& func) {
  CountCallbackSlot() = func;
}

void TovaMerleUtils::SetTovamerleSessionEndedCallBack(const System::Ref<JsFunction>& callback) {
  // The lambda holds its own reference, so the script function lives as long as the component
  // keeps the callback. A null function gives a callback that does nothing.
  Script().SetSessionEndedCallBack([callback] {
    if (callback) callback->Call();
  });
}

void TovaMerleUtils::RegisterDeviceToken(const std::string& token) { Script().RegisterDeviceToken(token); }
void TovaMerleUtils::HandlePushNotification(const nlohmann::ordered_json& payload) { Script().HandlePushNotification(payload); }

void TovaMerleUtils::ReceiveCount(const std::string& count) { set_count(count); }

const std::optional<nlohmann::ordered_json>& TovaMerleUtils::metaData() { return MetaDataSlot(); }

void TovaMerleUtils::ResetStatics() {
  // Written directly and not through set_count, so the script function is not called during a
  // reset.
  CountSlot() = "0";
  CountCallbackSlot() = nullptr;
  MetaDataSlot().reset();
}

}  // namespace Quick
