// IosNative: stubs that only count.
#include "platform/services/IosNative.h"

#include <mutex>

namespace Platform::Services {
namespace {

// Each bridge stub ignores its arguments, adds its own name to one process-wide list and returns
// an empty string or false where a value is due; callbacks are neither kept nor called. The list
// and its mutex are created on first use and never deleted, so calls made during static
// destruction still find them.
std::mutex& Mutex() {
  static std::mutex* m = new std::mutex();
  return *m;
}
std::vector<std::string>& Log() {
  static auto* calls = new std::vector<std::string>();
  return *calls;
}
void Note(const char* name) {
  std::lock_guard lock(Mutex());
  Log().emplace_back(name);
}

}  // namespace

void IosNative::initPalvoIos(MessageCallback, ResumeCallback) { Note("initPalvoIos"); }
void IosNative::sendPalvoIosMessage(const std::string&, const std::string&) { Note("sendPalvoIosMessage"); }
std::string IosNative::checkAndClearResumeData() {
  Note("checkAndClearResumeData");
  return {};
}
void IosNative::exitApplication() { Note("exitApplication"); }
std::string IosNative::idfa() {
  Note("idfa");
  return {};
}
bool IosNative::checkCameraPermission() {
  Note("checkCameraPermission");
  return false;
}
void IosNative::showAlert(const std::string&, const std::string&, const std::string&, const std::string&,
                          AlertCallback) {
  Note("showAlert");
}
void IosNative::requestReview() { Note("requestReview"); }

std::vector<std::string> IosNative::Calls() {
  std::lock_guard lock(Mutex());
  // Copied while the lock is held, so later stub calls do not change the caller's list.
  return Log();
}
void IosNative::Reset() {
  std::lock_guard lock(Mutex());
  Log().clear();
}

}  // namespace Platform::Services
