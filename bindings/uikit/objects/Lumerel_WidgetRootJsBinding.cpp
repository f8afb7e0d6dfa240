// Lumerel.WidgetRoot: the root widget's windows, popups, tooltips, focus, sounds and content scale.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/uikit/WidgetRoot.h"

namespace Quick {

using namespace Lumerel;
using Text = std::optional<std::string>;

// Publishes the native WidgetRoot class to scripts, with static access to the content scale and
// the inst root, and instance members for windows, popups, tooltips, focus and sound. A script
// would usually read inst and call the methods on the object it gets. Methods with a single
// signature are bound by member pointer, and those with shorter call forms use one lambda for each
// argument count. The binding keeps no state, so changes land in the native root.
DRUNE_JS_BINDING(Lumerel_WidgetRootJsBinding, WidgetRoot);

void Lumerel_WidgetRootJsBinding::Export() {
  using R = WidgetRoot;
  ClassBuilder<WidgetRoot> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.static_property("contentScaleFactor", &R::contentScaleFactor);
  c.static_property("contentScaleLevel", &R::contentScaleLevel);
  c.static_property("inst", &R::inst);
  c.property("modalLayer", &R::modalLayer);
  c.property("hasModalWindow", &R::hasModalWindow);
  c.property("modalWaiting", &R::modalWaiting);
  c.property("touchTarget", &R::touchTarget);
  c.property("hasAnyPopup", &R::hasAnyPopup);
  // Focus is written through set_focus, so the native setter runs on each assignment from a
  // script.
  c.property("focus", &R::focus, &R::set_focus);
  // The volume is a plain data member, so a script write stores the float directly and no native
  // setter runs.
  c.property("soundVolume", [](R& r) { return r.soundVolume; }, [](R& r, float v) { r.soundVolume = v; });
  c.method("dispose", [](R& r) { r.Dispose(); });
  // A single argument is the scale itself, as a float. Two are an integer pair, so
  // setContentScaleFactor(1136, 640) reaches the x and y form, and a third argument adds the match
  // mode.
  c.method("setContentScaleFactor", [](R& r, float f) { r.SetContentScaleFactor(f); },
           [](R& r, int32_t x, int32_t y) { r.SetContentScaleFactor(x, y); },
           [](R& r, int32_t x, int32_t y, ScreenMatchMode m) { r.SetContentScaleFactor(x, y, m); });
  c.method("applyContentScaleFactor", &R::ApplyContentScaleFactor);
  c.method("showWindow", &R::ShowWindow);
  c.method("hideWindow", &R::HideWindow);
  c.method("hideWindowImmediately", [](R& r, Window* w) { r.HideWindowImmediately(w); },
           [](R& r, Window* w, bool dispose) { r.HideWindowImmediately(w, dispose); });
  c.method("bringToFront", &R::BringToFront);
  c.method("showModalWait", &R::ShowModalWait);
  c.method("closeModalWait", &R::CloseModalWait);
  c.method("closeAllExceptModals", &R::CloseAllExceptModals);
  c.method("closeAllWindows", &R::CloseAllWindows);
  c.method("getTopWindow", &R::GetTopWindow);
  c.method("displayObjectToWidget", &R::DisplayObjectToWidget);
  // A member pointer carries no default arguments, so each shorter call needs its own lambda. The
  // arguments are positional: to pass the last flag, a script must also give the target and the
  // direction. What a shorter form leaves out is settled by the native ShowPopup.
  c.method("showPopup", [](R& r, Widget* p) { r.ShowPopup(p); }, [](R& r, Widget* p, Widget* t) { r.ShowPopup(p, t); },
           [](R& r, Widget* p, Widget* t, PopupDirection d) { r.ShowPopup(p, t, d); },
           [](R& r, Widget* p, Widget* t, PopupDirection d, bool up) { r.ShowPopup(p, t, d, up); });
  c.method("getPoupPosition", &R::GetPoupPosition);
  c.method("togglePopup", [](R& r, Widget* p) { r.TogglePopup(p); },
           [](R& r, Widget* p, Widget* t) { r.TogglePopup(p, t); },
           [](R& r, Widget* p, Widget* t, PopupDirection d) { r.TogglePopup(p, t, d); },
           [](R& r, Widget* p, Widget* t, PopupDirection d, bool up) { r.TogglePopup(p, t, d, up); });
  c.method("hidePopup", [](R& r) { r.HidePopup(); }, [](R& r, Widget* p) { r.HidePopup(p); });
  // The message is a Text, so a call with no string still fits the signature and is passed on to
  // the native method.
  c.method("showTooltips", [](R& r, const Text& m) { r.ShowTooltips(m); },
           [](R& r, const Text& m, float delay) { r.ShowTooltips(m, delay); });
  c.method("showTooltipsWin", [](R& r, Widget* w) { r.ShowTooltipsWin(w); },
           [](R& r, Widget* w, float delay) { r.ShowTooltipsWin(w, delay); });
  c.method("hideTooltips", &R::HideTooltips);
  c.method("enableSound", &R::EnableSound);
  c.method("disableSound", &R::DisableSound);
  c.method("playOneShotSound", [](R& r, System::Object* clip) { r.PlayOneShotSound(clip); },
           [](R& r, System::Object* clip, float volume) { r.PlayOneShotSound(clip, volume); });
}

}  // namespace Quick
