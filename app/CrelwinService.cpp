// CrelwinService: the recording stand-in's state.
#include "app/CrelwinService.h"

#include <utility>

namespace Quick {
namespace {

// Keeps in memory what the reporting service was told: its switches, the user-info provider, and
// the errors and events in order of arrival. One mutex guards it all, and the public calls hold it
// for their whole body, except ReportUnhandledFromLog, which holds it just to read the flag and
// copy the provider and then records through TrackError. Errors and Events hand out copies, so a
// caller's list does not change with later reports.
struct State {
  std::mutex lock;
  bool started = false;
  bool reportUnhandled = false;
  bool attachments = false;
  CrelwinService::UserInfoProvider provider;
  std::vector<CrelwinService::ErrorReport> errors;
  std::vector<std::string> events;
};

// Built on the first call, which the language makes thread-safe for a local static, so even a call
// made during static initialisation finds it constructed.
State& S() {
  static State state;
  return state;
}

}  // namespace

void CrelwinService::Start() {
  std::lock_guard<std::mutex> lock(S().lock);
  S().started = true;
}

bool CrelwinService::IsStarted() {
  std::lock_guard<std::mutex> lock(S().lock);
  return S().started;
}

void CrelwinService::SetReportUnhandledExceptions(bool report, bool enableAttachmentsCallback) {
  std::lock_guard<std::mutex> lock(S().lock);
  S().reportUnhandled = report;
  S().attachments = enableAttachmentsCallback;
}

bool CrelwinService::IsReportingUnhandledExceptions() {
  std::lock_guard<std::mutex> lock(S().lock);
  return S().reportUnhandled;
}

bool CrelwinService::AttachmentsCallbackEnabled() {
  std::lock_guard<std::mutex> lock(S().lock);
  return S().attachments;
}

void CrelwinService::SetUserInfoProvider(UserInfoProvider provider) {
  std::lock_guard<std::mutex> lock(S().lock);
  S().provider = std::move(provider);
}

bool CrelwinService::HasUserInfoProvider() {
  std::lock_guard<std::mutex> lock(S().lock);
  return static_cast<bool>(S().provider);
}

// Tests no flag: a report is kept even before Start or while unhandled exceptions are off.
// Filtering is up to the callers.
void CrelwinService::TrackError(ErrorReport report) {
  std::lock_guard<std::mutex> lock(S().lock);
  S().errors.push_back(std::move(report));
}

void CrelwinService::TrackEvent(const std::string& name) {
  std::lock_guard<std::mutex> lock(S().lock);
  S().events.push_back(name);
}

void CrelwinService::ReportUnhandledFromLog(const std::string& message) {
  UserInfoProvider provider;
  {
    std::lock_guard<std::mutex> lock(S().lock);
    if (!S().reportUnhandled) return;
    provider = S().provider;
  }
  // The provider runs without the lock: it may be any code.
  ErrorReport report{"UnhandledException", message, false, provider ? provider() : std::nullopt, 0};
  // The lock must be free by now, because TrackError takes it again and std::mutex is not
  // recursive.
  TrackError(std::move(report));
}

std::vector<CrelwinService::ErrorReport> CrelwinService::Errors() {
  std::lock_guard<std::mutex> lock(S().lock);
  return S().errors;
}

std::vector<std::string> CrelwinService::Events() {
  std::lock_guard<std::mutex> lock(S().lock);
  return S().events;
}

void CrelwinService::Reset() {
  std::lock_guard<std::mutex> lock(S().lock);
  // The fields are cleared one by one because a State holding a mutex cannot be assigned. A new
  // field needs its own line here.
  S().started = false;
  S().reportUnhandled = false;
  S().attachments = false;
  S().provider = nullptr;
  S().errors.clear();
  S().events.clear();
}

}  // namespace Quick
