// VazizUDI::PalvoDcs: start and stop, event building, the posting routine with its retries, and the store upload.
#include "app/vazizudi/PalvoDcs.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/vazizudi/ClientInfo.h"
#include "app/vazizudi/HttpRequest.h"
#include "app/vazizudi/Logger.h"
#include "app/vazizudi/Utils.h"
#include "host/util/Log.h"
#include "host/util/StringUtils.h"
#include "platform/engine/Application.h"
#include "platform/engine/PreferenceStore.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/YieldInstruction.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"

namespace VazizUDI {

namespace {

using HalvaneEngine::Application;
using HalvaneEngine::SystemInfo;

// Runs the analytics client from start to stop. StartSDK loads the endpoint and token, opens the
// event store, sends an install event when the device id has changed and schedules the repeating
// upload. Each Send method has BuildEvent merge its parameters with device facts and common
// parameters, then posts that one event. UploadRoutine instead takes batches from the head of the
// store. Both ways end in PostEvents, which checks the endpoint, sends, retries and reports the
// outcome through a callback. Common parameters are copied when an event is built, so they must be
// set before it.
constexpr int32_t kUploadBatch = 10;
constexpr const char* kPersistentPathToken = "{persistent_path}";

// Judges the text of the host alone and looks no name up: "localhost", a bracketed IPv6 literal or
// a four-part IPv4 address.
bool IsLoopbackHost(std::string host) {
  host = System::AsciiToLower(std::move(host));
  if (host == "localhost") return true;
  // The size test makes sure something stands between the brackets; "[::1]" is parsed as "::1".
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    in6_addr address{};
    return inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &address) == 1 &&
           IN6_IS_ADDR_LOOPBACK(&address);
  }
  in_addr address{};
  if (inet_pton(AF_INET, host.c_str(), &address) != 1) return false;
  return (ntohl(address.s_addr) >> 24) == 127;
}

