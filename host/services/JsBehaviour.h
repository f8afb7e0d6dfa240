// The script component: a scene component that forwards the engine's callbacks to a script object's hooks.
#pragma once

#include <optional>
#include <string>

#include "host/quickjs/JSValue.h"
#include "host/handles/JsFunction.h"
#include "host/handles/JsObject.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

// Added to a scene object by the scripts' AddJsComponent, then bound to the script instance by Init. The hooks
// ("awake", "start", "onEnable", "onDisable", "onDestroy", "fixedUpdate", "lateUpdate") are read once, at Init,
// and called with the instance as `this` and no arguments; a hook that throws is logged (tag "Call") and the
// component goes on. There is no hook for the per-frame update, pause or quit.
class JsBehaviour : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Quick", JsBehaviour, HalvaneEngine::FrameBehaviour);

public:
  JsBehaviour();
  ~JsBehaviour() override;

  // Binds the instance under the component name, reads the hooks, then calls "awake" and "onEnable". A hook
  // property that is neither a function nor null/undefined fails the conversion: the error leaves Init before
  // the remaining hooks are read and before "awake" runs.
  void Init(const std::string& componentName, const System::Ref<JsObject>& jsObject);

  // The bound instance, lent (no new reference); undefined when none is bound.
  JSValue jsValue() const { return _jsObject ? _jsObject->value() : JSValue::Undefined; }
  const System::Ref<JsObject>& jsObject() const { return _jsObject; }

  // The name given at Init (the script class's name), by which the scripts find the component again.
  std::optional<std::string> jsComponentName;

  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

private:
  void Fire(System::Ref<JsFunction> hook) const;

  System::Ref<JsObject> _jsObject;
  System::Ref<JsFunction> _awakeFunc;
  System::Ref<JsFunction> _startFunc;
  System::Ref<JsFunction> _onEnableFunc;
  System::Ref<JsFunction> _onDisableFunc;
  System::Ref<JsFunction> _onDestroyFunc;
  System::Ref<JsFunction> _fixedUpdateFunc;
  System::Ref<JsFunction> _lateUpdateFunc;
};

}  // namespace Quick
