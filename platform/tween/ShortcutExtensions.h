// Tweens started from engine objects: transforms and rectangle transforms.
#pragma once

#include <cstdint>

#include "platform/engine/RectTransform.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Ref.h"
#include "platform/tween/Enums.h"
#include "platform/tween/Tween.h"

namespace Tavork::Tweening {

// Each shortcut makes a tween whose target is the object it was started from (so the facade and VexoKill find it
// by that object); snapping rounds every component that moves to whole numbers. A null object raises
// NullReferenceException before anything is made.
class ShortcutExtensions {
public:
  ShortcutExtensions() = delete;

  static System::Ref<TweenerCore<HalvaneEngine::Vector3>> VexoScale(HalvaneEngine::Transform* target,
                                                                   const HalvaneEngine::Vector3& endValue,
                                                                   float duration);
  static System::Ref<TweenerCore<HalvaneEngine::Vector3>> VexoMove(HalvaneEngine::Transform* target,
                                                                  const HalvaneEngine::Vector3& endValue,
                                                                  float duration, bool snapping = false);
  static System::Ref<TweenerCore<HalvaneEngine::Vector3>> VexoLocalMove(HalvaneEngine::Transform* target,
                                                                       const HalvaneEngine::Vector3& endValue,
                                                                       float duration, bool snapping = false);
  // The local position goes to endValue in a straight line on x and z while y also rises by jumpPower and falls
  // back numJumps times (at least one), each rise easing out and each fall easing in.
  static System::Ref<Sequence> VexoLocalJump(HalvaneEngine::Transform* target, const HalvaneEngine::Vector3& endValue,
                                             float jumpPower, int32_t numJumps, float duration, bool snapping = false);
  // Fast: the shortest way to the end angles; FastBeyond360: the angles' full difference (a full turn and more);
  // WorldAxisAdd and LocalAxisAdd: endValue is a rotation added about the world or the local axes.
  static System::Ref<TweenerCore<HalvaneEngine::Vector3>> VexoRotate(HalvaneEngine::Transform* target,
                                                                    const HalvaneEngine::Vector3& endValue,
                                                                    float duration,
                                                                    RotateMode mode = RotateMode::Fast);
  static System::Ref<TweenerCore<float>> VexoLocalMoveX(HalvaneEngine::Transform* target, float endValue,
                                                        float duration, bool snapping = false);
  static System::Ref<TweenerCore<float>> VexoLocalMoveY(HalvaneEngine::Transform* target, float endValue,
                                                        float duration, bool snapping = false);
  // Kills the tweens whose target is this object; returns how many.
  static int32_t VexoKill(HalvaneEngine::Transform* target, bool complete = false);

  static System::Ref<TweenerCore<float>> VexoAnchorPosX(HalvaneEngine::RectTransform* target, float endValue,
                                                        float duration, bool snapping = false);
  static System::Ref<TweenerCore<float>> VexoAnchorPosY(HalvaneEngine::RectTransform* target, float endValue,
                                                        float duration, bool snapping = false);
  static System::Ref<TweenerCore<HalvaneEngine::Vector2>> VexoAnchorPos(HalvaneEngine::RectTransform* target,
                                                                       const HalvaneEngine::Vector2& endValue,
                                                                       float duration, bool snapping = false);
  static System::Ref<TweenerCore<HalvaneEngine::Vector2>> VexoSizeDelta(HalvaneEngine::RectTransform* target,
                                                                       const HalvaneEngine::Vector2& endValue,
                                                                       float duration, bool snapping = false);
};

}  // namespace Tavork::Tweening
