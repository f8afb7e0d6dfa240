// The roles a component takes in layout and in hit tests.
#pragma once

#include <cstdint>

#include "platform/engine/Vector2.h"

namespace HalvaneEngine {
class Camera;
}

namespace HalvaneEngine::UI {

// Sizes a component reports; a negative value means "no opinion" and is passed over.
class ILayoutElement {
public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() = 0;
  virtual void CalculateLayoutInputVertical() = 0;
  virtual float minWidth() const = 0;
  virtual float preferredWidth() const = 0;
  virtual float flexibleWidth() const = 0;
  virtual float minHeight() const = 0;
  virtual float preferredHeight() const = 0;
  virtual float flexibleHeight() const = 0;
  virtual int32_t layoutPriority() const = 0;
};

class ILayoutController {
public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};
// Places its children.
class ILayoutGroup : public ILayoutController {};
// Sizes its own rectangle.
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
public:
  virtual ~ILayoutIgnorer() = default;
  virtual bool ignoreLayout() const = 0;
};

}  // namespace HalvaneEngine::UI

namespace HalvaneEngine {

// A component that may refuse a pointer hit on its object and the objects below.
class ICanvasRaycastFilter {
public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(const Vector2& sp, Camera* eventCamera) const = 0;
};

}  // namespace HalvaneEngine
