// Hosting an armature component in the 3D loader, and the fade of its content.
#include "display/ui/Loader3DWidgetExtensions.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/engine/EngineObject.h"
#include "platform/engine/Transform.h"
#include "platform/system/Exception.h"
#include "platform/tween/TweenSystem.h"

namespace Lumerel {

using HalvaneEngine::Vector3;

namespace {

// A side in pixels: the data's side over its scale, a half to the even neighbour.
int32_t PixelSide(float side, float scale, const char* what) {
  // In the default rounding mode a tie goes to the even neighbour: side 5 at scale 2 is 2.5 and
  // gives 2, side 7 is 3.5 and gives 4. A scale of 0 yields infinity or NaN, which the next test
  // refuses.
  float v = std::nearbyint(side / scale);
  // The largest int32 has no exact float and converts to 2147483648, one past the range, so the
  // upper test must be >= to keep the cast from overflowing. The lower limit is exact as a float
  // and is accepted.
  if (!std::isfinite(v) || v < static_cast<float>(std::numeric_limits<int32_t>::min()) ||
      v >= static_cast<float>(std::numeric_limits<int32_t>::max()))
    throw System::ArgumentException(std::string("The armature's ") + what + " in pixels is not a whole number in range.",
                                    "armatureComponent");
  return static_cast<int32_t>(v);
}

}  // namespace

SceneObjectWrapper* Loader3DWidgetExtensions::content(Loader3DWidget* widget) { return widget->wrapper(); }

void Loader3DWidgetExtensions::SetArmatureComponent(Loader3DWidget* widget, Ossivars::ArmatureComponent* component,
                                                    HalvaneEngine::Vector2 anchor) {
  // Everything is checked before the hosted armature is touched, so a refused call leaves it as it was.
  if (widget->isDisposed()) throw System::ObjectDisposedException("Loader3DWidget");
  if (!HalvaneEngine::IsAlive(component))
    throw System::ArgumentNullException("Value cannot be null.", "armatureComponent");
  Ossivars::Armature* armature = component->armature();
  if (armature == nullptr) throw System::ArgumentException("The component has no armature.", "armatureComponent");
  Ossivars::ArmatureData* data = armature->armatureData();
  if (data == nullptr || data->aabb == nullptr)
    throw System::ArgumentException("The armature has no data.", "armatureComponent");
  HalvaneEngine::SceneObject* object = component->sceneObject();
  if (!HalvaneEngine::IsAlive(object) || object->transform() == nullptr)
    throw System::ArgumentException("The component is on no scene object.", "armatureComponent");
  int32_t width = PixelSide(data->aabb->width, data->scale, "width");
  int32_t height = PixelSide(data->aabb->height, data->scale, "height");

  // Holds a reference for the rest of the call, so that freeing the old armature cannot drop the
  // last one to the new component.
  System::Ref<Ossivars::ArmatureComponent> keep(component);
  // Skipped when the component is already hosted, since freeing would take away the very armature
  // about to be set up again.
  if (widget->armatureComponent() != component) widget->FreeArmature();
  widget->InternalSetArmatureComponent(component);
  HalvaneEngine::Transform* t = object->transform();
  t->set_localScale(Vector3(100, 100, 1));
  // The anchor's y changes sign and x does not: an anchor of (30, 40) places the object at (30,
  // -40, 0).
  t->set_localPosition(Vector3(anchor.x, -anchor.y, 0));
  widget->SetWrapTarget(object, false, width, height);
  // Comes after the new component and its target are in place, so that the widget's stored colour
  // reaches the newly hosted armature.
  widget->ApplyColor();
  widget->InternalSetContentItem(Loader3DWidget::MakeSkeletalItem().get());
  widget->ApplyAnimation();
}

void Loader3DWidgetExtensions::FadeInOut(Loader3DWidget* widget, float targetAlpha, float duration) {
  // The two lambdas capture this reference and not the widget, so the wrapper stays alive for as
  // long as the tween holds them. The getter supplies the starting value: a fade to 0 begun at
  // alpha 0.4 runs from 0.4.
  System::Ref<SceneObjectWrapper> wrapper(widget->wrapper());
  Tavork::Tweening::TweenSystem::To<float>([wrapper] { return wrapper->alpha; },
                                           [wrapper](float a) { wrapper->alpha = a; }, targetAlpha, duration);
}

}  // namespace Lumerel
