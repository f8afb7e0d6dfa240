// EngineObject: ids, text, destruction requests, instantiation and survival across loads.
#include "platform/engine/EngineObject.h"

#include <atomic>

#include "platform/engine/Component.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace HalvaneEngine {
namespace {

// Gives engine objects their instance ids and implements the base behaviour they share. Destroy
// and DestroyImmediate only forward to the World, while DestroyNow, the overridable step, just
// sets the destroyed flag that ToString and IsAlive read. DontDestroyOnLoad finds the scene object
// behind its target and moves that root into the World's persistent scene.
std::atomic<int32_t> g_nextInstanceId{1};

int32_t NextInstanceId() {
  // Atomic addition wraps without undefined behaviour: 2147483647 is followed by -2147483648, so
  // ids can be negative. When the counter comes back to 0, the second fetch_add returns 1.
  int32_t id = g_nextInstanceId.fetch_add(1, std::memory_order_relaxed);
  // After wrapping round, skip 0, which stands for no object.
  return id != 0 ? id : g_nextInstanceId.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

EngineObject::EngineObject() : _instanceId(NextInstanceId()) {}
EngineObject::EngineObject(std::string name) : _name(std::move(name)), _instanceId(NextInstanceId()) {}
EngineObject::~EngineObject() = default;

std::string EngineObject::ToString() const {
  // An object still waiting for its deferred destruction keeps its normal text; only the final
  // flag counts here.
  if (_destroyed) return "null";
  return _name + " (" + GetType()->FullName() + ")";
}

void EngineObject::Destroy(EngineObject* obj, float delay) { World::Get().Destroy(obj, delay); }

void EngineObject::DestroyImmediate(EngineObject* obj) { World::Get().DestroyImmediate(obj); }

void EngineObject::DestroyNow() { MarkDestroyed(); }

System::Ref<EngineObject> EngineObject::CloneAsset() const {
  throw System::NotSupportedException("Instantiate: objects of type " + GetType()->FullName() +
                                      " cannot be cloned");
}

void EngineObject::DontDestroyOnLoad(EngineObject* target) {
  if (!IsAlive(target)) return;
  SceneObject* object = dynamic_cast<SceneObject*>(target);
  if (object == nullptr) {
    if (auto* component = dynamic_cast<Component*>(target)) object = component->sceneObject();
  }
  // Assets are never unloaded by scene loads; there is nothing to mark.
  if (object == nullptr) return;
  // Only whole root hierarchies can change scene, so a child is refused and its root is not moved
  // in its place.
  if (object->transform()->parent() != nullptr) {
    Debug::LogWarning("DontDestroyOnLoad only works for root scene objects or components on root scene objects.");
    return;
  }
  World& world = World::Get();
  world.MoveRoot(object->transform(), world.PersistentScene().handle);
}

}  // namespace HalvaneEngine
