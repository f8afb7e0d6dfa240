// FrameBehaviour: routines, invokes and the members they find by name.
#include "platform/engine/FrameBehaviour.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {

// Lets a component start and stop routines and call its methods by name, now or later. The running
// routines and queued invokes live in the World's lists, tagged with their owner; the behaviour
// itself holds only the tables of registered names. The StartCoroutine forms each turn their
// argument into an enumerator object and hand it to World::StartRoutine. Invoke, InvokeRepeating
// and CallMethodByName share FindMethod for the lookup, and the destructor clears what the World
// still holds for this behaviour.
FrameBehaviour::FrameBehaviour() = default;
FrameBehaviour::~FrameBehaviour() {
  // Nothing may be left pointing at a behaviour that is gone, whatever way it went.
  World& world = World::Get();
  world.CancelInvokesOf(*this);
  world.ForgetRoutinesOf(*this);
}

void FrameBehaviour::print(const System::Any& message) {
  Debug::Log(message.IsNull() ? std::string("Null") : message.ToString());
}

System::Ref<Coroutine> FrameBehaviour::StartCoroutine(System::Collections::IEnumerator* routine) {
  if (routine == nullptr) throw System::ArgumentNullException("Value cannot be null.", "routine");
  // IEnumerator is a separate interface, so this cross-cast finds the System::Object that a Ref
  // can hold.
  auto* object = dynamic_cast<System::Object*>(routine);
  if (object == nullptr) throw System::ArgumentException("A routine must be a host object.", "routine");
  return World::Get().StartRoutine(*this, System::Ref<System::Object>(object), {});
}

System::Ref<Coroutine> FrameBehaviour::StartCoroutine(Routine routine) {
  return World::Get().StartRoutine(*this, routine.ToEnumerator(), {});
}

System::Ref<Coroutine> FrameBehaviour::StartCoroutine(LambdaRoutine::Step step) {
  return World::Get().StartRoutine(*this, System::Ref<System::Object>(new LambdaRoutine(std::move(step))), {});
}

System::Ref<Coroutine> FrameBehaviour::StartCoroutine(std::string_view methodName) {
  return StartNamed(methodName, System::Any());
}

System::Ref<Coroutine> FrameBehaviour::StartCoroutine(std::string_view methodName, const System::Any& value) {
  return StartNamed(methodName, value);
}

System::Ref<Coroutine> FrameBehaviour::StartNamed(std::string_view methodName, const System::Any& value) {
  for (const NamedRoutine& entry : _routines) {
    if (entry.name != methodName) continue;
    // The factory runs on each start, so each named routine gets the enumerator made for its own
    // argument.
    System::Ref<System::Object> enumerator = entry.factory(value);
    // The factory's return type promises only an Object, so the enumerator interface is checked at
    // run time. A bad factory throws, while an unknown name is only logged and gives null.
    if (!enumerator || dynamic_cast<System::Collections::IEnumerator*>(enumerator.get()) == nullptr)
      throw System::InvalidOperationException("The routine '" + entry.name + "' made no enumerator.");
    return World::Get().StartRoutine(*this, std::move(enumerator), entry.name);
  }
  Debug::LogError("Coroutine '" + std::string(methodName) + "' couldn't be started!");
  return nullptr;
}

void FrameBehaviour::StopCoroutine(System::Collections::IEnumerator* routine) {
  if (routine == nullptr) return;
  auto* object = dynamic_cast<System::Object*>(routine);
  World& world = World::Get();
  // Matches by identity, so the caller must pass the same enumerator object it started. The loop
  // continues after StopRoutine and so depends on that call leaving the list's structure alone.
  for (auto& state : world.routines) {
    if (!state->finished && state->owner == this && state->root.get() == object) world.StopRoutine(*state);
  }
}

void FrameBehaviour::StopCoroutine(Coroutine* routine) {
  if (routine == nullptr || routine->_state == nullptr) return;
  RoutineState* state = routine->_state;
  // The owner check makes a handle from another behaviour a no-op here.
  if (state->owner == this && !state->finished) World::Get().StopRoutine(*state);
}

void FrameBehaviour::StopCoroutine(std::string_view methodName) {
  World& world = World::Get();
  for (auto& state : world.routines) {
    if (!state->finished && state->owner == this && state->methodName == methodName) world.StopRoutine(*state);
  }
}

void FrameBehaviour::StopAllCoroutines() { World::Get().StopRoutinesOf(*this); }

// An empty function means not found. A registered name hides a reflected method of the same name,
// even when it was registered in the form that takes a text, because the search ends at the first
// table match.
std::function<void()> FrameBehaviour::FindMethod(std::string_view name) {
  for (const NamedMethod& entry : _methods) {
    if (entry.name == name) return entry.method;  // empty for a method that takes a text
  }
  // Members the bindings entered in the type's reflection table, from the most derived type down.
  for (const System::Type* type = GetType(); type != nullptr; type = type->BaseType()) {
    for (const System::MemberEntry* member : type->FindMembers(name)) {
      // Overloads with parameters, static methods and entries without an invoker are passed over,
      // and the search goes on with the next member or base type.
      if (member->kind != System::MemberKind::Method || member->isStatic || !member->parameterTypes.empty() ||
          !member->invoke)
        continue;
      // The Ref keeps this behaviour alive for as long as the returned function exists.
      System::Ref<FrameBehaviour> self(this);
      auto invoke = member->invoke;
      return [self, invoke] { (void)invoke(System::Any(self), {}); };
    }
  }
  return {};
}

