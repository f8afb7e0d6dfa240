// Lightning chains, curved flights and volleys of them, and the lightning sweep over a material.
#include "display/scene/EffectUnits.h"

#include <string>
#include <utility>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/Shader.h"
#include "platform/system/Exception.h"
#include "resources/SuperTween.h"

namespace publicTools {

using HalvaneEngine::SceneObject;
using HalvaneEngine::Transform;
using HalvaneEngine::Vector3;

// Places effect objects along paths between points. A lightning chain is laid out completely in
// its constructor, one stretched clone from each target to the next; a curved flight is a function
// of progress from 0 to 1, and a volley drives several of them with one tween. The chain and the
// volley check their arguments before making clones, so a refused call leaves none behind. The
// last part sweeps a shader offset across a model's material, frame by frame.
ActorLightningUnit::ActorLightningUnit(SceneObject* _effectGO,
                                       const std::vector<System::Ref<SceneObject>>& _targetList, Vector3 _startPos)
    : effectGO(_effectGO), targetList(_targetList), startPos(_startPos) {
  if (!effectGO) throw System::ArgumentNullException("Value cannot be null.", "_effectGO");
  for (const auto& target : targetList)
    if (!target) throw System::ArgumentNullException("Value cannot be null.", "_targetList");
  width = 0.2f;
  effectList.resize(targetList.size());
  for (size_t i = 0; i < targetList.size(); ++i) createEffect();
}

// Handles the target at `index` and then advances both `index` and `startPos`, so the next segment
// begins where this one ended. It relies on being called once for each target, in list order.
void ActorLightningUnit::createEffect() {
  auto segment = HalvaneEngine::EngineObject::Instantiate(effectGO);
  effectList[static_cast<size_t>(index)] = segment;
  const SceneObject& target = *targetList[static_cast<size_t>(index)];
  ++index;
  const Vector3 t = target.transform()->position();
  const Vector3 s = startPos;
  Transform* placed = segment->transform();
  placed->set_position((s + t) * 0.5f);
  placed->LookAt(t, Vector3::up);
  // LookAt points the z axis at the target; the quarter turn brings the x axis onto the path, the
  // one stretched below.
  placed->Rotate(0, 90, 0);
  // `width` is the length a segment covers at scale 1. From (0, 0, 0) to a target at (3, 0, 0) the
  // segment sits at 1.5 and gets the scale 3 / 0.2 = 15.
  placed->set_localScale(Vector3((t - s).magnitude() / width, 1, 1));
  startPos = t;
}

ActorParabolaUnit::ActorParabolaUnit(SceneObject* _effectGO, Vector3 _startPos, Vector3 _endPos, Vector3 _interval)
    : effectIns(_effectGO) {
  if (!effectIns) throw System::ArgumentNullException("Value cannot be null.", "_effectGO");
  effectIns->transform()->set_position(_startPos);
  startPos = lastPos = effectIns->transform()->position();
  endPos = _endPos;
  interval = _interval;
  distance = (endPos - startPos).magnitude() / 12.0f;
  // Picks the axis that moves evenly. When start and end differ in x, x is linear and z may bow;
  // otherwise z is linear and x bows. The height is curved in both cases.
  isZ = startPos.x != endPos.x;
  // Without a distance there are no rates; SetPercent puts the object at the end.
  if (distance == 0) return;
  if (isZ)
    v.z = (endPos.z - startPos.z) / distance + distance * interval.z * 0.5f;
  else
    v.x = (endPos.x - startPos.x) / distance + distance * interval.x * 0.5f;
  // The second term makes up for what the bend takes away by the end, so the flight lands on
  // endPos. Over 24 units with a bend of 12 and equal heights, distance is 2 and v.y is 12: the
  // lift is 6 at halfway and 0 at the end.
  v.y = (endPos.y - startPos.y) / distance + distance * interval.y * 0.5f;
}

// Works each position out from the start rather than from the last step, so progress may jump
// without adding up errors. Once the object is destroyed the call does nothing.
void ActorParabolaUnit::SetPercent(float value) {
  if (!HalvaneEngine::IsAlive(effectIns)) return;
  Transform* t = effectIns->transform();
  if (distance == 0) {
    newPos = lastPos = endPos;
    t->set_position(newPos);
    return;
  }
  const float p = value;
  auto curved = [&](float rate, float bend) { return distance * (2 * rate - bend * distance * p) * p * 0.5f; };
  const float y = startPos.y + curved(v.y, interval.y);
  float x, z;
  if (isZ) {
    x = startPos.x + (endPos.x - startPos.x) * p;
    z = startPos.z + curved(v.z, interval.z);
  } else {
    x = startPos.x + curved(v.x, interval.x);
    z = startPos.z + (endPos.z - startPos.z) * p;
  }
  newPos = Vector3(x, y, z);
  // Has to come before the move: the heading is the line from the object's present position to the
  // new one. The turn after it then fits the model to that heading.
  t->LookAt(newPos, Vector3::up);
  lastPos = newPos;
  t->set_position(newPos);
  t->Rotate(0, 270, 0);
}

void ActorParabolaUnit::Destroy() {
  HalvaneEngine::EngineObject::Destroy(effectIns.get());
  // Dropping the reference makes a later SetPercent return at its first test.
  effectIns = nullptr;
}

ActorParabolaEffectUnit::ActorParabolaEffectUnit(SceneObject* _effectGO, Vector3 _startPos, Vector3 _endPos,
                                                 int32_t _effectNum, float time, CallBack _callBack,
                                                 int32_t _targetIndex, int32_t _bulletIndex)
    : intervalList{Vector3(0, 12, 0),   Vector3(10, 10, 10),  Vector3(-10, 10, -10), Vector3(20, 8, 20),
                   Vector3(-20, 8, -20), Vector3(30, 6, 30), Vector3(-30, 6, -30)} {
  callBack = std::move(_callBack);
  targetIndex = _targetIndex;
  bulletIndex = _bulletIndex;
  effectNum = _effectNum;
  endPos = _endPos;
  effectGO = _effectGO;
  if (effectNum < 0)
    throw System::ArgumentOutOfRangeException("The number of flights cannot be negative.", "_effectNum");
  // An even volley skips the first bend, which has no sideways part, and uses mirrored pairs: two
  // flights take entries 1 and 2, three take 0, 1 and 2. The seven entries therefore allow at most
  // seven flights for an odd count and six for an even one.
  const int32_t offset = effectNum % 2 == 0 ? 1 : 0;
  // Checked before the clones, so a volley too large leaves nothing in the scene.
  if (effectNum > 0 && effectNum - 1 + offset >= static_cast<int32_t>(intervalList.size()))
    throw System::IndexOutOfRangeException();
  if (effectNum > 0 && !effectGO) throw System::ArgumentNullException("Value cannot be null.", "_effectGO");
  apList.resize(static_cast<size_t>(effectNum));
  for (int32_t i = 0; i < effectNum; ++i) {
    // The first flight uses the given object itself and only the others are clones, so the
    // volley's Destroy removes the caller's object as well.
    System::Ref<SceneObject> flier = i == 0 ? effectGO : HalvaneEngine::EngineObject::Instantiate(effectGO);
    apList[static_cast<size_t>(i)] = System::MakeRef<ActorParabolaUnit>(
        flier.get(), _startPos, _endPos, intervalList[static_cast<size_t>(i + offset)]);
  }
  // The tween's actions keep the volley alive until it lands.
  auto* tween = superTween::SuperTween::Instance();
  // The tween is started even for zero flights, so the callback still comes after `time`.
  const int32_t id = tween->To(
      0, 1, time,
      [self = System::Ref<ActorParabolaEffectUnit>(this)](float value) {
        // Loops over a copy, because Destroy clears apList and would otherwise invalidate the loop
        // if called during it.
        const std::vector<System::Ref<ActorParabolaUnit>> flights = self->apList;
        for (const auto& flight : flights)
          if (flight) flight->SetPercent(value);
      },
      [self = System::Ref<ActorParabolaEffectUnit>(this)] {
        if (self->callBack) self->callBack(self.get(), self->targetIndex, self->bulletIndex);
      });
  tween->SetTag(id, "battle_tag");
}

// This ends the flights but not the tween, which runs on over an empty list and still calls back
// at its end.
void ActorParabolaEffectUnit::Destroy() {
  for (auto& flight : apList) {
    if (flight) flight->Destroy();
    flight = nullptr;
  }
  apList.clear();
}

}  // namespace publicTools

