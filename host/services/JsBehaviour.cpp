// JsBehaviour: binding a script instance, reading its hooks and forwarding the engine's callbacks to them.
#include "host/services/JsBehaviour.h"

#include "host/runtime/JsEngine.h"
#include "marshal/Marshal.h"
#include "platform/engine/ComponentRegistry.h"

namespace Quick {

namespace {
// Scene objects can then add script components by type, and clones carry theirs (unbound) along.
[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<JsBehaviour>(), true);
}  // namespace

JsBehaviour::JsBehaviour() = default;
JsBehaviour::~JsBehaviour() = default;

void JsBehaviour::Init(const std::string& componentName, const System::Ref<JsObject>& jsObject) {
  _jsObject = jsObject;
  jsComponentName = componentName;
  // A second Init replaces every hook; a conversion error leaves the ones not yet read cleared.
  _awakeFunc = _startFunc = _onEnableFunc = _onDisableFunc = _onDestroyFunc = _fixedUpdateFunc =
      _lateUpdateFunc = nullptr;
  if (!_jsObject) return;
  _awakeFunc = _jsObject->GetProperty<System::Ref<JsFunction>>("awake");
  _startFunc = _jsObject->GetProperty<System::Ref<JsFunction>>("start");
  _onEnableFunc = _jsObject->GetProperty<System::Ref<JsFunction>>("onEnable");
  _onDisableFunc = _jsObject->GetProperty<System::Ref<JsFunction>>("onDisable");
  _onDestroyFunc = _jsObject->GetProperty<System::Ref<JsFunction>>("onDestroy");
  _fixedUpdateFunc = _jsObject->GetProperty<System::Ref<JsFunction>>("fixedUpdate");
  _lateUpdateFunc = _jsObject->GetProperty<System::Ref<JsFunction>>("lateUpdate");
  Fire(_awakeFunc);
  // The enable step, as if the engine had just enabled the component.
  Fire(_onEnableFunc);
}

// By value: a hook that makes the script drop it (a reassigned member) stays alive for its call.
void JsBehaviour::Fire(System::Ref<JsFunction> hook) const {
  if (!hook) return;
  // At quit the runtimes may be gone before the scene's last callbacks: those find nothing to call.
  const System::Ref<ScriptRuntime>& rt = hook->runtime();
  if (!hook->ctx() || !rt || rt->nativeContext() != hook->ctx()) return;
  hook->CallThis(jsValue());
}

void JsBehaviour::OnEnable() {
  if (_jsObject) Fire(_onEnableFunc);
}

void JsBehaviour::Start() { Fire(_startFunc); }
void JsBehaviour::FixedUpdate() { Fire(_fixedUpdateFunc); }
void JsBehaviour::LateUpdate() { Fire(_lateUpdateFunc); }
void JsBehaviour::OnDisable() { Fire(_onDisableFunc); }

void JsBehaviour::OnDestroy() {
  if (!JsEngine::defaultRuntime() || !_jsObject) return;
  Fire(_onDestroyFunc);
  _jsObject = nullptr;
  _awakeFunc = _startFunc = _onEnableFunc = _onDisableFunc = _onDestroyFunc = _fixedUpdateFunc =
      _lateUpdateFunc = nullptr;
}

}  // namespace Quick