// Whether the token may travel to this endpoint: over https, or over plain http to this device. `why` says
// what was refused, naming only the scheme and host.
bool EndpointPermitted(const std::string& url, std::string& why) {
  if (url.empty()) {
    why = "no event endpoint (the SDK has not been started)";
    return false;
  }
  std::string scheme;
  std::string rest = url;
  // Without "://" the scheme stays empty and the URL is refused at the end.
  if (size_t mark = url.find("://"); mark != std::string::npos) {
    scheme = System::AsciiToLower(url.substr(0, mark));
    rest = url.substr(mark + 3);
  }
  std::string authority = rest.substr(0, rest.find_first_of("/?#"));
  // User info must go before the port is cut off: "localhost:80@other" cut at its first colon
  // would pass for localhost, while here it leaves "other". It also keeps user info out of the
  // refusal text.
  if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  std::string host;
  if (!authority.empty() && authority.front() == '[') {
    // An IPv6 literal has colons of its own, so the host runs through the closing bracket:
    // "[::1]:8080" gives "[::1]". Without a closing bracket the whole authority is kept.
    host = authority.substr(0, authority.find(']') == std::string::npos ? authority.size() : authority.find(']') + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  if (scheme == "https" && !host.empty()) return true;
  if (scheme == "http" && IsLoopbackHost(host)) return true;
  why = "refused to send events to " + scheme + "://" + host +
        ": only https, or plain http to a loopback address, may carry the token";
  return false;
}

// What the debug line shows of a batch: how many events and their names, never their fields, which carry the
// device and advertising identifiers.
std::string BatchSummary(const std::vector<StoredEvent>& events) {
  std::string out = std::to_string(events.size()) + (events.size() == 1 ? " event" : " events");
  bool first = true;
  for (const StoredEvent& event : events) {
    out += first ? ": " : ", ";
    first = false;
    // A null entry and an event without a name both show as null, as in "2 events: purchase,
    // null".
    const System::Any* name = event ? event->Find("eventName") : nullptr;
    out += name && !name->IsNull() ? name->ToString() : std::string("null");
  }
  return out;
}

// Shared by single events and failed store uploads. A status of 0, meaning no response, falls into
// the last case with the other failures.
void LogPostOutcome(bool succeeded, int32_t status) {
  if (succeeded) {
    Logger::LogDebug("Event upload successful.");
  } else if (status == 400) {
    Logger::LogWarning("Collect rejected events, possible corruption.");
  } else {
    Logger::LogWarning("Event upload failed - try again later.");
  }
}

// Missing text becomes a null value, so the key still goes out, with null.
System::Any Text(const std::optional<std::string>& text) { return text ? System::Any(*text) : System::Any(); }

}  // namespace

PalvoDcs::PalvoDcs() : _settings(System::MakeRef<VazizUDI::Settings>()) {
  _settings->set_DebugMode(true);
  _settings->HttpRequestMaxRetries = 5;
  _settings->BackgroundEventUploadRepeatRateSeconds = 5;
  // StartSDK and StopSDK refer to the upload by this name, so the three strings must stay the
  // same.
  RegisterMethod("Upload", [this] { Upload(); });
}

PalvoDcs::~PalvoDcs() = default;

// Milliseconds since the Unix epoch by the wall clock, which may jump when the device's time is
// changed.
int64_t PalvoDcs::CurrentTimestamp() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void PalvoDcs::StartSDK(const std::optional<std::string>& deviceId) {
  Logger::LogDebug("start PalvoDcs SDK...");
  System::Ref<HalvaneEngine::TextAsset> resource = HalvaneEngine::Resources::LoadTextAsset(SETTINGS_RESOURCE);
  if (!resource) throw System::Exception("VazizUDISettings not found.");
  // Reading throws on bad settings before any member is changed, so a failed start leaves the
  // earlier endpoint, token and started state as they were.
  CollectSettings collect = ReadCollectSettings(resource->text());
  _eventCollectUrl = std::move(collect.eventCollectUrl);
  _authToken = std::move(collect.authToken);
  _started = true;

  std::optional<std::string> folder;
  if (_settings->UseEventStore) {
    std::string path = VazizUDI::Settings::EVENT_STORAGE_PATH;
    // The storage path must contain the token: otherwise find returns npos and replace throws
    // std::out_of_range.
    path.replace(path.find(kPersistentPathToken), std::char_traits<char>::length(kPersistentPathToken),
                 Application::persistentDataPath());
    if (Utils::IsDirectoryWritable(path)) {
      folder = std::move(path);
    } else {
      Logger::LogWarning("Event store path unwritable, event caching disabled.");
      // This changes the settings themselves, so a later StartSDK skips the store as well unless
      // the option is turned on again.
      _settings->UseEventStore = false;
    }
  }
  // The store is made in either case; an empty folder tells it that there is nowhere to write.
  _eventStore = System::MakeRef<PalvoDcsEventStore>(folder);

  std::string id = deviceId ? *deviceId : SystemInfo::deviceUniqueIdentifier().value_or(std::string());
  // On a first run the saved value reads as "", so any non-empty id is saved and an install event
  // sent; the next start with the same id sends none. A device without an id compares "" with ""
  // and sends none either.
  if (HalvaneEngine::PreferenceStore::GetString(PF_KEY_DEVICE_ID, "") != id) {
    HalvaneEngine::PreferenceStore::SetString(PF_KEY_DEVICE_ID, id);
    try {
      HalvaneEngine::PreferenceStore::Save();
    } catch (const System::Exception& e) {
      // The id stays set in memory and is saved at quit; the install event still goes out.
      Logger::LogError("Saving the device id failed: " + e.Message());
    }
    Logger::LogDebug("send new install event...");
    // The event is built during this call, so common parameters have to be set before StartSDK to
    // be part of it.
    SendInstallEvent();
  }

  if (_settings->BackgroundEventUpload) {
    InvokeRepeating("Upload", static_cast<float>(_settings->BackgroundEventUploadStartDelaySeconds),
                    static_cast<float>(_settings->BackgroundEventUploadRepeatRateSeconds));
  }
}

void PalvoDcs::StopSDK() {
  if (!_started) {
    Logger::LogDebug("PalvoDcs SDK not running");
    return;
  }
  Logger::LogInfo("Stopping PalvoDcs SDK");
  // Cancels the repeating call only; a posting routine that is already running is not stopped
  // here.
  CancelInvoke("Upload");
  _started = false;
}

void PalvoDcs::SetCommonEventParams(int32_t gameId, const std::optional<std::string>& channel,
                                    const std::optional<std::string>& appVersion,
                                    const std::optional<std::string>& udid) {
  _commonEventParams.Set("gameId", gameId);
  // Both ids go back to 0, so SetEventUserInfo has to be called after this method, not before it.
  _commonEventParams.Set("actorId", int32_t{0});
  _commonEventParams.Set("serverId", int32_t{0});
  _commonEventParams.Set("channel", Text(channel));
  _commonEventParams.Set("appVersion", Text(appVersion));
  _commonEventParams.Set("udid", Text(udid));
}

void PalvoDcs::SetEventParam(const std::optional<std::string>& key, const System::Any& value) {
  // The value is tested before the key, so when both are null this is the error raised.
  if (value.IsNull()) System::detail::ThrowNullReference();
  if (!key) throw System::ArgumentNullException("Value cannot be null.", "key");
  Quick::Log::Debug(*key, " value is ====================>", value.GetType()->FullName());
  _commonEventParams.Set(*key, value);
}

void PalvoDcs::SetEventParamIDFA(const std::optional<std::string>& idfa) { _commonEventParams.Set("idfa", Text(idfa)); }

void PalvoDcs::SetEventParamAndroidId(const std::optional<std::string>& androidId) {
  _commonEventParams.Set("adid", Text(androidId));
}

void PalvoDcs::SetEventUserInfo(int64_t actorId, int32_t serverId) {
  _commonEventParams.Set("actorId", actorId);
  _commonEventParams.Set("serverId", serverId);
}

void PalvoDcs::SendInstallEvent() { Send(EventMap(), "install", EVENT_CATEGORY_INSTALL); }

void PalvoDcs::SendPurchaseEvent(const std::optional<std::string>& productId,
                                 const std::optional<std::string>& productName,
                                 const std::optional<std::string>& currency, float amount) {
  EventMap parameters;
  parameters.Set("currency", Text(currency));
  // Kept as a float so that the writer sends a JSON number; a double would go out as quoted text.
  parameters.Set("revenue", amount);
  parameters.Set("ext1", Text(productId));
  parameters.Set("ext2", Text(productName));
  Send(parameters, "purchase", EVENT_CATEGORY_PURCHASE);
}

void PalvoDcs::SendEvent(const std::optional<std::string>& eventName, const std::optional<std::string>& ext1,
                         const std::optional<std::string>& ext2, const std::optional<std::string>& ext3) {
  EventMap parameters;
  parameters.Set("ext1", Text(ext1));
  parameters.Set("ext2", Text(ext2));
  parameters.Set("ext3", Text(ext3));
  Send(parameters, eventName, EVENT_CATEGORY_DESIGN);
}

void PalvoDcs::SendCategoryEvent(const std::optional<std::string>& category,
                                 const std::optional<std::string>& eventName, const System::Any& value,
                                 const std::optional<std::string>& ext1, const std::optional<std::string>& ext2,
                                 const std::optional<std::string>& ext3) {
  EventMap parameters;
  parameters.Set("ext1", Text(ext1));
  parameters.Set("ext2", Text(ext2));
  parameters.Set("ext3", Text(ext3));
  // The kind the caller passes decides the form sent: an int32 or a float goes as a number, a
  // double as a string.
  parameters.Set("value", value);
  Send(parameters, eventName, category);
}

EventMap PalvoDcs::BuildEvent(const EventMap& parameters, const std::optional<std::string>& eventName,
                              const std::optional<std::string>& category) const {
  // Later layers win: the caller's parameters come first, then the name, category and device
  // facts, and last the common parameters. A common "platform" therefore replaces the one from
  // ClientInfo, while keeping its position in the event.
  EventMap event = parameters;
  event.Set("eventName", Text(eventName));
  event.Set("eventCategory", Text(category));
  event.Set("platform", Text(ClientInfo::Platform()));
  event.Set("deviceBrand", Text(ClientInfo::DeviceName()));
  event.Set("deviceModel", Text(ClientInfo::DeviceModel()));
  // The space is written even when a part is missing, so an unknown version leaves "ANDROID " with
  // a trailing space.
  event.Set("osVersion", ClientInfo::OperatingSystem().value_or(std::string()) + " " +
                             ClientInfo::OperatingSystemVersion().value_or(std::string()));
  event.Set("language", Text(ClientInfo::LanguageCode()));
  event.Set("clientTime", CurrentTimestamp());
  event.Set("clientTz", Text(ClientInfo::TimezoneOffset()));
  // The memory size is divided by 1024 as a float, so 6144 gives 6 and 1536 gives 1.5.
  const float gigabytes = static_cast<float>(SystemInfo::systemMemorySize()) / 1024.0f;
  event.Set("ram", Quick::StringUtils::FormatNumberThousands(static_cast<double>(gigabytes), 2) + "G");
  event.Set("wifi", Application::internetReachability() ==
                        HalvaneEngine::NetworkReachability::ReachableViaLocalAreaNetwork);
  for (const auto& [key, value] : _commonEventParams.entries()) event.Set(key, value);
  return event;
}

// The event is built now rather than when the routine runs, so its time and common parameters are
// those of the call, even if posting takes several tries.
void PalvoDcs::Send(const EventMap& parameters, const std::optional<std::string>& eventName,
                    const std::optional<std::string>& category) {
  std::vector<StoredEvent> batch;
  batch.emplace_back(BuildEvent(parameters, eventName, category));
  StartCoroutine(PostEvents(std::move(batch), &LogPostOutcome));
}

HalvaneEngine::Routine PalvoDcs::PostEvents(std::vector<StoredEvent> events, PostResult result) {
  std::string json = EventJson::Write(events);
  Logger::LogDebug("bulkEvent: " + BatchSummary(events));

  int32_t attempts = 0;
  bool succeeded = false;
  int32_t status = 0;
  std::string refusal;
  // Checked before a request exists, so a refused endpoint never gets one carrying the token. The
  // callback still hears of the failure, with status 0, and nothing is retried.
  if (!EndpointPermitted(_eventCollectUrl, refusal)) {
    Logger::LogError("Error posting events: " + refusal);
    if (result) result(false, 0);
    co_return;
  }

  auto request = System::MakeRef<HttpRequest>(_eventCollectUrl);
  request->HTTPMethod = HTTPMethodType::POST;
  request->HTTPBody = std::move(json);
  // Replaces the time-out the constructor looked up through the shared instance with this client's
  // own.
  request->TimeoutSeconds = _settings->HttpRequestCollectTimeoutSeconds;
  request->setHeader("Authorization", _authToken);
  request->setHeader("Content-Type", "application/json");

  for (;;) {
    // The handler writes to status and succeeded by reference; both live in this coroutine's
    // frame, which stays suspended while the inner routine runs.
    co_yield Network::SendRequest(
        request, [&](int32_t code, const std::optional<std::string>& text, const std::optional<std::string>& error) {
          status = code;
          // Redirect codes count as success: 302 passes, 404 fails, and so does 0 for no response.
          succeeded = code >= 1 && code <= 399;
          if (!succeeded) {
            std::string line = "Error posting events: " + error.value_or(std::string());
            if (text) line += " " + *text;
            Logger::LogError(line);
          }
        });
    if (succeeded) break;
    ++attempts;
    // The limit counts sends, not repeats: with 5 there are at most five sends and four waits
    // between them, and with 0 there is still one send.
    if (attempts >= _settings->HttpRequestMaxRetries) break;
    co_yield System::Any(System::MakeRef<HalvaneEngine::WaitForSeconds>(_settings->HttpRequestRetryDelaySeconds));
  }
  // Called once, after the last try, with the status of that try.
  if (result) result(succeeded, status);
}

void PalvoDcs::Upload() {
  if (!_started) {
    Logger::LogError("You must first start the SDK via the StartSDK method.");
    return;
  }
  // One upload at a time: a second routine could read the same head events before the first has
  // removed them, and post them twice.
  if (*_uploading) {
    Logger::LogWarning("Event upload already in progress, try again later.");
    return;
  }
  StartCoroutine(UploadRoutine());
}

HalvaneEngine::Routine PalvoDcs::UploadRoutine() {
  // Clears the flag however the routine ends: early return, exception or a destroyed frame.
  // Sharing ownership of the flag keeps it valid even if the client is destroyed before the frame.
  struct ClearOnEnd {
    std::shared_ptr<bool> flag;
    ~ClearOnEnd() { *flag = false; }
  };
  *_uploading = true;
  ClearOnEnd clear{_uploading};

  std::vector<StoredEvent> events;
  if (_eventStore) events = _eventStore->GetHeadEvents(kUploadBatch);
  // With no store or nothing in it the routine ends without a request, and the next repeat tries
  // again.
  if (events.empty()) co_return;

  Logger::LogDebug("Starting event upload.");
  // Exactly the events posted leave the store, however many there were.
  const auto taken = static_cast<int32_t>(events.size());
  co_yield PostEvents(std::move(events), [this, taken](bool succeeded, int32_t status) {
    if (succeeded) {
      Logger::LogDebug("Event upload successful.");
      // Events are removed only once the collector has accepted them; after a failure they stay at
      // the head for a later upload.
      if (_eventStore) _eventStore->RemoveHeadEvents(taken);
    } else {
      LogPostOutcome(false, status);
    }
  });
}

}  // namespace VazizUDI
