// SceneObject: construction into the world, activation, components and their lookups, finding, cloning.
#include "platform/engine/SceneObject.h"

#include <functional>

#include "platform/engine/Debug.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/World.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Creates scene objects, keeps their component lists and answers searches over components,
// hierarchies and loaded scenes. Each object registers with the World on construction and holds
// its transform in slot 0 of its component list. Components enter through Attach, which asks the
// World to refresh them unless the object is still being built; in that case the builder does so
// later. Lookups on one object share the Matches tests, which pass over destroyed components, and
// the wider searches apply them or a name or tag test while walking the transform tree.
bool Matches(const System::Type* type, const Component* component) {
  return !component->IsDestroyed() && type->IsAssignableFrom(component->GetType());
}

bool MatchesName(std::string_view typeName, const Component* component) {
  if (component->IsDestroyed()) return false;
  // The walk up the base types lets a base type's name find a derived component, as
  // IsAssignableFrom does for type lookups. Short and full names are both accepted.
  for (const System::Type* t = component->GetType(); t != nullptr; t = t->BaseType()) {
    if (t->Name() == typeName || t->FullName() == typeName) return true;
  }
  return false;
}

void RequireType(const System::Type* type) {
  if (type == nullptr) throw System::ArgumentNullException("Value cannot be null.", "componentType");
}

// Visits the object and its descendants depth first, skipping inactive subtrees unless asked.
void VisitDown(SceneObject* object, bool includeInactive, const std::function<bool(SceneObject*)>& visit) {
  if (!includeInactive && !object->activeInHierarchy()) return;
  if (!visit(object)) return;
  std::vector<Transform*> children = object->transform()->children();
  for (Transform* child : children) {
    if (child->sceneObject() != nullptr) VisitDown(child->sceneObject(), includeInactive, visit);
  }
}

bool VisitAll(Transform* t, const std::function<bool(SceneObject*)>& visit) {
  // A transform without a scene object is not visited itself, but its children still are. Inactive
  // objects are visited too, so callers that want active ones test for it. False travels up
  // through the recursion and ends the whole walk.
  if (t->sceneObject() != nullptr && !visit(t->sceneObject())) return false;
  for (Transform* child : t->children()) {
    if (!VisitAll(child, visit)) return false;
  }
  return true;
}

// Every object of every loaded scene, roots in order, depth first; stops when visit returns false.
void VisitWorld(const std::function<bool(SceneObject*)>& visit) {
  for (SceneRecord* scene : World::Get().SearchOrder()) {
    // Walks a copy, so that a change to the scene's root list during a visit does not upset the
    // loop.
    std::vector<Transform*> roots = scene->roots;
    for (Transform* root : roots) {
      if (!VisitAll(root, visit)) return;
    }
  }
}

}  // namespace

SceneObject::SceneObject() : SceneObject(std::string("New Scene Object")) {}

// The delegated constructor leaves the object in the building state for loaders. An object made
// directly is ready at once, so the flag is cleared here.
SceneObject::SceneObject(std::string name) : SceneObject(std::move(name), Live{}, 0) { _building = false; }

namespace {

// Refuses the list before the object exists, so that a bad list leaves nothing behind.
const std::vector<const System::Type*>& CheckAddable(const std::vector<const System::Type*>& types) {
  // Applies the tests under which AddComponent would log and return null, but throws instead.
  // Transform and RectTransform pass without a registry lookup because the object's transform is
  // handled separately.
  for (const System::Type* type : types) {
    RequireType(type);
    if (!System::TypeOf<Component>()->IsAssignableFrom(type))
      throw System::ArgumentException("The type " + type->FullName() + " is not a component type.", "components");
    if (System::TypeOf<Transform>()->IsAssignableFrom(type)) {
      if (type == System::TypeOf<Transform>() || type == System::TypeOf<RectTransform>()) continue;
      throw System::ArgumentException("The transform type " + type->FullName() + " cannot be added.", "components");
    }
    if (type->IsAbstract() || ComponentRegistry::Find(type) == nullptr)
      throw System::ArgumentException("The component type " + type->FullName() + " cannot be made.", "components");
  }
  return types;
}

}  // namespace

