// The engine's base object type: name, instance id, destruction, cloning and survival across scene loads.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

class Transform;

// Raised when code uses an engine object that has been destroyed, where the engine would raise it.
DRUNE_EXCEPTION(MissingReferenceException, System::SystemException);

// Scene objects, components and assets derive from EngineObject.
//
// Destroyed objects and null. A destroyed engine object is still a valid C++ object while some Ref holds it,
// but to the engine (and to scripts) it is gone and compares equal to null. Test with IsAlive(obj) (false for
// null and for destroyed objects) or `if (*obj)` (explicit bool: not destroyed); never with `obj == nullptr`
// alone. Destroy() is deferred to the end of the frame; until then the object is still alive.
//
// Equality stays identity (Equals is not overridden), so caches may key engine objects by pointer.
class EngineObject : public System::Object {
  DRUNE_CLASS("HalvaneEngine", EngineObject, System::Object);

public:
  EngineObject();
  explicit EngineObject(std::string name);
  ~EngineObject() override;

  // A component's name is its scene object's.
  virtual const std::string& name() const { return _name; }
  virtual void set_name(std::string name) { _name = std::move(name); }
  // Unique among the objects of this process, never 0, fixed for the object's life.
  int32_t GetInstanceID() const { return _instanceId; }

  bool IsDestroyed() const { return _destroyed; }
  // Destroy() was asked and the end of the frame has not come yet.
  bool IsDestroyPending() const { return _destroyPending; }
  explicit operator bool() const { return !_destroyed; }

  // "name (FullTypeName)"; "null" once destroyed.
  std::string ToString() const override;

  // Destroys the object at the end of the current frame, or `delay` seconds of scaled time later. A scene object
  // takes its components and children with it; destroying a component removes it from its scene object. Null,
  // an object already destroyed and a second request do nothing.
  static void Destroy(EngineObject* obj, float delay = 0.0f);
  static void Destroy(const System::Ref<EngineObject>& obj, float delay = 0.0f) { Destroy(obj.get(), delay); }
  // At once, with the destroy callbacks; safe inside callbacks (the frame skips what is gone).
  static void DestroyImmediate(EngineObject* obj);
  static void DestroyImmediate(const System::Ref<EngineObject>& obj) { DestroyImmediate(obj.get()); }

  // Clones a scene object with its components and children (or, given a component, its whole scene object,
  // returning the clone's component of the same place), or an asset that supports cloning. The clone's name is
  // the original's followed by "(Clone)". Without a parent the clone is a root of the active scene posed at the
  // original's world position and rotation.
  static System::Ref<EngineObject> Instantiate(EngineObject* original);
  static System::Ref<EngineObject> Instantiate(EngineObject* original, Transform* parent,
                                               bool instantiateInWorldSpace = false);
  static System::Ref<EngineObject> Instantiate(EngineObject* original, const Vector3& position,
                                               const Quaternion& rotation, Transform* parent = nullptr);
  template <class T>
    requires std::is_base_of_v<EngineObject, T>
  static System::Ref<T> Instantiate(const System::Ref<T>& original) {
    return System::StaticRefCast<T>(Instantiate(static_cast<EngineObject*>(original.get())));
  }
  template <class T>
    requires std::is_base_of_v<EngineObject, T>
  static System::Ref<T> Instantiate(const System::Ref<T>& original, Transform* parent,
                                    bool instantiateInWorldSpace = false) {
    return System::StaticRefCast<T>(
        Instantiate(static_cast<EngineObject*>(original.get()), parent, instantiateInWorldSpace));
  }

  // Keeps a root scene object (or the scene object of a component on a root) when single-mode scene loads
  // unload the other scenes. Anything else logs a warning and changes nothing.
  static void DontDestroyOnLoad(EngineObject* target);

protected:
  // Clones an object that is not part of a scene (an asset); the default refuses with NotSupportedException.
  virtual System::Ref<EngineObject> CloneAsset() const;
  // The engine's destruction work for this kind of object; EngineObject itself just marks the object destroyed.
  virtual void DestroyNow();
  void MarkDestroyed() { _destroyed = true; }

private:
  friend class World;
  std::string _name;
  int32_t _instanceId;
  bool _destroyed = false;
  bool _destroyPending = false;
};

// False for null and for destroyed engine objects: the engine's "== null".
inline bool IsAlive(const EngineObject* obj) noexcept { return obj != nullptr && !obj->IsDestroyed(); }
template <class T>
  requires std::is_base_of_v<EngineObject, T>
bool IsAlive(const System::Ref<T>& obj) noexcept {
  return IsAlive(static_cast<const EngineObject*>(obj.get()));
}

}  // namespace HalvaneEngine
