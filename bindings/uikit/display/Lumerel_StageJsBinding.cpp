// Lumerel.Stage: the top of the display tree with its input, focus, keyboard, sounds, cursors and panel order.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>
#include <vector>

#include "binding/ClassBuilder.h"
#include "platform/uikit/Widget.h"

namespace Quick {

using namespace Lumerel;
using HalvaneEngine::Vector2;
using Text = std::optional<std::string>;

// Puts the Stage class within reach of scripts, with the shared instance and device state as
// statics and the rest as members of one stage. Input can be read through the touch members or fed
// in through setCustomInput, and focus, sound, keyboard and cursor calls go to the same native
// object. Where a native call can be made with fewer arguments, each form is registered as its own
// overload.
DRUNE_JS_BINDING(Lumerel_StageJsBinding, Stage);

void Lumerel_StageJsBinding::Export() {
  using S = Stage;
  ClassBuilder<Stage> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  // Scripts reach the shared stage here; instantiate below is the static call that goes with it.
  c.static_property("inst", &S::inst);
  c.static_property("touchScreen", &S::touchScreen);
  c.static_property("keyboardInput", &S::keyboardInput);
  c.static_property("isTouchOnUI", &S::isTouchOnUI);
  c.static_property("devicePixelRatio", &S::devicePixelRatio);
  c.static_method("instantiate", &S::Instantiate);
  // The volume is stored as given, with no limit applied at this level.
  c.property("soundVolume", [](S& s) { return s.soundVolume; }, [](S& s, float v) { s.soundVolume = v; });
  c.property("onStageResized", &S::onStageResized);
  c.property("touchTarget", &S::touchTarget);
  c.property("focus", &S::focus, &S::set_focus);
  c.property("touchPosition", [](S& s) { return s.touchPosition; });
  c.property("touchCount", &S::touchCount);
  // The keyboard is exchanged as a System::Ref<IKeyboard>, so a script can install any
  // implementation of the interface.
  c.property("keyboard", [](S& s) { return System::Ref<IKeyboard>(s.keyboard()); },
             [](S& s, const System::Ref<IKeyboard>& k) { s.set_keyboard(k); });
  c.property("activeCursor", &S::activeCursor);
  c.method("dispose", [](S& s) { s.Dispose(); });
  c.method("setFocus", &S::SetFocus);
  c.method("doKeyNavigate", &S::DoKeyNavigate);
  c.method("getTouchPosition", &S::GetTouchPosition);
  c.method("getTouchTarget", &S::GetTouchTarget);
  c.method("getAllTouch", &S::GetAllTouch);
  c.method("resetInputState", &S::ResetInputState);
  c.method("cancelClick", &S::CancelClick);
  c.method("enableSound", &S::EnableSound);
  c.method("disableSound", &S::DisableSound);
  // Without a volume scale the native call is made with the clip alone, so the default stays
  // defined in one place, on the native side.
  c.method("playOneShotSound",
           [](S& s, HalvaneEngine::AudioClip* clip, float volumeScale) { s.PlayOneShotSound(clip, volumeScale); },
           [](S& s, HalvaneEngine::AudioClip* clip) { s.PlayOneShotSound(clip); });
  c.method("openKeyboard", &S::OpenKeyboard);
  c.method("closeKeyboard", &S::CloseKeyboard);
  c.method("inputString", &S::InputString);
  // The two-argument form gives the position and the down state; the three-argument form adds the
  // up state. Each goes to the native call with the same number of arguments, so no value for up
  // is made up here.
  c.method("setCustomInput", [](S& s, Vector2 pos, bool down) { s.SetCustomInput(pos, down); },
           [](S& s, Vector2 pos, bool down, bool up) { s.SetCustomInput(pos, down, up); });
  c.method("forceUpdate", &S::ForceUpdate);
  c.method("applyPanelOrder", &S::ApplyPanelOrder);
  c.method("sortWorldSpacePanelsByZOrder", &S::SortWorldSpacePanelsByZOrder);
  c.method("monitorTexture", &S::MonitorTexture);
  c.method("addTouchMonitor", &S::AddTouchMonitor);
  c.method("removeTouchMonitor", &S::RemoveTouchMonitor);
  c.method("isTouchMonitoring", &S::IsTouchMonitoring);
  c.method("registerCursor", &S::RegisterCursor);
}

}  // namespace Quick