// The comma expression runs CheckAddable while the arguments of the delegated constructor are
// evaluated, then yields 0 as the scene. The check must stay there: in the body it would run after
// the object has registered with the World.
SceneObject::SceneObject(std::string name, const std::vector<const System::Type*>& components)
    : SceneObject(std::move(name), Live{}, (CheckAddable(components), 0)) {
  _building = false;
  for (const System::Type* type : components) {
    // Transform is skipped because the object already has one. RectTransform goes through and
    // replaces it; a second RectTransform in the list only logs an error, and the rest are still
    // added.
    if (type != System::TypeOf<Transform>()) AddComponent(type);
  }
}

// Building is switched on before Register, and the transform is linked and in slot 0 by then, so
// the World receives an object that already has its transform. Whoever calls this constructor
// decides when to clear _building.
SceneObject::SceneObject(std::string name, Live, int32_t scene) : EngineObject(std::move(name)), _scene(scene) {
  _transform = System::Ref<Transform>(new Transform());
  _transform->_sceneObject = this;
  _components.push_back(_transform);
  _building = true;
  World::Get().Register(this);
}

SceneObject::~SceneObject() = default;

bool SceneObject::activeInHierarchy() const {
  // Starts at the object itself, so one inactive object anywhere up the chain makes the answer
  // false. A transform without a scene object on the way counts as inactive as well.
  for (const Transform* t = _transform.get(); t != nullptr; t = t->parent()) {
    const SceneObject* object = t->sceneObject();
    if (object == nullptr || !object->_activeSelf) return false;
  }
  return !IsDestroyed();
}

void SceneObject::SetActive(bool value) {
  if (_activeSelf == value) return;
  _activeSelf = value;
  // While building, only the flag changes, and the refresh at the end of the load acts on it.
  if (!_building && !IsDestroyed()) World::Get().RefreshSubtree(*this);
  // IsDestroyed is asked again because callbacks run by the refresh may have destroyed this
  // object.
  if (auto* rect = dynamic_cast<RectTransform*>(transform()); rect != nullptr && !IsDestroyed())
    rect->NotifyLayoutInput();
}

void SceneObject::set_layer(int32_t value) {
  if (value < 0 || value > 31)
    throw System::ArgumentException(
        "A game object can only be in one layer. The layer needs to be in the range [0...31]");
  _layer = value;
}

// A null type or a destroyed object throws; a type that cannot be added is logged and gives null,
// so callers must test the result. On a live object the new component is refreshed before this
// returns, which means its callbacks may already have run.
System::Ref<Component> SceneObject::AddComponent(const System::Type* type) {
  RequireType(type);
  if (IsDestroyed())
    throw MissingReferenceException("The object of type 'SceneObject' has been destroyed but you are still trying "
                                    "to access it.");
  if (!System::TypeOf<Component>()->IsAssignableFrom(type)) {
    Debug::LogError("AddComponent asking for \"" + type->FullName() + "\" which is not a component type.");
    return nullptr;
  }
  if (System::TypeOf<Transform>()->IsAssignableFrom(type)) {
    // The one transform type that can be added is RectTransform, and only while the object has a
    // plain transform. It takes over the old transform's place instead of joining the list as a
    // second one.
    if (type == System::TypeOf<RectTransform>() && dynamic_cast<RectTransform*>(_transform.get()) == nullptr) {
      System::Ref<RectTransform> replacement(new RectTransform());
      ReplaceTransform(replacement);
      return replacement;
    }
    Debug::LogError("Can't add component '" + type->Name() + "' to " + name() +
                    " because such a component is already added to the scene object!");
    return nullptr;
  }
  System::Ref<Component> component = ComponentRegistry::Create(type);
  if (!component) {
    Debug::LogError("AddComponent: the type \"" + type->FullName() +
                    "\" cannot be made (it is abstract, or not a registered component type).");
    return nullptr;
  }
  Attach(component.get());
  return component;
}

