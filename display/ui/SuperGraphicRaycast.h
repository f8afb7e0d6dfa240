// The UI raycaster the game's canvases use: a counted open switch, a tag filter and hits that pass through.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/system/Ref.h"

namespace superGraphicRaycast {

// A component that takes the hits reaching its object; the hit then goes on to what lies behind it.
class IPointerHitHandler : public virtual HalvaneEngine::EventSystems::IEventSystemHandler {
public:
  virtual void OnPointerHit(HalvaneEngine::EventSystems::BaseEventData* eventData) = 0;
};

// The state every SuperGraphicRaycast shares. It lives on a scene object of the current scene, so a scene load
// discards it and the next use starts open, unfiltered and without tags.
class SuperGraphicRaycastScript : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("superGraphicRaycast", SuperGraphicRaycastScript, HalvaneEngine::FrameBehaviour);

public:
  static constexpr const char* ObjectName = "SuperGraphicRaycastScriptGameObject";
  SuperGraphicRaycastScript() = default;
  // Made on the scene object "SuperGraphicRaycastScriptGameObject" whenever the kept one is missing or gone.
  static SuperGraphicRaycastScript* Instance();

  int32_t isOpen = 1;
  bool filter = false;
  std::map<std::string, bool> tagDic;

private:
  static System::Ref<SuperGraphicRaycastScript> _Instance;
};

class SuperGraphicRaycast : public HalvaneEngine::UI::GraphicRaycaster {
  DRUNE_CLASS("superGraphicRaycast", SuperGraphicRaycast, HalvaneEngine::UI::GraphicRaycaster);

public:
  SuperGraphicRaycast() = default;

  // Open requests add one, close requests take one away; hits happen while the count is at least 1. A count
  // above 1 after a request logs "SuperGraphicRaycast.SetOpen error!" and stays as it is.
  static void SetIsOpen(bool isOpen, const std::string& note);
  static void SetFilter(bool val);
  static void AddFilterTag(const std::string& tag);
  static void RemoveFilterTag(const std::string& tag);

  // The canvas's hits appended; then, with the filter on, every entry of the list (other raycasters' too) whose
  // object's tag is not listed is dropped, and every entry whose object takes the hit is dropped.
  void Raycast(HalvaneEngine::EventSystems::PointerEventData* eventData,
               std::vector<HalvaneEngine::EventSystems::RaycastResult>& resultAppendList) override;

  // Sends OnPointerHit to the object's enabled handlers; true when there was one.
  static bool hitFun(HalvaneEngine::SceneObject* target, HalvaneEngine::EventSystems::BaseEventData* eventData);
};

}  // namespace superGraphicRaycast
