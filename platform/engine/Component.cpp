// Component and Behaviour: lookups through the carrying scene object, enabling, and copying for clones.
#include "platform/engine/Component.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace HalvaneEngine {

// Lets a component act through the scene object that carries it, and gives behaviours their
// enabled state. Tags and component lookups go through RequireSceneObject, which throws when there
// is no carrier, while name and transform cope without one. Enabling and destruction are handed to
// the World, and CopyFieldsTo runs from base to derived class to fill a clone.
Component::Component() = default;
Component::~Component() = default;

const std::string& Component::name() const {
  return _sceneObject != nullptr ? _sceneObject->name() : EngineObject::name();
}

// Follows the same choice as name(), so renaming an attached component renames its scene object.
void Component::set_name(std::string name) {
  if (_sceneObject != nullptr) {
    _sceneObject->set_name(std::move(name));
  } else {
    EngineObject::set_name(std::move(name));
  }
}

Transform* Component::transform() const { return _sceneObject != nullptr ? _sceneObject->transform() : nullptr; }

// Checks the pointer before a caller can use it. The exception tells the two causes apart: a
// destroyed component reports its type name, one that was never attached gets a plain null
// reference error. The result is mutable although the method is const, because only the pointer
// belongs to the component.
SceneObject& Component::RequireSceneObject() const {
  if (_sceneObject == nullptr) {
    if (IsDestroyed())
      throw MissingReferenceException("The object of type '" + GetType()->Name() +
                                      "' has been destroyed but you are still trying to access it.");
    throw System::NullReferenceException();
  }
  return *_sceneObject;
}

const std::string& Component::tag() const { return RequireSceneObject().tag(); }
void Component::set_tag(std::string tag) { RequireSceneObject().set_tag(std::move(tag)); }
bool Component::CompareTag(std::string_view tag) const { return RequireSceneObject().CompareTag(tag); }

System::Ref<Component> Component::GetComponent(const System::Type* type) const {
  return RequireSceneObject().GetComponent(type);
}
System::Ref<Component> Component::GetComponent(std::string_view typeName) const {
  return RequireSceneObject().GetComponent(typeName);
}
System::Ref<Component> Component::GetComponentInChildren(const System::Type* type, bool includeInactive) const {
  return RequireSceneObject().GetComponentInChildren(type, includeInactive);
}
std::vector<System::Ref<Component>> Component::GetComponentsInChildren(const System::Type* type,
                                                                       bool includeInactive) const {
  return RequireSceneObject().GetComponentsInChildren(type, includeInactive);
}
System::Ref<Component> Component::GetComponentInParent(const System::Type* type) const {
  return RequireSceneObject().GetComponentInParent(type);
}
std::vector<System::Ref<Component>> Component::GetComponentsInParent(const System::Type* type,
                                                                     bool includeInactive) const {
  return RequireSceneObject().GetComponentsInParent(type, includeInactive);
}
std::vector<System::Ref<Component>> Component::GetComponents(const System::Type* type) const {
  return RequireSceneObject().GetComponents(type);
}

// The end of the chain of base calls: it copies nothing, and the casts only silence
// unused-parameter warnings.
void Component::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  (void)clone;
  (void)map;
}

void Component::DestroyNow() { World::Get().DestroyComponent(*this); }

Behaviour::Behaviour() = default;

void Behaviour::set_enabled(bool value) {
  // Setting the value it already has must not trigger another refresh.
  if (_enabled == value) return;
  _enabled = value;
  // Comes after the store because Refresh receives only the behaviour, not the new value.
  World::Get().Refresh(*this);
}

// The null test comes before the hierarchy test, so a behaviour without a scene object answers
// false instead of dereferencing null.
bool Behaviour::isActiveAndEnabled() const {
  return _enabled && sceneObject() != nullptr && sceneObject()->activeInHierarchy();
}

// The cast below is unchecked, so the clone must itself be a Behaviour. The map is just passed on,
// since the flag holds no reference to translate.
void Behaviour::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  Component::CopyFieldsTo(clone, map);
  // Set directly: the clone is not live yet, and its lifecycle starts when the copy is activated.
  static_cast<Behaviour&>(clone)._enabled = _enabled;
}

}  // namespace HalvaneEngine