namespace modelEffect {

namespace {

// The comma expression gives the call a value to initialise the constant with, so registration
// happens at load time.
[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<ModelLightningMove>(), true);

int32_t Id(const char* name) { return HalvaneEngine::Shader::PropertyToID(std::string(name)); }

}  // namespace

// Sets the band to its starting edge, whatever `fix` held before. Along the sweep's axis the scale
// is 0.5, along the other 1. Without a renderer `material` stays as it was, and the null tests
// skip the writes.
void ModelLightningMove::Start() {
  fix = -0.5f;
  if (auto renderer = sceneObject()->GetComponent<HalvaneEngine::Renderer>()) material = renderer->material();
  SetFix();
  if (!material) return;
  material->SetFloat(Id("_UScale"), uMove ? 0.5f : 1.0f);
  material->SetFloat(Id("_VScale"), uMove ? 1.0f : 0.5f);
  material->SetFloat(Id("_StrongFix"), strongFix);
}

// A sweep rises from -0.5 to 0.5, which takes 2 seconds at moveSpeed 0.5, and rests there for
// `delay` seconds. The value is held at exactly 0.5 so that a long frame does not overshoot. The
// restart frame writes -0.5, and movement follows in the next.
void ModelLightningMove::Update() {
  if (isMoving) {
    fix += HalvaneEngine::Time::deltaTime() * moveSpeed;
    if (fix > 0.5f) {
      fix = 0.5f;
      isMoving = false;
      waitStartTime = HalvaneEngine::Time::time();
    }
    SetFix();
  } else if (HalvaneEngine::Time::time() - waitStartTime > delay) {
    fix = -0.5f;
    isMoving = true;
    SetFix();
  }
}

void ModelLightningMove::SetFix() {
  if (material) material->SetFloat(Id(uMove ? "_UFix" : "_VFix"), fix);
}

void ModelLightningMove::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  auto& copy = static_cast<ModelLightningMove&>(clone);
  copy.uMove = uMove;
  copy.moveSpeed = moveSpeed;
  copy.strongFix = strongFix;
  copy.delay = delay;
  // Running state is copied along with the settings, though the clone's Start sets `fix` back. The
  // material is left out, since Start takes it from the clone's own renderer.
  copy.fix = fix;
  copy.isMoving = isMoving;
  copy.waitStartTime = waitStartTime;
}

}  // namespace modelEffect