void FrameBehaviour::Invoke(std::string_view methodName, float time) {
  if (IsDestroyed()) return;
  if (std::isnan(time)) throw System::ArgumentException("Invoke: the time is not a number.", "time");
  // The lookup only checks that the name exists; what gets queued below is the name, not the
  // function found.
  if (!FindMethod(methodName)) {
    Debug::LogError("Trying to Invoke method: " + GetType()->Name() + "." + std::string(methodName) +
                    " couldn't be called.");
    return;
  }
  World& world = World::Get();
  // The due time is absolute: at 10.0 seconds a delay of 2.5 gives 12.5. The -1.0 sits where
  // InvokeRepeating puts its rate, and since rates must be above 0.00001 it cannot be mistaken for
  // one.
  world.invokes.push_back({this, std::string(methodName), Time::TimeAsDouble() + time, -1.0, -1, false});
}

void FrameBehaviour::InvokeRepeating(std::string_view methodName, float time, float repeatRate) {
  if (IsDestroyed()) return;
  if (std::isnan(time)) throw System::ArgumentException("InvokeRepeating: the time is not a number.", "time");
  // Written as a negated comparison so that NaN is refused too: NaN > 0.00001f is false, and the
  // negation throws.
  if (!(repeatRate > 0.00001f))
    throw System::ArgumentException("Invoke repeat rate has to be larger than 0.00001F", "repeatRate");
  if (!FindMethod(methodName)) {
    Debug::LogError("Trying to Invoke method: " + GetType()->Name() + "." + std::string(methodName) +
                    " couldn't be called.");
    return;
  }
  World& world = World::Get();
  world.invokes.push_back({this, std::string(methodName), Time::TimeAsDouble() + time, repeatRate, -1, false});
}

void FrameBehaviour::CancelInvoke() { World::Get().CancelInvokesOf(*this); }

void FrameBehaviour::CancelInvoke(std::string_view methodName) {
  for (InvokeEntry& entry : World::Get().invokes) {
    // Entries are flagged and not erased, so the list can be cancelled from without shifting its
    // elements; IsInvoking therefore has to skip flagged ones.
    if (entry.owner == this && entry.name == methodName) entry.cancelled = true;
  }
}

bool FrameBehaviour::IsInvoking() const {
  for (const InvokeEntry& entry : World::Get().invokes) {
    if (entry.owner == this && !entry.cancelled) return true;
  }
  return false;
}

bool FrameBehaviour::IsInvoking(std::string_view methodName) const {
  for (const InvokeEntry& entry : World::Get().invokes) {
    if (entry.owner == this && !entry.cancelled && entry.name == methodName) return true;
  }
  return false;
}

void FrameBehaviour::RegisterMethod(std::string name, std::function<void()> method) {
  for (NamedMethod& entry : _methods) {
    if (entry.name == name) {
      // Setting one form clears the other, so an entry never holds both. Replacing in place also
      // keeps names unique, which lets the lookups stop at the first match.
      entry.method = std::move(method);
      entry.withText = nullptr;
      return;
    }
  }
  _methods.push_back({std::move(name), std::move(method), nullptr});
}

void FrameBehaviour::RegisterMethod(std::string name, std::function<void(const std::string&)> method) {
  for (NamedMethod& entry : _methods) {
    if (entry.name == name) {
      entry.method = nullptr;
      entry.withText = std::move(method);
      return;
    }
  }
  _methods.push_back({std::move(name), nullptr, std::move(method)});
}

void FrameBehaviour::RegisterRoutine(std::string name,
                                     std::function<System::Ref<System::Object>(const System::Any&)> factory) {
  for (NamedRoutine& entry : _routines) {
    if (entry.name == name) {
      entry.factory = std::move(factory);
      return;
    }
  }
  _routines.push_back({std::move(name), std::move(factory)});
}

// The cast is unchecked, so the clone must be a FrameBehaviour. The tables of registered methods
// and routines are not copied here.
void FrameBehaviour::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Behaviour::CopyFieldsTo(clone, map);
  static_cast<FrameBehaviour&>(clone)._useGUILayout = _useGUILayout;
}

// Tries the form that takes a text first, then whatever FindMethod returns, in which case
// stringParameter is dropped. False means that neither search found a callable member.
bool FrameBehaviour::CallMethodByName(std::string_view methodName, const std::string& stringParameter) {
  for (const NamedMethod& entry : _methods) {
    if (entry.name != methodName || !entry.withText) continue;
    // A copy, so a method that registers again under its own name does not destroy the running one.
    std::function<void(const std::string&)> method = entry.withText;
    method(stringParameter);
    return true;
  }
  std::function<void()> method = FindMethod(methodName);
  if (!method) return false;
  method();
  return true;
}

}  // namespace HalvaneEngine
