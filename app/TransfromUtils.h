// TransfromUtils: tree search by name, layer assignment and reset of an engine transform.
#pragma once

#include <string>

namespace HalvaneEngine {
class SceneObject;
class Transform;
}

class TransfromUtils {
public:
  TransfromUtils() = delete;

  // Depth first, pre-order, the start itself first; null when no node has the name (or start is null).
  static HalvaneEngine::Transform* FindChild(HalvaneEngine::Transform* start, const std::string& name);
  // A name no layer has changes nothing (there is no layer to set).
  static void SetTransforLayer(HalvaneEngine::SceneObject* object, const std::string& layerName, bool applyToChildren);
  static void ResetLocalTransform(HalvaneEngine::Transform* transform);
  static void SetParentAndReset(HalvaneEngine::Transform* parent, HalvaneEngine::Transform* child);
};
