// The registry of component types: factories and scene-file property setters.
#include "platform/engine/ComponentRegistry.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/engine/SceneObject.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine {
namespace {

// Holds one process-wide table of component types, each with its factory and its scene-file
// property setters, reachable by type or by full name. Register creates the entry that AddProperty
// needs, so it has to run first. Both maps point into the same deque, and the functions that
// search or change them lock the shared mutex. Create looks an entry up and then runs its factory.
struct RegistryState {
  std::mutex mutex;
  // A deque keeps entries where they are, so Find's pointers stay valid as types are added.
  std::deque<ComponentRegistry::Entry> entries;
  std::unordered_map<const System::Type*, ComponentRegistry::Entry*> byType;
  std::unordered_map<std::string, ComponentRegistry::Entry*> byName;
};

// Built on first use, so registrations made during static initialisation find it ready, and never
// deleted, so it still exists while other statics are destroyed.
RegistryState& State() {
  static RegistryState* state = new RegistryState();
  return *state;
}

}  // namespace

Component* SceneReadContext::FindComponent(std::string_view path, const System::Type* type) const {
  SceneObject* object = FindObject(path);
  System::Ref<Component> component = object->GetComponent(type);
  if (!component)
    throw System::FormatException("the object '" + std::string(path) + "' has no " + type->FullName() +
                                  " component");
  return component.get();
}

// The pointer refers into the vector, so it holds only until a new property is added to this
// entry.
const ComponentRegistry::PropertySetter* ComponentRegistry::Entry::FindProperty(std::string_view name) const {
  for (const auto& [key, setter] : properties) {
    if (key == name) return &setter;
  }
  return nullptr;
}

void ComponentRegistry::Register(const System::Type* type, Factory factory) {
  if (type == nullptr) throw System::ArgumentNullException("Value cannot be null.", "type");
  RegistryState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.byType.find(type);
  if (it != state.byType.end()) {
    // Registering a type again swaps the factory and keeps the properties already added.
    it->second->factory = std::move(factory);
    return;
  }
  Entry& entry = state.entries.emplace_back();
  entry.type = type;
  entry.factory = std::move(factory);
  state.byType[type] = &entry;
  // emplace does not overwrite: if two types share a full name, the first keeps it and the second
  // is found only by type.
  state.byName.emplace(type->FullName(), &entry);
}

void ComponentRegistry::AddProperty(const System::Type* type, std::string name, PropertySetter setter) {
  RegistryState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.byType.find(type);
  if (it == state.byType.end())
    throw System::InvalidOperationException("Register the component type " + type->FullName() +
                                            " before its properties.");
  // A repeated name replaces the setter in place, so each name appears once.
  for (auto& [key, existing] : it->second->properties) {
    if (key == name) {
      existing = std::move(setter);
      return;
    }
  }
  it->second->properties.emplace_back(std::move(name), std::move(setter));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(const System::Type* type) {
  RegistryState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.byType.find(type);
  return it == state.byType.end() ? nullptr : it->second;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view fullName) {
  RegistryState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto it = state.byName.find(std::string(fullName));
  return it == state.byName.end() ? nullptr : it->second;
}

System::Ref<Component> ComponentRegistry::Create(const System::Type* type) {
  const Entry* entry = Find(type);
  // A null type is never registered, so it returns here before IsAbstract is called on it.
  if (entry == nullptr || !entry->factory || type->IsAbstract()) return nullptr;
  // Find has released the mutex by now, so a factory may register types itself without
  // deadlocking.
  return entry->factory();
}

}  // namespace HalvaneEngine
