// TransfromUtils over the engine's transforms.
#include "app/TransfromUtils.h"

#include "platform/engine/LayerMask.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/system/Exception.h"

using HalvaneEngine::SceneObject;
using HalvaneEngine::Transform;

// Searches, relayers and resets scene transforms. FindChild tests the start itself, then goes
// depth first in child order, so a match deep under child 0 wins over child 1 itself; no match
// gives null.
Transform* TransfromUtils::FindChild(Transform* start, const std::string& name) {
  if (!start) return nullptr;
  if (start->name() == name) return start;
  for (int32_t i = 0; i < start->childCount(); ++i) {
    if (Transform* found = FindChild(start->GetChild(i), name)) return found;
  }
  return nullptr;
}

void TransfromUtils::SetTransforLayer(SceneObject* object, const std::string& layerName, bool applyToChildren) {
  if (!object) throw System::NullReferenceException();
  const int32_t layer = HalvaneEngine::LayerMask::NameToLayer(layerName);
  // A negative layer means the name is unknown; the object then keeps its layer.
  if (layer < 0) return;
  auto transforms = object->GetComponentsInChildren<Transform>(true);
  for (const auto& t : transforms) {
    if (t->sceneObject()) t->sceneObject()->set_layer(layer);
    // Stopping after one entry counts on the object's own transform being first in the list.
    if (!applyToChildren) break;
  }
}

void TransfromUtils::ResetLocalTransform(Transform* transform) {
  if (!transform) throw System::NullReferenceException();
  transform->set_localPosition(HalvaneEngine::Vector3(0, 0, 0));
  transform->set_localScale(HalvaneEngine::Vector3(1, 1, 1));
  transform->set_localRotation(HalvaneEngine::Quaternion::identity);
}

void TransfromUtils::SetParentAndReset(Transform* parent, Transform* child) {
  if (!child) throw System::NullReferenceException();
  child->SetParent(parent);
  // Must follow SetParent, since local values are relative to the new parent.
  ResetLocalTransform(child);
}
