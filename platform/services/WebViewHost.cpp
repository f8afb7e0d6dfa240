// WebViewHost: what the plug-in was asked, kept for tests.
#include "platform/services/WebViewHost.h"

namespace Platform::Services {

// Keeps what it is asked and loads no page: margins and visibility hold the latest value, while
// addresses and scripts pile up in call order. Loading raises no event; the Raise methods pass
// their text to the callbacks from the latest Init, and an unset callback is skipped.
void WebViewHost::Init(Settings settings) {
  _settings = std::move(settings);
  _initialized = true;
}

void WebViewHost::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  _margins = Margins{left, top, right, bottom};
}

void WebViewHost::SetVisibility(bool visible) { _visible = visible; }
void WebViewHost::LoadURL(const std::string& url) { _urls.push_back(url); }
void WebViewHost::EvaluateJS(const std::string& script) { _scripts.push_back(script); }

// Callbacks are copied first: one may destroy this component.
void WebViewHost::RaisePageStarted(const std::string& url) {
  // The call comes last in each Raise method, since no member may be touched after it.
  if (auto cb = _settings.started) cb(url);
}
void WebViewHost::RaisePageLoaded(const std::string& url) {
  if (auto cb = _settings.loaded) cb(url);
}
void WebViewHost::RaiseError(const std::string& text) {
  if (auto cb = _settings.errorReceived) cb(text);
}
void WebViewHost::RaiseHttpError(const std::string& text) {
  if (auto cb = _settings.httpErrorReceived) cb(text);
}
void WebViewHost::RaiseMessage(const std::string& message, const std::string& origin) {
  if (auto cb = _settings.received) cb(message, origin);
}

}  // namespace Platform::Services
