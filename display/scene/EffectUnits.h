// Battle effect units: a chain of stretched lightning segments, a flight along a curved path and a volley of
// such flights, and the component that sweeps a lightning texture across its object's material.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/render/Material.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace publicTools {

// Lays one clone of the template from the start through each target in turn, stretched along its x axis.
class ActorLightningUnit final : public System::Object {
  DRUNE_CLASS("publicTools", ActorLightningUnit, System::Object);

public:
  // The whole chain is built here. A missing template or target is an ArgumentNullException before any clone.
  ActorLightningUnit(HalvaneEngine::SceneObject* _effectGO,
                     const std::vector<System::Ref<HalvaneEngine::SceneObject>>& _targetList,
                     HalvaneEngine::Vector3 _startPos);
  // The segments stay in the scene.
  void destroy() {}

  System::Ref<HalvaneEngine::SceneObject> effectGO;
  std::vector<System::Ref<HalvaneEngine::SceneObject>> effectList;
  std::vector<System::Ref<HalvaneEngine::SceneObject>> targetList;
  HalvaneEngine::Vector3 startPos;
  int32_t index = 0;
  // The template's length along its own x axis.
  float width = 0.2f;

private:
  void createEffect();
};

// Flies one object from a start to an end point on a path bent by `interval`, by progress from 0 to 1. One axis of
// x and z moves straight (x when start and end differ in x), the other and y follow parabolas.
class ActorParabolaUnit final : public System::Object {
  DRUNE_CLASS("publicTools", ActorParabolaUnit, System::Object);

public:
  ActorParabolaUnit(HalvaneEngine::SceneObject* _effectGO, HalvaneEngine::Vector3 _startPos,
                    HalvaneEngine::Vector3 _endPos, HalvaneEngine::Vector3 _interval);
  // Moves the object to the path point of `value` and turns it along the path. A flight whose start equals its
  // end has no path: the object stands at the end and keeps its turn. A destroyed object is left alone.
  void SetPercent(float value);
  void Destroy();

  System::Ref<HalvaneEngine::SceneObject> effectIns;
  HalvaneEngine::Vector3 startPos;
  HalvaneEngine::Vector3 endPos;
  HalvaneEngine::Vector3 lastPos;
  HalvaneEngine::Vector3 newPos;
  // The straight distance over 12.
  float distance = 0;
  HalvaneEngine::Vector3 interval;
  HalvaneEngine::Vector3 v;
  bool isZ = false;
};

// A volley of 1 to 7 flights from one template (which flies itself first), driven by one tween tagged
// "battle_tag"; the callback gets the volley and the two indices when the tween ends.
class ActorParabolaEffectUnit final : public System::Object {
  DRUNE_CLASS("publicTools", ActorParabolaEffectUnit, System::Object);

public:
  using CallBack = std::function<void(ActorParabolaEffectUnit*, int32_t, int32_t)>;

  // More flights than the curvature table can give (7 odd, 6 even) is an IndexOutOfRangeException, raised
  // before any clone is made; a negative count is an ArgumentOutOfRangeException.
  ActorParabolaEffectUnit(HalvaneEngine::SceneObject* _effectGO, HalvaneEngine::Vector3 _startPos,
                          HalvaneEngine::Vector3 _endPos, int32_t _effectNum, float time, CallBack _callBack,
                          int32_t _targetIndex, int32_t _bulletIndex);
  // Destroys every flight's object; later tween values find no flights.
  void Destroy();

  // Nothing adds to it.
  static inline std::vector<System::Ref<ActorParabolaEffectUnit>> apeList;

  std::array<HalvaneEngine::Vector3, 7> intervalList{};
  int32_t effectNum = 0;
  HalvaneEngine::Vector3 endPos;
  System::Ref<HalvaneEngine::SceneObject> effectGO;
  std::vector<System::Ref<ActorParabolaUnit>> apList;
  CallBack callBack;
  int32_t targetIndex = 0;
  int32_t bulletIndex = 0;
};

}  // namespace publicTools

namespace modelEffect {

// Sweeps the lightning offset of its renderer's own material from -0.5 to 0.5 at `moveSpeed` a second, waits
// `delay` seconds of game time, and sweeps again. Without a renderer the sweep runs and sets nothing.
class ModelLightningMove : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("modelEffect", ModelLightningMove, HalvaneEngine::FrameBehaviour);

public:
  ModelLightningMove() = default;

  bool uMove = false;
  float moveSpeed = 1;
  float strongFix = 1;
  float delay = 0;
  float fix = 0;
  bool isMoving = false;
  float waitStartTime = 0;
  System::Ref<HalvaneEngine::Material> material;

  void Start() override;
  void Update() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

private:
  void SetFix();
};

}  // namespace modelEffect
