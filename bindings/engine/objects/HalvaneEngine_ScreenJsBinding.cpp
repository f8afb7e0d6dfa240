// HalvaneEngine.Screen: size, density, orientation, sleep, full screen, resolutions and the safe area.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/Screen.h"

namespace Quick {

using HalvaneEngine::FullScreenMode;
using HalvaneEngine::Screen;

// Export exposes the screen as static properties plus one method, SetResolution. Width, height and
// currentResolution have no setter, so a script changes the size through that method, whereas
// orientation, sleep and full screen state can be assigned directly.
DRUNE_JS_BINDING(HalvaneEngine_ScreenJsBinding, Screen);

void HalvaneEngine_ScreenJsBinding::Export() {
  ClassBuilder<Screen> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  c.static_property("width", &Screen::width);
  c.static_property("height", &Screen::height);
  c.static_property("dpi", &Screen::dpi);
  c.static_property("orientation", &Screen::orientation, &Screen::set_orientation);
  c.static_property("sleepTimeout", &Screen::sleepTimeout, &Screen::set_sleepTimeout);
  // The four autorotate flags are independent properties; assigning one here does not touch the
  // others or orientation in the binding.
  c.static_property("autorotateToPortrait", &Screen::autorotateToPortrait, &Screen::set_autorotateToPortrait);
  c.static_property("autorotateToPortraitUpsideDown", &Screen::autorotateToPortraitUpsideDown,
                    &Screen::set_autorotateToPortraitUpsideDown);
  c.static_property("autorotateToLandscapeLeft", &Screen::autorotateToLandscapeLeft,
                    &Screen::set_autorotateToLandscapeLeft);
  c.static_property("autorotateToLandscapeRight", &Screen::autorotateToLandscapeRight,
                    &Screen::set_autorotateToLandscapeRight);
  c.static_property("currentResolution", &Screen::currentResolution);
  c.static_property("fullScreen", &Screen::fullScreen, &Screen::set_fullScreen);
  c.static_property("fullScreenMode", &Screen::fullScreenMode, &Screen::set_fullScreenMode);
  c.static_property("safeArea", &Screen::safeArea);
  c.static_property("resolutions", &Screen::resolutions);
  // Four forms share this name: the third argument is a FullScreenMode or a bool, and the fourth,
  // an integer, is optional. SetResolution(1280, 720, true) runs the bool lambda, which leaves the
  // fourth value to the engine; adding 60 selects the last form and passes 60 on. With equal
  // argument counts, only the third argument's type separates the two forms.
  c.static_method(
      "SetResolution",
      [](int32_t width, int32_t height, FullScreenMode mode) { Screen::SetResolution(width, height, mode); },
      [](int32_t width, int32_t height, bool fullScreen) { Screen::SetResolution(width, height, fullScreen); },
      overload<void (*)(int32_t, int32_t, FullScreenMode, int32_t)>(&Screen::SetResolution),
      overload<void (*)(int32_t, int32_t, bool, int32_t)>(&Screen::SetResolution));
}

}  // namespace Quick
