// Clicks an element of the engine's UI from code, by element or by screen position, as a pointer click would.
#pragma once

#include <vector>

#include "platform/engine/Vector3.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine {
class Camera;
class EngineObject;
}  // namespace HalvaneEngine

// Main thread only. An element is a scene object, or a component standing for its object, with a rectangle
// transform; anything else is an ArgumentException, and a missing raycaster or camera an ArgumentNullException.
class SimulateClick {
public:
  SimulateClick() = delete;

  // Clicks the element only when it (or one of its descendants) is the topmost hit at its own centre.
  static void Click(HalvaneEngine::UI::GraphicRaycaster* _graphicRaycaster, HalvaneEngine::Camera* _camera,
                    HalvaneEngine::EngineObject* _obj);
  static bool CanClick(HalvaneEngine::UI::GraphicRaycaster* _graphicRaycaster, HalvaneEngine::Camera* _camera,
                       HalvaneEngine::EngineObject* _obj);
  // Clicks whatever is topmost at (x, y) of the screen position.
  static void Click(HalvaneEngine::UI::GraphicRaycaster* _graphicRaycaster, HalvaneEngine::Vector3 _pos);

  // For tests: forgets the reused event record.
  static void ResetStatics();

private:
  static HalvaneEngine::SceneObject* TopmostAt(HalvaneEngine::UI::GraphicRaycaster* raycaster,
                                               HalvaneEngine::Vector2 position);
  static HalvaneEngine::SceneObject* Element(HalvaneEngine::EngineObject* obj);
  // The topmost hit at the element's centre when it is the element or lies below it; else null.
  static HalvaneEngine::SceneObject* HitOnElement(HalvaneEngine::UI::GraphicRaycaster* raycaster,
                                                  HalvaneEngine::Camera* camera, HalvaneEngine::EngineObject* obj);
  static void PerformClick(HalvaneEngine::SceneObject* target);
};
