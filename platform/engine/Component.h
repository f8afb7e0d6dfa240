// The engine's component: what a scene object carries, with lookups of its sibling, child and parent components.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/EngineObject.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class SceneObject;
class Transform;
class FrameBehaviour;

// While a scene object is cloned, maps each original object of the cloned hierarchy (the scene objects and
// their components) to its copy. Objects outside the hierarchy map to themselves, so a copied reference to an
// outside object stays as it was, and one to an object inside points at the copy, as the engine does.
class CloneMap {
public:
  EngineObject* Map(EngineObject* original) const {
    auto it = _copies.find(original);
    return it == _copies.end() ? original : it->second;
  }
  template <class T>
  T* Map(T* original) const {
    return static_cast<T*>(Map(static_cast<EngineObject*>(original)));
  }
  template <class T>
  System::Ref<T> Map(const System::Ref<T>& original) const {
    return System::Ref<T>(Map(original.get()));
  }
  void Add(EngineObject* original, EngineObject* copy) { _copies[original] = copy; }

private:
  std::unordered_map<EngineObject*, EngineObject*> _copies;
};

// Components live on one scene object from AddComponent to destruction. A component made on its own (the
// scripts' `new Component()`) belongs to no scene object: its scene object and transform are null and the
// lookups throw NullReferenceException, as they would on a null scene object.
//
// A component class that keeps fields overrides CopyFieldsTo, calling its base first, so that Instantiate
// copies them; components are made for clones (and by AddComponent with a Type, and by scene files) through
// ComponentRegistry, which AddComponent<T>() fills for every default-constructible T it meets.
class Component : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", Component, EngineObject);

public:
  Component();
  ~Component() override;

  // The carrying scene object's name (the component's own while it has none).
  const std::string& name() const override;
  void set_name(std::string name) override;

  // The scene object carrying this component; null when there is none or the component is destroyed.
  SceneObject* sceneObject() const { return _sceneObject; }
  // The carrying scene object's transform; null when there is none.
  Transform* transform() const;

  const std::string& tag() const;
  void set_tag(std::string tag);
  bool CompareTag(std::string_view tag) const;

  // Lookups on the carrying scene object (SceneObject has the rules).
  System::Ref<Component> GetComponent(const System::Type* type) const;
  System::Ref<Component> GetComponent(std::string_view typeName) const;
  System::Ref<Component> GetComponentInChildren(const System::Type* type, bool includeInactive = false) const;
  std::vector<System::Ref<Component>> GetComponentsInChildren(const System::Type* type,
                                                              bool includeInactive = false) const;
  System::Ref<Component> GetComponentInParent(const System::Type* type) const;
  std::vector<System::Ref<Component>> GetComponentsInParent(const System::Type* type,
                                                            bool includeInactive = false) const;
  std::vector<System::Ref<Component>> GetComponents(const System::Type* type) const;
  template <class T>
  System::Ref<T> GetComponent() const {
    return System::StaticRefCast<T>(GetComponent(System::TypeOf<T>()));
  }
  template <class T>
  System::Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    return System::StaticRefCast<T>(GetComponentInChildren(System::TypeOf<T>(), includeInactive));
  }
  template <class T>
  System::Ref<T> GetComponentInParent() const {
    return System::StaticRefCast<T>(GetComponentInParent(System::TypeOf<T>()));
  }

  // Copies this component's fields onto its clone during Instantiate; `map` turns references into the cloned
  // hierarchy into references to the copies.
  virtual void CopyFieldsTo(Component& clone, const CloneMap& map) const;

protected:
  // The engine's frame callbacks go only to frame behaviours; this avoids a dynamic_cast per call.
  virtual FrameBehaviour* AsFrameBehaviour() { return nullptr; }
  void DestroyNow() override;
  SceneObject& RequireSceneObject() const;

private:
  friend class World;
  friend class SceneObject;
  SceneObject* _sceneObject = nullptr;
  // Lifecycle as the engine has sent it: Awake done, OnEnable sent (and OnDisable not yet), Start done.
  bool _awoken = false;
  bool _enabledNotified = false;
  bool _started = false;
  bool _startQueued = false;
  // Its destruction has begun (OnDisable, OnDestroy under way): no more callbacks.
  bool _dying = false;
};

}  // namespace HalvaneEngine
