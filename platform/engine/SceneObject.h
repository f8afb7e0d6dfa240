// The engine's scene object: a named, tagged node of the scene tree that carries a transform and components.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// Made live: the constructors put the new object at the end of the active scene's roots, and the world keeps
// a reference until the object is destroyed, so the Ref that `System::MakeRef<SceneObject>("x")` (or the
// scripts' `new SceneObject("x")`) gives may be dropped. Heap only, like every host object. Active by default,
// layer 0, tag "Untagged".
//
// Component lookups by type (GetComponent and the others) find components whose type is the given type or
// derives from it (or implements it, for an interface), in the order the components were added, the transform
// first. "InChildren" searches this object and then its descendants depth first; "InParent" this object and
// then its ancestors; without includeInactive both skip objects that are not active in the hierarchy.
class SceneObject final : public EngineObject {
  DRUNE_CLASS("HalvaneEngine", SceneObject, EngineObject);

public:
  // Named "New Scene Object".
  SceneObject();
  explicit SceneObject(std::string name);
  // Adds components of these types in order (as AddComponent by type); a type that is not an addable component
  // is refused with ArgumentException before anything is made.
  SceneObject(std::string name, const std::vector<const System::Type*>& components);
  ~SceneObject() override;

  Transform* transform() const { return _transform.get(); }
  // The object itself, as the scripts' `sceneObject` property of a scene object gives it.
  SceneObject* sceneObject() { return this; }
  Scene scene() const { return Scene{_scene}; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const;
  // Switching sends Awake, OnEnable and OnDisable down the subtree as the engine does; routines of components
  // in a subtree that goes inactive stop.
  void SetActive(bool value);
  bool isStatic() const { return _isStatic; }
  void set_isStatic(bool value) { _isStatic = value; }
  int32_t layer() const { return _layer; }
  // 0 to 31; anything else raises ArgumentException
  // "A game object can only be in one layer. The layer needs to be in the range [0...31]".
  void set_layer(int32_t value);
  const std::string& tag() const { return _tag; }
  void set_tag(std::string value) { _tag = std::move(value); }
  bool CompareTag(std::string_view tag) const { return _tag == tag; }

  // A new component of that type (made by ComponentRegistry), with Awake and OnEnable sent when the object is
  // active. Null, with an error logged, for a type that is not a registered, concrete component, and for a
  // second Transform; a RectTransform replaces a plain Transform (keeping its values and hierarchy).
  System::Ref<Component> AddComponent(const System::Type* type);
  template <class T, class... Args>
    requires std::is_base_of_v<Component, T>
  System::Ref<T> AddComponent(Args&&... args) {
    if constexpr (std::is_default_constructible_v<T>) ComponentRegistry::Register<T>();
    if constexpr (std::is_base_of_v<Transform, T>) {
      return System::StaticRefCast<T>(AddComponent(System::TypeOf<T>()));
    } else {
      System::Ref<T> component(new T(std::forward<Args>(args)...));
      Attach(component.get());
      return component;
    }
  }

  System::Ref<Component> GetComponent(const System::Type* type) const;
  // By the type's name or full name ("Transform", "HalvaneEngine.Transform").
  System::Ref<Component> GetComponent(std::string_view typeName) const;
  System::Ref<Component> GetComponentInChildren(const System::Type* type, bool includeInactive = false) const;
  std::vector<System::Ref<Component>> GetComponentsInChildren(const System::Type* type,
                                                              bool includeInactive = false) const;
  System::Ref<Component> GetComponentInParent(const System::Type* type) const;
  std::vector<System::Ref<Component>> GetComponentsInParent(const System::Type* type,
                                                            bool includeInactive = false) const;
  std::vector<System::Ref<Component>> GetComponents(const System::Type* type) const;
  const std::vector<System::Ref<Component>>& components() const { return _components; }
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
  template <class T>
  std::vector<System::Ref<T>> GetComponents() const {
    return Cast<T>(GetComponents(System::TypeOf<T>()));
  }
  template <class T>
  std::vector<System::Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
    return Cast<T>(GetComponentsInChildren(System::TypeOf<T>(), includeInactive));
  }

  // The first object active in the hierarchy with this name, in every loaded scene (roots in order, depth
  // first). A name with '/' is a path: "a/b" is a child b of any object a, "/a/b" of a root a. Null when none.
  static System::Ref<SceneObject> Find(std::string_view name);
  // The first active object with this tag; null when none.
  static System::Ref<SceneObject> FindWithTag(std::string_view tag);
  static System::Ref<SceneObject> FindSceneObjectWithTag(std::string_view tag) { return FindWithTag(tag); }
  static std::vector<System::Ref<SceneObject>> FindSceneObjectsWithTag(std::string_view tag);
  // The engine's primitive shapes; without renderers they are plain named objects. Defined with the renderers.
  static System::Ref<SceneObject> CreatePrimitive(int32_t type);

  void CopyFieldsTo(SceneObject& clone) const;

protected:
  void DestroyNow() override;

private:
  friend class World;
  friend class Transform;
  friend class EngineObject;
  template <class T>
  static std::vector<System::Ref<T>> Cast(std::vector<System::Ref<Component>> all) {
    std::vector<System::Ref<T>> out;
    out.reserve(all.size());
    for (auto& c : all) out.push_back(System::StaticRefCast<T>(std::move(c)));
    return out;
  }
  struct Live {};
  // A clone or a scene-file object: registered, but its components get no callbacks until it is activated.
  SceneObject(std::string name, Live, int32_t scene);
  void Attach(Component* component);
  void ReplaceTransform(System::Ref<Transform> replacement);

  System::Ref<Transform> _transform;
  std::vector<System::Ref<Component>> _components;
  int32_t _scene = 0;
  int32_t _layer = 0;
  std::string _tag = "Untagged";
  bool _activeSelf = true;
  bool _isStatic = false;
  // Set while a scene file or a clone is being built; the lifecycle waits until it is cleared.
  bool _building = false;
  // Its destruction has begun: its subtree gets no more Awake or OnEnable.
  bool _dying = false;
};

}  // namespace HalvaneEngine
