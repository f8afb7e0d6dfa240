// The canvas update phases and the registry that runs the layout and graphic rebuilds once a frame.
#pragma once

#include <cstdint>

#include "platform/engine/Transform.h"
#include "platform/system/Type.h"

namespace HalvaneEngine::UI {

enum class CanvasUpdate : int32_t {
  Prelayout = 0,
  Layout = 1,
  PostLayout = 2,
  PreRender = 3,
  LatePreRender = 4,
  MaxUpdateValue = 5
};
DRUNE_ENUM("HalvaneEngine.UI", CanvasUpdate);

// What the registry rebuilds.
class ICanvasElement {
public:
  virtual ~ICanvasElement() = default;
  virtual void Rebuild(CanvasUpdate executing) = 0;
  virtual Transform* elementTransform() const = 0;
  virtual void LayoutComplete() = 0;
  virtual void GraphicUpdateComplete() = 0;
  virtual bool IsElementDestroyed() const = 0;
};

// Once a frame, after LateUpdate (and at once through Canvas.ForceUpdateCanvases): the layouts marked since the
// last update (each root once) run the three layout phases, parents first, then the graphics queued for
// rebuilding run the two render phases. A frame in which nothing changed costs nothing per element. Elements
// queued during a pass run in the next one. Main thread only.
class CanvasUpdateRegistry {
public:
  static void RegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
  static void RegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
  static void UnRegisterCanvasElementForRebuild(ICanvasElement* element);
  static void PerformUpdate();
  // Installs PerformUpdate as the player loop's canvas update (once).
  static void Install();
};

}  // namespace HalvaneEngine::UI
