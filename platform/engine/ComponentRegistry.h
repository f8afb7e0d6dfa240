// Which component types the engine can make by type or by name, and how scene files set their properties.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Component.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class SceneObject;

// Handed to property setters while a scene file is read, to resolve references to other objects of the scene.
class SceneReadContext {
public:
  virtual ~SceneReadContext() = default;
  // A scene object of the scene being read, by its path from the scene's roots ("Canvas/Logo"); throws
  // FormatException when there is none.
  virtual SceneObject* FindObject(std::string_view path) const = 0;
  // The first component of `type` on the object at `path`; throws FormatException when there is none.
  Component* FindComponent(std::string_view path, const System::Type* type) const;
  template <class T>
  T* FindComponent(std::string_view path) const {
    return static_cast<T*>(FindComponent(path, System::TypeOf<T>()));
  }
};

// One entry per component type, keyed by the type (and by its full name for scene files). A setter receives the
// component, the property's JSON value and the read context; it throws (FormatException, say) on a bad value.
class ComponentRegistry {
public:
  using Factory = std::function<System::Ref<Component>()>;
  using PropertySetter =
      std::function<void(Component& component, const nlohmann::ordered_json& value, const SceneReadContext& scene)>;

  struct Entry {
    const System::Type* type = nullptr;
    Factory factory;
    std::vector<std::pair<std::string, PropertySetter>> properties;
    const PropertySetter* FindProperty(std::string_view name) const;
  };

  template <class T>
  class Registration {
  public:
    explicit Registration(const System::Type* type) : _type(type) {}
    // A scene-file property: `setter(T&, const nlohmann::ordered_json&, const SceneReadContext&)`.
    template <class F>
    Registration& Property(std::string name, F setter) {
      ComponentRegistry::AddProperty(_type, std::move(name),
                                     [setter](Component& c, const nlohmann::ordered_json& v,
                                              const SceneReadContext& ctx) { setter(static_cast<T&>(c), v, ctx); });
      return *this;
    }

  private:
    const System::Type* _type;
  };

  // Registers T with its default constructor (again: keeps the entry and its properties).
  template <class T>
    requires std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>
  static Registration<T> Register() {
    const System::Type* type = System::TypeOf<T>();
    if (Find(type) == nullptr) Register(type, [] { return System::Ref<Component>(new T()); });
    return Registration<T>(type);
  }
  static void Register(const System::Type* type, Factory factory);
  static void AddProperty(const System::Type* type, std::string name, PropertySetter setter);

  // Null when the type (or name) is not registered. Thread-safe with registration.
  static const Entry* Find(const System::Type* type);
  static const Entry* Find(std::string_view fullName);
  // A new, unattached component of that type; null when it is not registered or abstract.
  static System::Ref<Component> Create(const System::Type* type);
};

}  // namespace HalvaneEngine
