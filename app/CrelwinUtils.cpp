// CrelwinUtils: the user-info map and the calls into the reporting service.
#include "app/CrelwinUtils.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "app/CrelwinService.h"
#include "host/util/Log.h"
#include "host/quickjs/QuickJs.h"
#include "platform/system/JsonDepth.h"

namespace Quick {
namespace {

using InfoMap = std::map<std::string, std::string>;

// Replaced whole by SetUserInfo; the provider may read it from the service's thread.
std::mutex g_infoLock;
// Holds the user-info properties and passes errors and events on to CrelwinService. SetUserInfo
// publishes a fresh map and fills it from JSON; UserInfo hands out snapshots of it, both to the
// provider that SetEnabled installs for unhandled errors and to SendException for handled ones.
// The two exception senders do nothing until SetEnabled(true) has run, while events pass at any
// time. A null pointer here means that no properties were ever set, and reports then carry none,
// whereas an empty map gives them an empty set.
std::shared_ptr<InfoMap> g_exceptionInfoData;

// Whole values below 1e15 in size print without fraction or exponent, so 3.0 gives "3". The rest
// get up to 15 significant digits: 0.1 gives "0.1" and 1e15 gives "1e+15".
std::string NumberText(double value) {
  if (std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e15) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
  }
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

// Strings come out without quotes, while arrays and objects become compact JSON text. A null
// throws, which ends the loop in SetUserInfo.
std::string ValueText(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      return value.get<std::string>();
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? "True" : "False";
    case nlohmann::json::value_t::number_integer:
      return std::to_string(value.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return std::to_string(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float:
      return NumberText(value.get<double>());
    case nlohmann::json::value_t::null:
      throw System::ArgumentNullException("Value cannot be null.", "value");
    default:
      return value.dump();
  }
}

}  // namespace

void CrelwinUtils::SetEnabled(bool enabled, bool enableAttachmentsCallback) {
  CrelwinService::Start();
  CrelwinService::SetReportUnhandledExceptions(enabled, enableAttachmentsCallback);
  if (enabled) {
    // The lambda calls UserInfo when a report is made, not when it is installed, so properties set
    // after SetEnabled still reach later reports.
    CrelwinService::SetUserInfoProvider([]() -> std::optional<CrelwinService::Properties> {
      auto info = UserInfo();
      if (!info) return std::nullopt;
      return *info;
    });
  } else {
    CrelwinService::SetUserInfoProvider(nullptr);
  }
}

void CrelwinUtils::SetUserInfo(const std::string& json) {
  auto map = std::make_shared<InfoMap>();
  {
    std::lock_guard<std::mutex> lock(g_infoLock);
    g_exceptionInfoData = map;
  }
  // Members are added to the map already published, so those before a faulty one stay.
  try {
    System::CheckJsonDepth(json, "The user info");
    // With parser exceptions off, malformed text yields a discarded value. That is no object, so
    // the method returns with the new map empty and logs nothing.
    nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
    if (!parsed.is_object()) return;
    // The parsed object is sorted by key, not by place in the text. For {"c":2,"b":null,"a":1} the
    // loop stores a, throws at b and never reaches c.
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
      // Converted before the lock is taken, so readers do not wait for it.
      std::string text = ValueText(it.value());
      std::lock_guard<std::mutex> lock(g_infoLock);
      (*map)[it.key()] = std::move(text);
    }
  } catch (const System::Exception& e) {
    Log::Error("set Crelwin user info failed.", e);
  } catch (const std::exception& e) {
    Log::Error("set Crelwin user info failed.", e.what());
  }
}

std::shared_ptr<const InfoMap> CrelwinUtils::UserInfo() {
  std::lock_guard<std::mutex> lock(g_infoLock);
  if (!g_exceptionInfoData) return nullptr;
  // A copy: the provider may read while SetUserInfo adds members.
  return std::make_shared<const InfoMap>(*g_exceptionInfoData);
}

void CrelwinUtils::SendJsException(JSContext* ctx, JSValue error) {
  // SendException makes the same test; making it here as well spares building an exception that
  // would be dropped.
  if (!CrelwinService::IsReportingUnhandledExceptions()) return;
  SendException(JsException(ctx, error));
}

void CrelwinUtils::SendException(const System::Exception& exception) {
  if (!CrelwinService::IsReportingUnhandledExceptions()) return;
  auto info = UserInfo();
  CrelwinService::TrackError({exception.TypeName(), exception.Message(), true,
                              info ? std::optional<CrelwinService::Properties>(*info) : std::nullopt, 0});
}

void CrelwinUtils::SendEvent(const std::string& eventName) { CrelwinService::TrackEvent(eventName); }

// Drops the map alone. The service keeps its switches, provider and records until its own Reset.
void CrelwinUtils::Reset() {
  std::lock_guard<std::mutex> lock(g_infoLock);
  g_exceptionInfoData.reset();
}

}  // namespace Quick