void SceneObject::Attach(Component* component) {
  // A component belongs to one object for its whole life: one that has an owner or is destroyed is
  // refused before anything changes.
  if (component->_sceneObject != nullptr || component->IsDestroyed())
    throw System::InvalidOperationException("The component already belongs to a scene object.");
  if (IsDestroyed())
    throw MissingReferenceException("The object of type 'SceneObject' has been destroyed but you are still trying "
                                    "to access it.");
  component->_sceneObject = this;
  _components.push_back(System::Ref<Component>(component));
  World& world = World::Get();
  // Frame behaviours are also entered in the World's list, even while the object is building; just
  // the refresh is held back.
  if (FrameBehaviour* behaviour = component->AsFrameBehaviour())
    world.behaviours.push_back(System::Ref<FrameBehaviour>(behaviour));
  if (!_building) world.Refresh(*component);
}

// Swaps the transform while keeping its pose, parent, children and place among its siblings.
// Pointers to the old transform held elsewhere then refer to a destroyed one, so code must fetch
// transform() again after adding a RectTransform.
void SceneObject::ReplaceTransform(System::Ref<Transform> replacement) {
  Transform* old = _transform.get();
  replacement->_sceneObject = this;
  replacement->_localPosition = old->_localPosition;
  replacement->_localRotation = old->_localRotation;
  replacement->_localScale = old->_localScale;
  replacement->_hierarchyCapacity = old->_hierarchyCapacity;
  if (std::vector<Transform*>* siblings = old->SiblingList()) {
    // The entry is overwritten in place rather than removed and added, which keeps the sibling
    // order.
    for (Transform*& entry : *siblings) {
      if (entry == old) entry = replacement.get();
    }
  }
  replacement->_parent = old->_parent;
  replacement->_children = std::move(old->_children);
  // Children point back at their parent, so each must be turned to the replacement. The old
  // transform is then cut loose before it is marked destroyed, and so no longer leads to the
  // object or its children.
  for (Transform* child : replacement->_children) child->_parent = replacement.get();
  old->_parent = nullptr;
  old->_children.clear();
  old->_sceneObject = nullptr;
  old->MarkDestroyed();
  // Slot 0 and _transform must name the same transform. Both are set before the change
  // notifications, which then run on a fully linked replacement.
  _components[0] = replacement;
  _transform = replacement;
  replacement->MarkChanged();
  replacement->OnLocalPositionChanged();
}

System::Ref<Component> SceneObject::GetComponent(const System::Type* type) const {
  RequireType(type);
  // List order decides between several matches. As the transform sits in slot 0, asking for
  // Component itself returns the transform.
  for (const auto& component : _components) {
    if (Matches(type, component.get())) return component;
  }
  return nullptr;
}

System::Ref<Component> SceneObject::GetComponent(std::string_view typeName) const {
  for (const auto& component : _components) {
    if (MatchesName(typeName, component.get())) return component;
  }
  return nullptr;
}

std::vector<System::Ref<Component>> SceneObject::GetComponents(const System::Type* type) const {
  RequireType(type);
  std::vector<System::Ref<Component>> found;
  for (const auto& component : _components) {
    if (Matches(type, component.get())) found.push_back(component);
  }
  return found;
}

System::Ref<Component> SceneObject::GetComponentInChildren(const System::Type* type, bool includeInactive) const {
  RequireType(type);
  System::Ref<Component> found;
  VisitDown(const_cast<SceneObject*>(this), includeInactive, [&](SceneObject* object) {
    found = object->GetComponent(type);
    return !found;
  });
  return found;
}

std::vector<System::Ref<Component>> SceneObject::GetComponentsInChildren(const System::Type* type,
                                                                         bool includeInactive) const {
  RequireType(type);
  std::vector<System::Ref<Component>> found;
  // Own components come first, then those of each child's subtree in turn. With includeInactive
  // false, an inactive starting object gives an empty list. The visitor returns true so that the
  // walk goes on below objects that had matches.
  VisitDown(const_cast<SceneObject*>(this), includeInactive, [&](SceneObject* object) {
    for (auto& component : object->GetComponents(type)) found.push_back(std::move(component));
    return true;
  });
  return found;
}

