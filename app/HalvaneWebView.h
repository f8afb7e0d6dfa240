// HalvaneWebView: one embedded web view over the game, the page-to-game message bridge and the script callbacks
// of its events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/system/Delegate.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {
class SceneObject;
}
namespace Platform::Services {
class WebViewHost;
}

namespace Quick {

class HalvaneWebView : public System::Object {
  DRUNE_CLASS("Quick", HalvaneWebView, System::Object);

public:
  // The packaged text resource in which the game may list more page origins whose messages it takes: a JSON
  // object {"allowedOrigins": ["https://host", ...]} (docs/formats.md).
  static constexpr const char kSettingsResource[] = "WebViewSettings";
  // What page scripts call: window.Halvane.call(msg).
  static const char* PageBridgeScript();

  HalvaneWebView() = default;

  static bool isSupportedWebView() { return true; }
  // The scene object the web view lives on; "WebViewCanvas not found." when the scene has no "WebViewCanvas".
  static HalvaneEngine::SceneObject* WebViewGameObject();
  static Platform::Services::WebViewHost* webView();

  // Always true. The top margin leaves a 120-unit band.
  static bool ShowWebView(int32_t marginLeft, int32_t marginTop, int32_t marginRight, int32_t marginBottom);
  static void OnCloseButton();
  static void DestroyWebView();

  // The callbacks: delegates that take one text (OnClose none). Null clears.
  static System::Ref<System::Delegate>& OnJsCall();
  static System::Ref<System::Delegate>& OnError();
  static System::Ref<System::Delegate>& OnHttpError();
  static System::Ref<System::Delegate>& OnStarted();
  static System::Ref<System::Delegate>& OnPageLoaded();
  static System::Ref<System::Delegate>& OnClose();

  // The web view's events. A page message passes only from the origin of the address last loaded or one the
  // settings allow; any other is dropped with a warning naming its origin.
  static void OnWebViewJsCall(const std::string& message, const std::string& origin);
  static void OnWebViewError(const std::string& message);
  static void OnWebViewHttpError(const std::string& message);
  static void OnWebViewStarted(const std::string& url);
  static void OnWebViewPageLoaded(const std::string& url);

  // "scheme://host[:port]" of an address as System.Uri reads it: scheme and host in lower case, a non-ASCII host
  // in its punycode form, a default port left out; "" when the address is no URI or has no host.
  static std::string OriginOf(const std::string& url);
  // The origins a settings text lists, each as OriginOf reads it; none when the text is no such object, and
  // FormatException when it nests deeper than any settings text does.
  static std::vector<std::string> ReadAllowedOrigins(const std::string& settingsText);

  static void ResetStatics();
};

}  // namespace Quick
