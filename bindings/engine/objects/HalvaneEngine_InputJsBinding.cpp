// HalvaneEngine.Input: touches, keys, buttons, axes, the mouse, the IME state and the motion sensors, all static.
#include "bindings/JsBindingClass.h"

#include <string_view>

#include "binding/ClassBuilder.h"
#include "platform/engine/Input.h"

namespace Quick {

using HalvaneEngine::Input;
using HalvaneEngine::KeyCode;

// Export registers a purely static surface: state is read through properties, and queries that
// need an argument are methods. A property given one accessor is registered with a getter alone,
// while a second accessor supplies the setter. The key queries come in two forms, by KeyCode and
// by string, joined under one script name.
DRUNE_JS_BINDING(HalvaneEngine_InputJsBinding, Input);

void HalvaneEngine_InputJsBinding::Export() {
  using ByCode = bool (*)(KeyCode);
  using ByName = bool (*)(std::string_view);
  ClassBuilder<Input> c(*this, "HalvaneEngine");
  // Declares a constructor without arguments, though none of the members below needs an instance.
  c.constructors<Ctor<>>();
  c.static_property("simulateMouseWithTouches", &Input::simulateMouseWithTouches, &Input::set_simulateMouseWithTouches);
  c.static_property("anyKey", &Input::anyKey);
  c.static_property("anyKeyDown", &Input::anyKeyDown);
  c.static_property("inputString", &Input::inputString);
  c.static_property("mousePosition", &Input::mousePosition);
  c.static_property("mouseScrollDelta", &Input::mouseScrollDelta);
  c.static_property("imeCompositionMode", &Input::imeCompositionMode, &Input::set_imeCompositionMode);
  c.static_property("compositionString", &Input::compositionString);
  c.static_property("imeIsSelected", &Input::imeIsSelected);
  c.static_property("compositionCursorPos", &Input::compositionCursorPos, &Input::set_compositionCursorPos);
  c.static_property("mousePresent", &Input::mousePresent);
  // Touches can be reached in two ways: by this count together with GetTouch, or through the
  // touches property below. The acceleration events follow the same pattern.
  c.static_property("touchCount", &Input::touchCount);
  c.static_property("touchPressureSupported", &Input::touchPressureSupported);
  c.static_property("stylusTouchSupported", &Input::stylusTouchSupported);
  c.static_property("touchSupported", &Input::touchSupported);
  c.static_property("multiTouchEnabled", &Input::multiTouchEnabled, &Input::set_multiTouchEnabled);
  c.static_property("deviceOrientation", &Input::deviceOrientation);
  c.static_property("acceleration", &Input::acceleration);
  c.static_property("compensateSensors", &Input::compensateSensors, &Input::set_compensateSensors);
  c.static_property("accelerationEventCount", &Input::accelerationEventCount);
  c.static_property("backButtonLeavesApp", &Input::backButtonLeavesApp, &Input::set_backButtonLeavesApp);
  c.static_property("compass", &Input::compass);
  c.static_property("gyro", &Input::gyro);
  c.static_property("touches", &Input::touches);
  c.static_property("accelerationEvents", &Input::accelerationEvents);
  c.static_method("GetAxis", &Input::GetAxis);
  c.static_method("GetAxisRaw", &Input::GetAxisRaw);
  // The button queries are passed as bare addresses, which works while each engine name has one
  // signature. A second overload in the engine would make the address ambiguous and call for
  // overload, as with the key queries.
  c.static_method("GetButton", &Input::GetButton);
  c.static_method("GetButtonDown", &Input::GetButtonDown);
  c.static_method("GetButtonUp", &Input::GetButtonUp);
  c.static_method("GetMouseButton", &Input::GetMouseButton);
  c.static_method("GetMouseButtonDown", &Input::GetMouseButtonDown);
  c.static_method("GetMouseButtonUp", &Input::GetMouseButtonUp);
  c.static_method("ResetInputAxes", &Input::ResetInputAxes);
  c.static_method("GetJoystickNames", &Input::GetJoystickNames);
  c.static_method("GetTouch", &Input::GetTouch);
  c.static_method("GetAccelerationEvent", &Input::GetAccelerationEvent);
  // ByCode and ByName are plain function pointer types, not member pointers, because the engine
  // functions are static. Both forms return bool, so the parameter type alone selects the
  // function; a new form for one of these three queries needs its own alias.
  c.static_method("GetKey", overload<ByCode>(&Input::GetKey), overload<ByName>(&Input::GetKey));
  c.static_method("GetKeyUp", overload<ByCode>(&Input::GetKeyUp), overload<ByName>(&Input::GetKeyUp));
  c.static_method("GetKeyDown", overload<ByCode>(&Input::GetKeyDown), overload<ByName>(&Input::GetKeyDown));
}

}  // namespace Quick
