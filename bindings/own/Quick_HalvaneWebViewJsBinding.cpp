// Quick.HalvaneWebView: the embedded web view over the game.
#include "bindings/JsBindingClass.h"

#include "app/HalvaneWebView.h"
#include "binding/ClassBuilder.h"
#include "platform/engine/SceneObject.h"
#include "platform/services/WebViewHost.h"

namespace Quick {

// Lets scripts ask whether a web view is supported, show it, reach its objects and destroy it. All
// of this is static, and the three properties are read-only, so scripts change the view through
// ShowWebView and DestroyWebView.
DRUNE_JS_BINDING(Quick_HalvaneWebViewJsBinding, HalvaneWebView);

void Quick_HalvaneWebViewJsBinding::Export() {
  using W = HalvaneWebView;
  ClassBuilder<W> c(*this, "Quick");
  c.constructors<Ctor<>>();
  c.static_property("isSupportedWebView", &W::isSupportedWebView);
  c.static_property("WebViewGameObject", &W::WebViewGameObject);
  c.static_property("webView", &W::webView);
  c.static_method("ShowWebView", &W::ShowWebView);
  c.static_method("DestroyWebView", &W::DestroyWebView);
}

}  // namespace Quick
