// Lumerel.Window: windows shown in a root, their modal waits and stages.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/uikit/WidgetRoot.h"

namespace Quick {

using namespace Lumerel;

// Publishes the native Window class, covering its parts, its visibility and its modal wait. A
// script would fill in the parts, such as the content pane, and then show the window by itself or
// on a given root. Some properties run a native setter, while others write a data member directly,
// and this decides whether an assignment has effects of its own.
DRUNE_JS_BINDING(Lumerel_WindowJsBinding, Window);

void Lumerel_WindowJsBinding::Export() {
  ClassBuilder<Window> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.property("contentPane", &Window::contentPane, &Window::set_contentPane);
  c.property("frame", &Window::frame);
  c.property("closeButton", &Window::closeButton, &Window::set_closeButton);
  // Assignment replaces the Ref held in the window's data member, and no setter method runs. The
  // same holds for contentArea below.
  c.property("dragArea", [](Window& w) { return w.dragArea; }, [](Window& w, const System::Ref<Widget>& v) { w.dragArea = v; });
  c.property("contentArea", [](Window& w) { return w.contentArea; },
             [](Window& w, const System::Ref<Widget>& v) { w.contentArea = v; });
  c.property("modalWaitingPane", &Window::modalWaitingPane);
  c.property("isShowing", &Window::isShowing);
  c.property("isTop", &Window::isTop);
  c.property("modal", [](Window& w) { return w.modal; }, [](Window& w, bool v) { w.modal = v; });
  c.property("modalWaiting", &Window::modalWaiting);
  c.property("bringToFontOnClick", &Window::bringToFontOnClick);
  c.method("addUISource", &Window::AddUISource);
  c.method("show", &Window::Show);
  c.method("showOn", &Window::ShowOn);
  c.method("hide", &Window::Hide);
  c.method("hideImmediately", &Window::HideImmediately);
  c.method("centerOn", &Window::CenterOn);
  c.method("toggleStatus", &Window::ToggleStatus);
  c.method("bringToFront", &Window::BringToFront);
  c.method("showModalWait", [](Window& w, int32_t cmd) { w.ShowModalWait(cmd); }, [](Window& w) { w.ShowModalWait(); });
  // Both forms return the native result to the script, unlike showModalWait, whose lambdas return
  // nothing.
  c.method("closeModalWait", [](Window& w, int32_t cmd) { return w.CloseModalWait(cmd); },
           [](Window& w) { return w.CloseModalWait(); });
  c.method("init", &Window::Init);
  c.method("dispose", [](Window& w) { w.Dispose(); });
}

}  // namespace Quick
