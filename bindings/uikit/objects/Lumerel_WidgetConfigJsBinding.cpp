// Lumerel.WidgetConfig: the toolkit's settings on the class object, and the component's preload list and loads.
#include "bindings/JsBindingClass.h"

#include <cstdint>

#include "binding/ClassBuilder.h"
#include "platform/uikit/WidgetConfig.h"

namespace Quick {

using namespace Lumerel;

// Exposes the toolkit's configuration to scripts as Lumerel.WidgetConfig, on two levels. Settings
// sit on the class object and are static, so one value is shared by host code and scripts, and a
// write by one is what the others read next. An instance carries just the preload list and the two
// methods that act on it as a component.
DRUNE_JS_BINDING(Lumerel_WidgetConfigJsBinding, WidgetConfig);

void Lumerel_WidgetConfigJsBinding::Export() {
  using C = WidgetConfig;
  ClassBuilder<WidgetConfig> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  // The settings are the static fields themselves: no host code runs between a script's write and a later read.
  c.static_property("defaultFont", &C::defaultFont);
  // The settings from here on are bound by the address of the static member, so each one's script
  // type follows its C++ declaration.
  c.static_property("windowModalWaiting", &C::windowModalWaiting);
  c.static_property("globalModalWaiting", &C::globalModalWaiting);
  c.static_property("modalLayerColor", &C::modalLayerColor);
  c.static_property("buttonSound", &C::buttonSound);
  c.static_property("buttonSoundVolumeScale", &C::buttonSoundVolumeScale);
  c.static_property("horizontalScrollBar", &C::horizontalScrollBar);
  c.static_property("verticalScrollBar", &C::verticalScrollBar);
  c.static_property("defaultScrollStep", &C::defaultScrollStep);
  c.static_property("defaultScrollDecelerationRate", &C::defaultScrollDecelerationRate);
  // The enum crosses as its number and is stored without a range check.
  c.static_property("defaultScrollBarDisplay", [] { return static_cast<int32_t>(C::defaultScrollBarDisplay); },
                    [](int32_t v) { C::defaultScrollBarDisplay = static_cast<ScrollBarDisplayType>(v); });
  c.static_property("defaultScrollTouchEffect", &C::defaultScrollTouchEffect);
  c.static_property("defaultScrollBounceEffect", &C::defaultScrollBounceEffect);
  c.static_property("popupMenu", &C::popupMenu);
  // The string is the script name, spelled like the C++ member; scripts have to match it letter
  // for letter.
  c.static_property("popupMenu_seperator", &C::popupMenu_seperator);
  c.static_property("loaderErrorSign", &C::loaderErrorSign);
  c.static_property("tooltipsWin", &C::tooltipsWin);
  c.static_property("defaultComboBoxVisibleItemCount", &C::defaultComboBoxVisibleItemCount);
  c.static_property("touchScrollSensitivity", &C::touchScrollSensitivity);
  c.static_property("touchDragSensitivity", &C::touchDragSensitivity);
  c.static_property("clickDragSensitivity", &C::clickDragSensitivity);
  c.static_property("allowSoftnessOnTopOrLeftSide", &C::allowSoftnessOnTopOrLeftSide);
  c.static_property("bringWindowToFrontOnClick", &C::bringWindowToFrontOnClick);
  c.static_property("inputCaretSize", &C::inputCaretSize);
  c.static_property("inputHighlightColor", &C::inputHighlightColor);
  c.static_property("frameTimeForAsyncUIConstruction", &C::frameTimeForAsyncUIConstruction);
  c.static_property("depthSupportForPaintingMode", &C::depthSupportForPaintingMode);
  c.static_property("enhancedTextOutlineEffect", &C::enhancedTextOutlineEffect);
  c.static_property("makePixelPerfect", &C::makePixelPerfect);
  // The key crosses as a number and is cast to ConfigKey without a range check, so a number
  // outside the enum reaches SetDefaultValue as it is. The value crosses as a ConfigValue pointer
  // and is passed on untouched.
  c.static_method("setDefaultValue", [](int32_t key, C::ConfigValue* value) {
    C::SetDefaultValue(static_cast<C::ConfigKey>(key), value);
  });
  // Static, so it is called on the class object and needs no instance, unlike load below.
  c.static_method("clearResourceRefs", &C::ClearResourceRefs);
  // Starts with a capital in scripts too, unlike its neighbours. From here on the members belong
  // to an instance and are not found on the class object.
  c.property("PreloadPackages", &C::PreloadPackages);
  c.method("load", &C::Load);
  c.method("applyModifiedProperties", &C::ApplyModifiedProperties);
}

}  // namespace Quick
