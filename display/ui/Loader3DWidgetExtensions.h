// The 3D loader's own additions: its content wrapper, hosting an armature component a caller built, and a fade
// of the content.
#pragma once

#include "platform/engine/Vector2.h"
#include "platform/skeleton/Factory.h"
#include "platform/uikit/Widget.h"

namespace Lumerel {

class Loader3DWidgetExtensions {
public:
  Loader3DWidgetExtensions() = delete;

  // The widget's content wrapper.
  static SceneObjectWrapper* content(Loader3DWidget* widget);
  // The widget takes the component over and owns it from then on: it frees the armature it hosted (a component
  // it already hosts is kept and set up again), places the component's object at the anchor under the wrapper at
  // the armature's size in pixels, tints it with the widget's colour, marks the content skeletal and applies the
  // widget's animation settings. A null component, one without an armature or data, or data whose size in pixels
  // is not a finite int raises an argument error before anything changes.
  static void SetArmatureComponent(Loader3DWidget* widget, Ossivars::ArmatureComponent* armatureComponent,
                                   HalvaneEngine::Vector2 anchor);
  // Tweens the content wrapper's alpha to the target over duration seconds; a hosted skeletal armature follows
  // it on each update. The tween is not kept: a second fade does not stop the first.
  static void FadeInOut(Loader3DWidget* widget, float targetAlpha, float duration);
};

}  // namespace Lumerel
