// The scene raycast's frame step (press, hold, release over one shared ray) and its counted switch.
#include "display/scene/SuperRaycast.h"

#include <algorithm>
#include <limits>

#include "display/ui/SuperGraphicRaycast.h"
#include "host/util/Log.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/EventSystem.h"
#include "resources/SuperFunction.h"

namespace superRaycast {

using HalvaneEngine::Input;
using HalvaneEngine::RaycastHit;
using HalvaneEngine::SceneObject;

namespace {

// Casts at most one ray per frame from the render camera through the pointer and tells the objects
// it hits, over the event bus, of press, enter, hold, exit, release and click. Update does this
// work; the static methods set the camera, layers, tags and switch of one shared instance, made on
// first use. downObjs remembers what was pressed, for the click, while objs holds what the pointer
// was last over, for enter and exit. RaycastControlScript switches this raycast and
// SuperGraphicRaycast together.
[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<SuperRaycast>(), true);

System::Ref<SuperRaycast>& StoredInstance() {
  static System::Ref<SuperRaycast> instance;
  return instance;
}

// The layer's bit, the shift taken modulo 32 as the engine's integer shift does: -1 (no such layer) gives bit 31.
int32_t LayerBit(const std::string& layerName) {
  const int32_t layer = HalvaneEngine::LayerMask::NameToLayer(layerName);
  // The shift is done on an unsigned 1 so that bit 31 can be reached without signed overflow;
  // layer 8 gives 256.
  return static_cast<int32_t>(1u << (static_cast<uint32_t>(layer) & 31u));
}

// Without an event system nothing of the UI is under the pointer.
bool PointerOverUI() {
  HalvaneEngine::EventSystems::EventSystem* events = HalvaneEngine::EventSystems::EventSystem::current();
  return HalvaneEngine::IsAlive(events) && events->IsPointerOverGameObject();
}

SceneObject* Target(const RaycastHit& hit) { return hit.collider ? hit.collider->sceneObject() : nullptr; }

bool Contains(const std::vector<System::Ref<SceneObject>>& list, const SceneObject* obj) {
  return std::any_of(list.begin(), list.end(), [obj](const System::Ref<SceneObject>& o) { return o.get() == obj; });
}

}  // namespace

SuperRaycast* SuperRaycast::Instance() {
  System::Ref<SuperRaycast>& stored = StoredInstance();
  if (!HalvaneEngine::IsAlive(stored)) {
    auto go = System::MakeRef<SceneObject>(kObjectName);
    stored = go->AddComponent<SuperRaycast>();
  }
  return stored.get();
}

void SuperRaycast::ResetStatics() { StoredInstance() = nullptr; }

void SuperRaycast::SetCamera(HalvaneEngine::Camera* _camera) {
  Instance()->renderCamera = System::Ref<HalvaneEngine::Camera>(_camera);
}

// Layers are bits, not counts, so a layer added twice is gone after one RemoveLayer. With no bit
// left, Update uses the default raycast layers.
void SuperRaycast::AddLayer(const std::string& _layerName) { Instance()->layerIndex |= LayerBit(_layerName); }

void SuperRaycast::RemoveLayer(const std::string& _layerName) { Instance()->layerIndex &= ~LayerBit(_layerName); }

void SuperRaycast::AddTag(const std::string& _tag) { Instance()->AddTagReal(_tag); }

void SuperRaycast::RemoveTag(const std::string& _tag) { Instance()->RemoveTagReal(_tag); }

void SuperRaycast::SetFilter(bool _value) { Instance()->filter = _value; }

SceneObject* SuperRaycast::Go() { return Instance()->sceneObject(); }

bool SuperRaycast::GetIsOpen() { return Instance()->isOpen > 0; }

void SuperRaycast::SetIsOpen(bool _isOpen, const std::string& _str) {
  (void)_str;
  SuperRaycast* self = Instance();
  self->isOpen += _isOpen ? 1 : -1;
  if (self->isOpen == 0) {
    // A listener may close the raycast while Update is working with the lists; the clearing then
    // waits for the end of the step.
    if (self->isProcessingUpdate) self->needClearObjs = true;
    else self->objs.clear();
  }
  // Only reports the surplus open; the count stays as it is, so it takes as many closes to switch
  // off again.
  if (self->isOpen >= 2) Quick::Log::Error("SuperRaycast error!!!!!!!!!!!!!");
}

// A collider that a listener destroyed earlier in the step has no object left to be told.
bool SuperRaycast::Counts(const RaycastHit& hit) const {
  const SceneObject* target = Target(hit);
  if (target == nullptr) return false;
  return !filter || filterTagDic.count(target->tag()) != 0;
}

void SuperRaycast::Update() {
  if (isOpen < 1 || !HalvaneEngine::IsAlive(renderCamera)) return;
  isProcessingUpdate = true;
  // A listener may destroy the camera or this object; what the step needs is held for its length.
  System::Ref<SuperRaycast> keep(this);
  System::Ref<HalvaneEngine::Camera> camera = renderCamera;
  bool cast = false;
  bool overUI = false;
  std::vector<RaycastHit> hits;
  // The branches below share one cast: in the press frame both the press and the hold branch run
  // and see the same hits and overUI. A frame without button activity casts nothing.
  auto castOnce = [&] {
    if (cast) return;
    cast = true;
    const HalvaneEngine::Ray ray = camera->ScreenPointToRay(Input::mousePosition());
    overUI = PointerOverUI();
    const int32_t mask = layerIndex != 0 ? layerIndex : HalvaneEngine::Physics::DefaultRaycastLayers;
    hits = HalvaneEngine::Physics::RaycastAll(ray, std::numeric_limits<float>::max(), mask);
  };
  superFunction::SuperFunction* bus = superFunction::SuperFunction::Instance();

  if (Input::GetMouseButtonDown(0)) {
    castOnce();
    // Numbers only the hits that count, in the order of RaycastAll: if the first hit is filtered
    // out, the second is sent with 0.
    int32_t ordinal = 0;
    for (const RaycastHit& hit : hits) {
      if (!Counts(hit)) continue;
      System::Ref<SceneObject> target(Target(hit));
      // Entering the object here lets the hold branch of the same frame find it in objs, so a
      // pressed object gets no GetMouseEnter.
      objs.push_back(target);
      downObjs.push_back(target);
      bus->DispatchEvent(target.get(), GetMouseButtonDown, overUI, hit, ordinal);
      ++ordinal;
    }
  }
  if (Input::GetMouseButton(0)) {
    castOnce();
    int32_t ordinal = 0;
    for (const RaycastHit& hit : hits) {
      if (!Counts(hit)) continue;
      System::Ref<SceneObject> target(Target(hit));
      newObjs.push_back(target);
      auto seen = std::find_if(objs.begin(), objs.end(),
                               [&](const System::Ref<SceneObject>& o) { return o.get() == target.get(); });
      // Known objects are taken off objs, so what remains after the loop is what the pointer has
      // left. With objs {A, B} and hits B and C, B is erased, C gets GetMouseEnter, A gets
      // GetMouseExit, and objs becomes {B, C}.
      if (seen != objs.end()) objs.erase(seen);
      else bus->DispatchEvent(target.get(), GetMouseEnter, overUI, hit, ordinal);
      bus->DispatchEvent(target.get(), GetMouseButton, overUI, hit, ordinal);
      ++ordinal;
    }
    // Listeners may change the list while they are told.
    const std::vector<System::Ref<SceneObject>> left = objs;
    for (const System::Ref<SceneObject>& gone : left) bus->DispatchEvent(gone.get(), GetMouseExit, overUI);
    std::swap(objs, newObjs);
    newObjs.clear();
  }
  if (Input::GetMouseButtonUp(0)) {
    castOnce();
    int32_t ordinal = 0;
    for (const RaycastHit& hit : hits) {
      if (!Counts(hit)) continue;
      SceneObject* target = Target(hit);
      bus->DispatchEvent(target, GetMouseButtonUp, overUI, hit, ordinal);
      // A click needs only the press and the release on the same object; the pointer may have left
      // it and come back in between.
      if (Contains(downObjs, target)) bus->DispatchEvent(target, GetMouseClick, overUI, hit, ordinal);
      ++ordinal;
    }
    downObjs.clear();
    // The release ends the hover without sending GetMouseExit.
    objs.clear();
  }
  if (needClearObjs) {
    needClearObjs = false;
    objs.clear();
    downObjs.clear();
  }
  isProcessingUpdate = false;
}

}  // namespace superRaycast

namespace publicTools {

namespace {

[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<RaycastControlScript>(), true);

}  // namespace

// Makes both methods callable by name.
RaycastControlScript::RaycastControlScript() {
  RegisterMethod("OpenRaycast", [this] { OpenRaycast(); });
  RegisterMethod("CloseRaycast", [this] { CloseRaycast(); });
}

// Both raycasts are counted switches, so each call here needs one CloseRaycast to undo it.
void RaycastControlScript::OpenRaycast() {
  superGraphicRaycast::SuperGraphicRaycast::SetIsOpen(true, "");
  superRaycast::SuperRaycast::SetIsOpen(true, "");
}

void RaycastControlScript::CloseRaycast() {
  superGraphicRaycast::SuperGraphicRaycast::SetIsOpen(false, "");
  superRaycast::SuperRaycast::SetIsOpen(false, "");
}

}  // namespace publicTools
