// The element centre, the raycast at it, and the click sent up the parent chain to the first click handler.
#include "display/bridges/SimulateClick.h"

#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/system/Exception.h"

using namespace HalvaneEngine;

namespace {

// Turns a request for a click into a raycast and, on a hit, a click event. Given an element,
// HitOnElement projects its centre through the camera and accepts the topmost hit only inside that
// element; given a position, the topmost hit is taken as it is. Both ways share TopmostAt, which
// reuses one result list and one pointer record between calls, and both end in PerformClick, which
// makes a fresh record for the handler.
std::vector<EventSystems::RaycastResult>& RaycastResultList() {
  static std::vector<EventSystems::RaycastResult> list;
  return list;
}

System::Ref<EventSystems::PointerEventData>& ClickEventData() {
  static System::Ref<EventSystems::PointerEventData> data;
  return data;
}

void NeedRaycaster(UI::GraphicRaycaster* raycaster) {
  if (raycaster == nullptr) throw System::ArgumentNullException("Value cannot be null.", "_graphicRaycaster");
}

// Climbs from t through its parents, t itself included; a null t gives false.
bool IsSelfOrBelow(Transform* t, Transform* element) {
  for (; t != nullptr; t = t->parent())
    if (t == element) return true;
  return false;
}

}  // namespace

void SimulateClick::ResetStatics() {
  ClickEventData() = nullptr;
  RaycastResultList().clear();
}

SceneObject* SimulateClick::TopmostAt(UI::GraphicRaycaster* raycaster, Vector2 position) {
  // The record is made on the first raycast and kept until ResetStatics; later calls change only
  // its position.
  if (!ClickEventData())
    ClickEventData() = System::MakeRef<EventSystems::PointerEventData>(EventSystems::EventSystem::current());
  ClickEventData()->set_position(position);
  auto& results = RaycastResultList();
  results.clear();
  raycaster->Raycast(ClickEventData().get(), results);
  // Taking the front entry relies on Raycast putting the topmost hit first.
  SceneObject* top = results.empty() ? nullptr : results.front().gameObject.get();
  // Cleared again after use, so that the static list does not hold on to scene objects between
  // calls.
  results.clear();
  return top;
}

SceneObject* SimulateClick::Element(EngineObject* obj) {
  // A null obj fails both casts and ends in the same ArgumentException as an object without a
  // rectangle transform.
  SceneObject* element = dynamic_cast<SceneObject*>(obj);
  if (element == nullptr) {
    if (auto* c = dynamic_cast<Component*>(obj)) element = c->sceneObject();
  }
  if (element == nullptr || dynamic_cast<RectTransform*>(element->transform()) == nullptr)
    throw System::ArgumentException("The element must be a UI object with a rectangle transform.", "_obj");
  return element;
}

SceneObject* SimulateClick::HitOnElement(UI::GraphicRaycaster* raycaster, Camera* camera, EngineObject* obj) {
  NeedRaycaster(raycaster);
  if (camera == nullptr) throw System::ArgumentNullException("Value cannot be null.", "_camera");
  // The static_cast is sound because Element has already checked the transform's type.
  auto* rt = static_cast<RectTransform*>(Element(obj)->transform());
  const Vector3 p = rt->position();
  const Vector3 scale = rt->lossyScale();
  const Rect r = rt->rect();
  // The position is that of the pivot, so the centre lies (0.5 - pivot) of the scaled size away
  // from it. With position x 300, pivot x 0, scale 2 and width 100 the centre is 300 + 0.5 * 2 *
  // 100 = 400; a pivot of 0.5 shifts nothing.
  const Vector3 centre(p.x - (rt->pivot().x - 0.5f) * scale.x * r.width,
                       p.y - (rt->pivot().y - 0.5f) * scale.y * r.height, p.z);
  const Vector3 screen = camera->WorldToScreenPoint(centre);
  SceneObject* top = TopmostAt(raycaster, Vector2(screen.x, screen.y));
  // A label on a button counts as a hit on the button; a panel covering the button gives null.
  return top != nullptr && IsSelfOrBelow(top->transform(), rt) ? top : nullptr;
}

bool SimulateClick::CanClick(UI::GraphicRaycaster* _graphicRaycaster, Camera* _camera, EngineObject* _obj) {
  return HitOnElement(_graphicRaycaster, _camera, _obj) != nullptr;
}

void SimulateClick::Click(UI::GraphicRaycaster* _graphicRaycaster, Camera* _camera, EngineObject* _obj) {
  if (SceneObject* top = HitOnElement(_graphicRaycaster, _camera, _obj)) PerformClick(top);
}

void SimulateClick::Click(UI::GraphicRaycaster* _graphicRaycaster, Vector3 _pos) {
  NeedRaycaster(_graphicRaycaster);
  if (SceneObject* top = TopmostAt(_graphicRaycaster, Vector2(_pos.x, _pos.y))) PerformClick(top);
}

void SimulateClick::PerformClick(SceneObject* target) {
  auto data = System::MakeRef<EventSystems::PointerEventData>(EventSystems::EventSystem::current());
  // The climb starts at the object that was hit, not at the element asked for, so a handler on a
  // descendant gets the click before one on the element.
  EventSystems::ExecuteEvents::ExecuteHierarchy<EventSystems::IPointerClickHandler>(
      target, data.get(), &EventSystems::IPointerClickHandler::OnPointerClick);
}
