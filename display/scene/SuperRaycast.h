// Pointer presses, holds and releases on 3D scene objects, announced on the event bus; and the component that
// switches this raycast and the UI raycast filter together.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/physics/Collider.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine {
class Camera;
class SceneObject;
}  // namespace HalvaneEngine

namespace superRaycast {

// One per scene, made on demand on "SuperRaycastGameObject"; a new scene starts again with no camera, no layers,
// no tags and the switch off. While switched on (the counter at least 1) and given a camera, each frame casts one
// ray from that camera through the pointer and sends, with the hit collider's object as target:
// (id, bool overUI, RaycastHit, int ordinal) for the hit events, (id, bool overUI) for GetMouseExit.
class SuperRaycast : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("superRaycast", SuperRaycast, HalvaneEngine::FrameBehaviour);

public:
  static constexpr const char GetMouseButtonDown[] = "GetMouseButtonDown";
  static constexpr const char GetMouseButton[] = "GetMouseButton";
  static constexpr const char GetMouseButtonUp[] = "GetMouseButtonUp";
  static constexpr const char GetMouseEnter[] = "GetMouseEnter";
  static constexpr const char GetMouseExit[] = "GetMouseExit";
  static constexpr const char GetMouseClick[] = "GetMouseClick";
  static constexpr const char kObjectName[] = "SuperRaycastGameObject";

  SuperRaycast() = default;

  static void SetCamera(HalvaneEngine::Camera* _camera);
  // The layer's bit; an unknown name (layer -1) sets bit 31.
  static void AddLayer(const std::string& _layerName);
  static void RemoveLayer(const std::string& _layerName);
  static void AddTag(const std::string& _tag);
  static void RemoveTag(const std::string& _tag);
  static void SetFilter(bool _value);
  static HalvaneEngine::SceneObject* Go();
  static bool GetIsOpen();
  // Counts a switch-on or switch-off request; _str is the caller's note. A count of 2 or more is logged as an
  // error. Reaching 0 clears the objects under the pointer (at the end of the frame step when one is running).
  static void SetIsOpen(bool _isOpen, const std::string& _str);

  void Update() override;

  // Read by tests.
  int32_t layerIndex = 0;
  int32_t isOpen = 0;
  bool filter = false;
  std::map<std::string, bool> filterTagDic;
  std::vector<System::Ref<HalvaneEngine::SceneObject>> downObjs;
  std::vector<System::Ref<HalvaneEngine::SceneObject>> newObjs;
  std::vector<System::Ref<HalvaneEngine::SceneObject>> objs;
  System::Ref<HalvaneEngine::Camera> renderCamera;

  // The instance, made when missing or destroyed.
  static SuperRaycast* Instance();
  // For tests: forgets the instance.
  static void ResetStatics();

private:
  void AddTagReal(const std::string& tag) { filterTagDic.emplace(tag, false); }
  void RemoveTagReal(const std::string& tag) { filterTagDic.erase(tag); }
  bool Counts(const HalvaneEngine::RaycastHit& hit) const;

  bool isProcessingUpdate = false;
  bool needClearObjs = false;
};

}  // namespace superRaycast

namespace publicTools {

// Opens or closes the UI raycast filter and the scene raycast together, from buttons or animation events.
class RaycastControlScript : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("publicTools", RaycastControlScript, HalvaneEngine::FrameBehaviour);

public:
  // Both operations can be named by animation events.
  RaycastControlScript();
  void OpenRaycast();
  void CloseRaycast();
};

}  // namespace publicTools
