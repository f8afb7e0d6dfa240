// HalvaneWebView over the web-view plug-in stand-in.
#include "app/HalvaneWebView.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "host/util/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/services/WebViewHost.h"
#include "platform/system/Exception.h"
#include "platform/system/Uri.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "resources/UIComponents.h"
#include "platform/system/JsonDepth.h"

namespace Quick {
namespace {

using HalvaneEngine::SceneObject;
using Platform::Services::WebViewHost;
using System::Delegate;
using System::Ref;

// Keeps one web view and its six script callbacks in process-wide state that the methods below
// share. ShowWebView creates the view on first use and hands it the OnWebView handlers; these log
// each event and pass its text to the matching callback, page messages only after an origin check.
// DestroyWebView drops the view and the callbacks together, so scripts must set them again before
// the next show.
struct State {
  Ref<WebViewHost> webView;
  Ref<Delegate> onJsCall, onError, onHttpError, onStarted, onPageLoaded, onClose;
};

State& S() {
  // Allocated once and not deleted, so the references it holds are not released by static
  // destructors at exit.
  static auto* state = new State();
  return *state;
}

void CallText(const Ref<Delegate>& callback, const std::string& text) {
  if (!callback) return;
  System::Any arg(text);
  callback->Invoke(std::span<const System::Any>(&arg, 1));
}

// The origins the game's settings add; read on each message, so a package refresh takes effect.
std::vector<std::string> AllowedOrigins() {
  Ref<HalvaneEngine::TextAsset> asset = HalvaneEngine::Resources::LoadTextAsset(HalvaneWebView::kSettingsResource);
  // Without the resource no extra origin is allowed, and only the view's own origin passes.
  if (!asset) return {};
  return HalvaneWebView::ReadAllowedOrigins(asset->text());
}

}  // namespace

const char* HalvaneWebView::PageBridgeScript() {
  // Posts through the WebKit message handler where the page has one, else navigates to a
  // "halvane:" address that carries the message. The chained tests keep the lookup from throwing
  // where window.webkit is undefined.
  return "(function(){var w=window,h=w.webkit&&w.webkit.messageHandlers&&w.webkit.messageHandlers.halvaneControl;"
         "w.Halvane={call:function(msg){if(h){h.postMessage(msg);}else{w.location='halvane:'+msg;}}};})();";
}

SceneObject* HalvaneWebView::WebViewGameObject() {
  Ref<SceneObject> canvas = SceneObject::Find("WebViewCanvas");
  if (!canvas) throw System::Exception("WebViewCanvas not found.");
  // The scene object of the first image in the canvas's UI element list.
  Ref<UIComponents> components = canvas->GetComponent<UIComponents>();
  if (!components || !components->images || components->images->empty() || !(*components->images)[0])
    throw System::NullReferenceException();
  return (*components->images)[0]->sceneObject();
}

// Null before the first ShowWebView and after DestroyWebView. The pointer is borrowed from the
// shared state, so don't keep it across a destroy.
WebViewHost* HalvaneWebView::webView() { return S().webView.get(); }

bool HalvaneWebView::ShowWebView(int32_t marginLeft, int32_t marginTop, int32_t marginRight, int32_t marginBottom) {
  State& s = S();
  // Creation and wiring happen only while no view is held; later calls just set margins and
  // visibility.
  if (!s.webView) {
    SceneObject* host = WebViewGameObject();
    host->SetActive(true);
    s.webView = host->AddComponent<WebViewHost>();
    if (auto button = host->GetComponentInChildren<HalvaneEngine::UI::Button>(true)) {
      // The button outlives the view, so a view created again after a destroy would otherwise add
      // a second close listener.
      button->onClick()->RemoveAllListeners();
      button->onClick()->AddListener([] { OnCloseButton(); });
    }
    WebViewHost::Settings settings;
    settings.received = &OnWebViewJsCall;
    settings.transparent = false;
    settings.userAgent = "";
    settings.errorReceived = &OnWebViewError;
    settings.httpErrorReceived = &OnWebViewHttpError;
    settings.loaded = &OnWebViewPageLoaded;
    settings.enableWKWebView = true;
    settings.started = &OnWebViewStarted;
    s.webView->Init(std::move(settings));
  }
  // Only the top is shifted: a marginTop of 30 becomes 150.
  s.webView->SetMargins(marginLeft, marginTop + 120, marginRight, marginBottom);
  s.webView->SetVisibility(true);
  return true;
}

void HalvaneWebView::OnCloseButton() { DestroyWebView(); }

void HalvaneWebView::DestroyWebView() {
  State& s = S();
  // Taken out before the next line clears the slots, and invoked last: the handler then finds
  // webView() null, and callbacks it sets for a new view are not wiped.
  Ref<Delegate> onClose = std::move(s.onClose);
  s.onJsCall = s.onError = s.onHttpError = s.onStarted = s.onPageLoaded = s.onClose = nullptr;
  // With no view the callbacks are still cleared, but onClose is not invoked.
  if (!s.webView) return;
  // The local reference holds the view while its host is hidden and it is destroyed.
  Ref<WebViewHost> view = std::move(s.webView);
  s.webView = nullptr;
  if (SceneObject* host = view->sceneObject()) host->SetActive(false);
  HalvaneEngine::EngineObject::Destroy(view.get());
  if (onClose) onClose->Invoke({});
}

// These accessors return the slot itself, so assigning through one replaces the stored callback.
Ref<Delegate>& HalvaneWebView::OnJsCall() { return S().onJsCall; }
Ref<Delegate>& HalvaneWebView::OnError() { return S().onError; }
Ref<Delegate>& HalvaneWebView::OnHttpError() { return S().onHttpError; }
Ref<Delegate>& HalvaneWebView::OnStarted() { return S().onStarted; }
Ref<Delegate>& HalvaneWebView::OnPageLoaded() { return S().onPageLoaded; }
Ref<Delegate>& HalvaneWebView::OnClose() { return S().onClose; }

std::string HalvaneWebView::OriginOf(const std::string& url) {
  // The one URI parser reads the address, so a host is what System.Uri calls it: a backslash ends it in the
  // web's own schemes, a control byte refuses it, and a non-ASCII name compares in its ASCII form.
  try {
    System::Uri uri(url, System::UriKind::Absolute);
    if (uri.GetLeftPart(System::UriPartial::Authority).empty() || uri.Host().empty()) return {};
    return uri.GetComponents(System::UriComponents::SchemeAndServer, System::UriFormat::UriEscaped);
  } catch (const System::Exception&) {
    return {};
  }
}

std::vector<std::string> HalvaneWebView::ReadAllowedOrigins(const std::string& settingsText) {
  std::vector<std::string> out;
  // Too deep a nesting throws out of this method, while malformed text merely gives an empty list:
  // the parse below returns a discarded value, which is no object.
  System::CheckJsonDepth(settingsText, kSettingsResource);
  nlohmann::json j = nlohmann::json::parse(settingsText, nullptr, false);
  if (!j.is_object()) return out;
  auto it = j.find("allowedOrigins");
  if (it == j.end() || !it->is_array()) return out;
  for (const auto& o : *it) {
    if (!o.is_string()) continue;
    std::string origin = OriginOf(o.get<std::string>());
    if (!origin.empty()) out.push_back(origin);
  }
  return out;
}

void HalvaneWebView::OnWebViewJsCall(const std::string& message, const std::string& origin) {
  const std::string from = OriginOf(origin);
  bool allowed = false;
  // An unreadable address gives "", and two of those would compare equal, so an empty origin must
  // never reach the comparison.
  if (!from.empty()) {
    if (WebViewHost* view = webView(); view && OriginOf(view->Url()) == from) allowed = true;
    // The settings are loaded and parsed only when the view's own origin did not match.
    if (!allowed) {
      auto extra = AllowedOrigins();
      allowed = std::find(extra.begin(), extra.end(), from) != extra.end();
    }
  }
  if (!allowed) {
    Log::Warn("Web view message dropped: origin not allowed:", origin.empty() ? std::string("(none)") : origin);
    return;
  }
  Log::Debug("onJs callback:", message);
  CallText(S().onJsCall, message);
}

// Only reports; the view is neither hidden nor destroyed here.
void HalvaneWebView::OnWebViewError(const std::string& message) {
  Log::Error("OnError callback:", message);
  CallText(S().onError, message);
}

void HalvaneWebView::OnWebViewHttpError(const std::string& message) {
  Log::Error("OnHttpError callback:", message);
  CallText(S().onHttpError, message);
}

void HalvaneWebView::OnWebViewStarted(const std::string& url) {
  Log::Debug("OnWebViewStart callback:", url);
  CallText(S().onStarted, url);
}

void HalvaneWebView::OnWebViewPageLoaded(const std::string& url) {
  Log::Debug("onLoaded callback:", url);
  // Each loaded page has a fresh window object, so the bridge is evaluated on every load, ahead of
  // the script callback.
  if (WebViewHost* view = webView()) view->EvaluateJS(PageBridgeScript());
  CallText(S().onPageLoaded, url);
}

// Unlike DestroyWebView, this leaves the host object as it is and does not invoke onClose.
void HalvaneWebView::ResetStatics() {
  State& s = S();
  s.webView = nullptr;
  s.onJsCall = s.onError = s.onHttpError = s.onStarted = s.onPageLoaded = s.onClose = nullptr;
}

}  // namespace Quick
