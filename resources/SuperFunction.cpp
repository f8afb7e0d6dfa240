// The event bus's tables: registration, removals, pooled containers and the object-destruction hook.
#include "resources/SuperFunction.h"

#include <algorithm>

namespace superFunction {

using HalvaneEngine::SceneObject;

System::Ref<SuperFunction> SuperFunction::_Instance;

namespace {
void RequireTarget(const SceneObject* target) {
  if (target == nullptr) throw System::ArgumentNullException("target");
}
}  // namespace

// Runs when the engine destroys the component. If the bus started that destruction, the flag is
// set and nothing is left to do. Otherwise the scene object itself is going away and its listeners
// are dropped here.
void SuperFunctionControl::OnDestroy() {
  if (isDestroy) return;
  // DestroyGameObject clears only the bus's tables. RemoveEventListener(target) would also try to
  // destroy this component, which is already being destroyed.
  if (SceneObject* object = sceneObject()) SuperFunction::Instance()->DestroyGameObject(object);
}

SuperFunction* SuperFunction::Instance() {
  // Built on first use, and again on the first use after ResetStatics.
  if (!_Instance) _Instance = System::MakeRef<SuperFunction>();
  return _Instance.get();
}

void SuperFunction::ResetStatics() { _Instance = nullptr; }

int32_t SuperFunction::AddEventListener(SceneObject* target, std::string_view eventName,
                                        std::shared_ptr<const CallbackBase> callBack, bool isOnce) {
  RequireTarget(target);
  int32_t id = ++index;
  SuperFunctionUnit unit{std::move(callBack), System::Ref<SceneObject>(target), std::string(eventName), id, isOnce};
  // A copy goes into dic, and the original is moved into the list at the end. Both carry the same
  // id, which is how a removal from one finds its twin in the other.
  dic.emplace(id, unit);

  auto entry = dic2.find(target);
  if (entry == dic2.end()) {
    // Added only together with a new dic2 entry, so further listeners on the same object reuse the
    // control that is already there.
    target->AddComponent<SuperFunctionControl>();
    std::unique_ptr<EventMap> map;
    if (!pool2.empty()) {
      map = std::move(pool2.front());
      pool2.pop_front();
    } else {
      map = std::make_unique<EventMap>();
    }
    entry = dic2.emplace(target, std::move(map)).first;
  }
  EventMap& map = *entry->second;
  // The map's std::less<> comparator lets find take the string_view directly. A std::string is
  // built only when the name is new to this object.
  auto named = map.find(eventName);
  if (named == map.end()) {
    std::unique_ptr<UnitList> list;
    if (!pool.empty()) {
      list = std::move(pool.front());
      pool.pop_front();
    } else {
      list = std::make_unique<UnitList>();
    }
    named = map.emplace(std::string(eventName), std::move(list)).first;
  }
  named->second->push_back(std::move(unit));
  return id;
}

// Clearing lets go of the units' callbacks and object references while the list waits in the pool.
// AddEventListener and Collect push straight into pooled lists, so they rely on finding them
// empty.
void SuperFunction::Recycle(std::unique_ptr<UnitList> list) {
  list->clear();
  pool.push_back(std::move(list));
}

// Cleans up from the inside out. With one listener on "a" and one on "b", removing the first
// recycles only the list of "a"; removing the second recycles its list, pools the map and destroys
// the control. Callers must not use `map` or `list` after this returns.
void SuperFunction::AfterRemoval(SceneObject* target, EventMap& map, std::string_view eventName, UnitList& list) {
  if (!list.empty()) return;
  auto named = map.find(eventName);
  // The list has to be moved out before the erase, which would otherwise free it.
  Recycle(std::move(named->second));
  map.erase(named);
  if (!map.empty()) return;
  auto entry = dic2.find(target);
  std::unique_ptr<EventMap> emptied = std::move(entry->second);
  pool2.push_back(std::move(emptied));
  // DestroyControl also forgets the target's (now moved-out) entry.
  DestroyControl(target);
}

void SuperFunction::RemoveEventListener(int32_t id) {
  auto found = dic.find(id);
  if (found == dic.end()) return;
  // Target and name are taken out first, because erasing from dic invalidates `found`, and both
  // are needed to locate the matching list.
  SceneObject* target = found->second.target.get();
  std::string eventName = std::move(found->second.eventName);
  dic.erase(found);
  auto entry = dic2.find(target);
  if (entry == dic2.end() || !entry->second) return;
  EventMap& map = *entry->second;
  auto named = map.find(eventName);
  if (named == map.end()) return;
  UnitList& list = *named->second;
  auto unit = std::find_if(list.begin(), list.end(), [&](const SuperFunctionUnit& u) { return u.index == id; });
  if (unit != list.end()) list.erase(unit);
  AfterRemoval(target, map, eventName, list);
}

void SuperFunction::RemoveEventListenerReal(SceneObject* target, std::string_view eventName,
                                            const CallbackBase& callBack) {
  RequireTarget(target);
  auto entry = dic2.find(target);
  if (entry == dic2.end()) return;
  EventMap& map = *entry->second;
  auto named = map.find(eventName);
  if (named == map.end()) return;
  UnitList& list = *named->second;
  // Takes the first equal callback in registration order and no other, so a callback registered
  // twice needs two removals.
  auto unit = std::find_if(list.begin(), list.end(),
                           [&](const SuperFunctionUnit& u) { return u.callBack->SameAs(callBack); });
  if (unit == list.end()) return;
  // Must come before the list erase, since the id is read through `unit`, which that erase
  // invalidates.
  dic.erase(unit->index);
  list.erase(unit);
  AfterRemoval(target, map, eventName, list);
}

void SuperFunction::RemoveEventListener(SceneObject* target, std::string_view eventName) {
  RequireTarget(target);
  auto entry = dic2.find(target);
  if (entry == dic2.end()) return;
  EventMap& map = *entry->second;
  auto named = map.find(eventName);
  if (named == map.end()) return;
  // The ids are readable only until the list is cleared, so the dic entries go first.
  for (const SuperFunctionUnit& unit : *named->second) dic.erase(unit.index);
  named->second->clear();
  AfterRemoval(target, map, eventName, *named->second);
}

void SuperFunction::RemoveEventListener(SceneObject* target) {
  RequireTarget(target);
  auto entry = dic2.find(target);
  if (entry == dic2.end()) return;
  // Ownership of the map is taken before DestroyControl, which erases the dic2 entry and would
  // free the lists still to be walked below.
  std::unique_ptr<EventMap> map = std::move(entry->second);
  DestroyControl(target);
  for (auto& [name, list] : *map) {
    for (const SuperFunctionUnit& unit : *list) dic.erase(unit.index);
    Recycle(std::move(list));
  }
  map->clear();
  pool2.push_back(std::move(map));
}

void SuperFunction::DestroyControl(SceneObject* target) {
  for (const System::Ref<SuperFunctionControl>& control : target->GetComponents<SuperFunctionControl>()) {
    // A flagged control has already been handed to Destroy by an earlier removal.
    if (control->isDestroy) continue;
    // Set before Destroy, so that OnDestroy returns early instead of calling back into the bus
    // during a removal.
    control->isDestroy = true;
    HalvaneEngine::EngineObject::Destroy(control.get());
  }
  dic2.erase(target);
}

// Does the same table work as RemoveEventListener(target) without touching the control. An object
// with no entry is ignored.
void SuperFunction::DestroyGameObject(SceneObject* target) {
  RequireTarget(target);
  auto entry = dic2.find(target);
  if (entry == dic2.end()) return;
  std::unique_ptr<EventMap> map = std::move(entry->second);
  dic2.erase(entry);
  for (auto& [name, list] : *map) {
    for (const SuperFunctionUnit& unit : *list) dic.erase(unit.index);
    Recycle(std::move(list));
  }
  map->clear();
  pool2.push_back(std::move(map));
}

std::unique_ptr<SuperFunction::UnitList> SuperFunction::Collect(SceneObject* target, std::string_view eventName,
                                                                const std::type_info& shape) {
  RequireTarget(target);
  auto entry = dic2.find(target);
  if (entry == dic2.end()) return nullptr;
  auto named = entry->second->find(eventName);
  if (named == entry->second->end()) return nullptr;
  std::unique_ptr<UnitList> copy;
  for (const SuperFunctionUnit& unit : *named->second) {
    // One event name may hold listeners of several shapes; those that differ from the dispatched
    // one are passed over.
    if (unit.callBack->Shape() != shape) continue;
    // The list is obtained at the first match, so a null result means that nothing matched and the
    // pool is left untouched.
    if (!copy) {
      if (!pool.empty()) {
        copy = std::move(pool.front());
        pool.pop_front();
      } else {
        copy = std::make_unique<UnitList>();
      }
    }
    copy->push_back(unit);
  }
  return copy;
}

}  // namespace superFunction