System::Ref<Component> SceneObject::GetComponentInParent(const System::Type* type) const {
  RequireType(type);
  for (const Transform* t = _transform.get(); t != nullptr; t = t->parent()) {
    SceneObject* object = t->sceneObject();
    // Skips the object but keeps climbing, because an active parent can sit above an inactive
    // child: from C under inactive B under active A, the search passes C and B and looks at A.
    if (object == nullptr || !object->activeInHierarchy()) continue;
    if (auto found = object->GetComponent(type)) return found;
  }
  return nullptr;
}

std::vector<System::Ref<Component>> SceneObject::GetComponentsInParent(const System::Type* type,
                                                                       bool includeInactive) const {
  RequireType(type);
  std::vector<System::Ref<Component>> found;
  // Starts at the object itself, so results are ordered from the nearest object to the root.
  for (const Transform* t = _transform.get(); t != nullptr; t = t->parent()) {
    SceneObject* object = t->sceneObject();
    if (object == nullptr || (!includeInactive && !object->activeInHierarchy())) continue;
    for (auto& component : object->GetComponents(type)) found.push_back(std::move(component));
  }
  return found;
}

System::Ref<SceneObject> SceneObject::Find(std::string_view name) {
  size_t slash = name.find('/');
  if (slash == std::string_view::npos) {
    System::Ref<SceneObject> found;
    VisitWorld([&](SceneObject* object) {
      // The walk also reaches inactive objects, so the test is made here; an inactive object of
      // the right name does not end the search.
      if (object->name() == name && object->activeInHierarchy()) found = object;
      return !found;
    });
    return found;
  }
  // "/Canvas/Logo" gives fromRoot, first "Canvas" and rest "Logo". "Canvas/Logo" splits the same
  // way without fromRoot, so its "Canvas" may sit at any depth.
  bool fromRoot = slash == 0;
  std::string_view path = fromRoot ? name.substr(1) : name;
  size_t firstEnd = path.find('/');
  std::string_view first = path.substr(0, firstEnd);
  std::string_view rest = firstEnd == std::string_view::npos ? std::string_view() : path.substr(firstEnd + 1);
  System::Ref<SceneObject> found;
  VisitWorld([&](SceneObject* object) {
    // Returning true moves on to the next candidate. The same happens when the rest of the path is
    // missing or its target inactive, so a later object with the same first name can still match.
    if (object->name() != first || (fromRoot && object->transform()->parent() != nullptr)) return true;
    Transform* target = object->transform()->Find(rest);
    if (target != nullptr && target->sceneObject() != nullptr && target->sceneObject()->activeInHierarchy())
      found = target->sceneObject();
    return !found;
  });
  return found;
}

System::Ref<SceneObject> SceneObject::FindWithTag(std::string_view tag) {
  System::Ref<SceneObject> found;
  VisitWorld([&](SceneObject* object) {
    // With several active objects of the tag, the first in walk order wins;
    // FindSceneObjectsWithTag walks on and collects them all.
    if (object->_tag == tag && object->activeInHierarchy()) found = object;
    return !found;
  });
  return found;
}

std::vector<System::Ref<SceneObject>> SceneObject::FindSceneObjectsWithTag(std::string_view tag) {
  std::vector<System::Ref<SceneObject>> found;
  VisitWorld([&](SceneObject* object) {
    if (object->_tag == tag && object->activeInHierarchy()) found.emplace_back(object);
    return true;
  });
  return found;
}

// Copies the plain fields straight across, with no refresh, so _activeSelf takes effect when the
// clone is next refreshed. Name, transform and components are not handled here.
void SceneObject::CopyFieldsTo(SceneObject& clone) const {
  clone._layer = _layer;
  clone._tag = _tag;
  clone._isStatic = _isStatic;
  clone._activeSelf = _activeSelf;
}

void SceneObject::DestroyNow() { World::Get().DestroySceneObject(*this); }

}  // namespace HalvaneEngine
