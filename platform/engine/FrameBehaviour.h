// The engine's base of code components: frame callbacks, routines resumed on later frames, and invokes by name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/IEnumerator.h"
#include "platform/system/Any.h"

namespace HalvaneEngine {

// Callbacks, each sent by the engine with the component as receiver (override the ones you need):
// - Awake: once, when the component first finds its scene object active (at once when added to an active one);
// - OnEnable: after Awake and whenever the component becomes enabled on an active scene object;
// - Start: once, before the component's first FixedUpdate, Update or LateUpdate;
// - FixedUpdate: on each fixed step; Update: each frame; LateUpdate: each frame after every Update and routine;
// - OnDisable: when it is disabled, its scene object is deactivated, and before destruction;
// - OnDestroy: at destruction, when it had been awake;
// - OnApplicationPause, OnApplicationFocus: on pause and focus changes; OnApplicationQuit: before shutdown.
// Components receive each callback in the order they were added to their scene objects (across all objects).
// A callback that throws is logged; the others still run.
//
// Routines (StartCoroutine) run their first step at once and resume as their yields say (YieldInstruction.h).
// They belong to this component: deactivating its scene object or destroying the component stops them;
// disabling the component does not. Invoke and the named StartCoroutine forms find members by name among those
// registered with RegisterMethod and RegisterRoutine, then among the zero-argument methods of the type's
// reflection table.
class FrameBehaviour : public Behaviour {
  DRUNE_CLASS("HalvaneEngine", FrameBehaviour, Behaviour);

public:
  FrameBehaviour();
  ~FrameBehaviour() override;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool pauseStatus) { (void)pauseStatus; }
  virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
  virtual void OnApplicationQuit() {}

  // The engine's print: the value's text to the engine log ("Null" for null).
  static void print(const System::Any& message);

  bool useGUILayout() const { return _useGUILayout; }
  void set_useGUILayout(bool value) { _useGUILayout = value; }

  // Starts a routine on this component. Null (with an error logged) when the scene object is inactive or the
  // component has none or is destroyed. `routine` must be an object (a System::Object implementing IEnumerator).
  System::Ref<Coroutine> StartCoroutine(System::Collections::IEnumerator* routine);
  System::Ref<Coroutine> StartCoroutine(Routine routine);
  System::Ref<Coroutine> StartCoroutine(LambdaRoutine::Step step);
  // The routine registered under the name, made with a Null argument or the given one; null with an error
  // logged when there is none.
  System::Ref<Coroutine> StartCoroutine(std::string_view methodName);
  System::Ref<Coroutine> StartCoroutine(std::string_view methodName, const System::Any& value);
  // Stopping a routine that ended, that belongs to another component or null does nothing.
  void StopCoroutine(System::Collections::IEnumerator* routine);
  void StopCoroutine(Coroutine* routine);
  // Every routine started by that name on this component.
  void StopCoroutine(std::string_view methodName);
  void StopAllCoroutines();

  // Calls the named method after `time` seconds of scaled time (in the frame's invoke pass after Update), and
  // with InvokeRepeating again every `repeatRate` seconds (at most once a frame). A name that is not found logs
  // "Trying to Invoke method: <Type>.<name> couldn't be called." and schedules nothing. A repeat rate of 0.00001
  // or less, or a time that is not a number, is refused with ArgumentException. Only destruction (and
  // CancelInvoke) ends invokes.
  void Invoke(std::string_view methodName, float time);
  void InvokeRepeating(std::string_view methodName, float time, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view methodName);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view methodName) const;

  // Calls now the member Invoke would find by that name, or the method registered under it that takes a text,
  // which gets `stringParameter`; false when there is none (animation events use it with their string).
  bool CallMethodByName(std::string_view methodName, const std::string& stringParameter = {});

  // Members found by name; a later registration of a name replaces the earlier one, whichever its form. A method
  // that takes a text is reached only through CallMethodByName, never by Invoke.
  void RegisterMethod(std::string name, std::function<void()> method);
  void RegisterMethod(std::string name, std::function<void(const std::string&)> method);
  void RegisterRoutine(std::string name, std::function<System::Ref<System::Object>(const System::Any& argument)> factory);

protected:
  FrameBehaviour* AsFrameBehaviour() override { return this; }
  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  friend class World;
  std::function<void()> FindMethod(std::string_view name);
  System::Ref<Coroutine> StartNamed(std::string_view methodName, const System::Any& value);

  struct NamedMethod {
    std::string name;
    std::function<void()> method;
    std::function<void(const std::string&)> withText;
  };
  struct NamedRoutine {
    std::string name;
    std::function<System::Ref<System::Object>(const System::Any&)> factory;
  };
  std::vector<NamedMethod> _methods;
  std::vector<NamedRoutine> _routines;
  bool _useGUILayout = true;
};

}  // namespace HalvaneEngine
