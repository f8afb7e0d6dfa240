// The badge button, the atlas mask, the invisible raycast target and the camera shake.
#include "resources/UIComponents.h"

#include <cmath>

#include "platform/engine/Color.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/VertexHelper.h"

using HalvaneEngine::Vector3;

namespace {
// Holds the behaviour of several small UI components and a shake effect. The button makes its
// badge on first use and later just shows or hides it, and it scales itself between press and
// release. The mask passes a packed sprite's place in its atlas to the material as two vectors.
// The shake takes its rest pose when enabled, moves around it in Update, and goes back to it when
// the cycles end or it is disabled.
constexpr const char* kRedPointName = "redPointImage";
[[maybe_unused]] const bool registered = (HalvaneEngine::ComponentRegistry::Register<UIButton>(),
                                          HalvaneEngine::ComponentRegistry::Register<UIComponents>(),
                                          HalvaneEngine::ComponentRegistry::Register<TextureMask>(),
                                          HalvaneEngine::ComponentRegistry::Register<Quick::EmptyRaycast>(),
                                          HalvaneEngine::ComponentRegistry::Register<Quick::ShakeCamera>(), true);
}

UIButton::UIButton() = default;

// The flag is stored even when there is no transform to carry a badge.
void UIButton::set_redPoint(bool value) {
  _isRedPoint = value;
  HalvaneEngine::Transform* own = transform();
  if (own == nullptr) return;
  HalvaneEngine::Transform* badge = own->Find(kRedPointName);
  // Only a direct child counts, so a badge of a nested button is not taken for this one's.
  if (badge != nullptr && badge->parent() != own) badge = nullptr;
  // The badge is hidden rather than destroyed, so switching it on again needs no new object.
  if (!value) {
    if (badge != nullptr) badge->sceneObject()->SetActive(false);
    return;
  }
  if (badge != nullptr) {
    badge->sceneObject()->SetActive(true);
    return;
  }
  auto go = System::MakeRef<HalvaneEngine::SceneObject>(kRedPointName);
  auto rt = go->AddComponent<HalvaneEngine::RectTransform>();
  rt->SetParent(own, false);
  auto image = go->AddComponent<HalvaneEngine::UI::Image>();
  image->set_color(HalvaneEngine::Color(1, 0, 0, 1));
  // Both anchors sit on the top right corner and the pivot is the badge's centre, so the 20 by 20
  // square reaches 10 units past the button on each of those two sides.
  rt->set_anchorMin(HalvaneEngine::Vector2(1, 1));
  rt->set_anchorMax(HalvaneEngine::Vector2(1, 1));
  rt->set_pivot(HalvaneEngine::Vector2(0.5f, 0.5f));
  rt->set_anchoredPosition(HalvaneEngine::Vector2(0, 0));
  rt->set_sizeDelta(HalvaneEngine::Vector2(20, 20));
  _redPointImage = System::Ref<HalvaneEngine::Transform>(rt.get());
  go->SetActive(true);
}

// Starts from a fresh SpriteState, so its fields not set here go back to their defaults.
void UIButton::SetSpriteSwapTransition(const System::Ref<HalvaneEngine::Sprite>& highlighted,
                                       const System::Ref<HalvaneEngine::Sprite>& pressed,
                                       const System::Ref<HalvaneEngine::Sprite>& disabled) {
  set_transition(Transition::SpriteSwap);
  HalvaneEngine::UI::SpriteState state;
  state.highlightedSprite = highlighted;
  state.pressedSprite = pressed;
  state.disabledSprite = disabled;
  set_spriteState(state);
}

void UIButton::OnPointerDown(HalvaneEngine::EventSystems::PointerEventData* eventData) {
  Button::OnPointerDown(eventData);
  if (ignoreTouchedScale || !IsInteractable()) return;
  // The resting scale is taken once, at the first press; later changes of the object's scale are not seen.
  if (_presetScale == Vector3(-1, -1, -1)) {
    _presetScale = transform()->localScale();
    // Worked out from the resting scale, not the current one, so repeated presses do not add up: a
    // rest of 1 and a factor of 0.9 give 0.9 each time.
    _downScale = _presetScale * touchedScale;
  }
  transform()->set_localScale(_downScale);
}

void UIButton::OnPointerUp(HalvaneEngine::EventSystems::PointerEventData* eventData) {
  Button::OnPointerUp(eventData);
  if (ignoreTouchedScale || !IsInteractable()) return;
  // Restores the scale only if it is still the pressed one; a scale set by other code in the
  // meantime stays.
  if (Vector3::ApproximatelyEquals(transform()->localScale(), _downScale)) transform()->set_localScale(_presetScale);
}

// Each reference goes through the clone map instead of being copied as it is, and the target lists
// are cleared first so that repeated copies do not pile up.
void UIComponents::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  auto& c = static_cast<UIComponents&>(clone);
  auto mapAll = [&map](const auto& from, auto& to) {
    to.clear();
    for (const auto& r : from) to.push_back(map.Map(r));
  };
  mapAll(buttons, c.buttons);
  mapAll(texts, c.texts);
  mapAll(images, c.images);
  mapAll(toggles, c.toggles);
  mapAll(sliders, c.sliders);
  mapAll(inputs, c.inputs);
  mapAll(scrollRects, c.scrollRects);
  mapAll(objs, c.objs);
}

void TextureMask::Awake() { SetImage(sceneObject()->GetComponent<HalvaneEngine::UI::Image>().get()); }

void TextureMask::SetImage(HalvaneEngine::UI::Image* image) {
  if (image == nullptr) return;
  // Offset 0 and scale 1 are the neutral values, written for a missing or unpacked sprite so that
  // no values of an earlier one remain.
  HalvaneEngine::Vector4 fix(0, 0, 1, 1), fix2(0, 0, 1, 1);
  HalvaneEngine::Sprite* sprite = image->sprite().get();
  if (sprite != nullptr && sprite->packed() && sprite->texture() != nullptr) {
    HalvaneEngine::Rect tr = sprite->textureRect();
    auto tw = static_cast<float>(sprite->texture()->width());
    auto th = static_cast<float>(sprite->texture()->height());
    HalvaneEngine::Vector2 o = sprite->textureRectOffset();
    HalvaneEngine::Rect r = sprite->rect();
    // The sprite's area as fractions of the atlas: an area of 128 by 64 at (256, 128) in a 1024 by
    // 512 texture gives (0.25, 0.25, 0.125, 0.125).
    fix = HalvaneEngine::Vector4(tr.x / tw, tr.y / th, tr.width / tw, tr.height / th);
    // The packed area as fractions of the sprite's full rect: 80 by 40 at offset (10, 5) in a rect
    // of 100 by 50 gives (0.1, 0.1, 0.8, 0.8).
    fix2 = HalvaneEngine::Vector4(o.x / r.width, o.y / r.height, tr.width / r.width, tr.height / r.height);
  }
  System::Ref<HalvaneEngine::Material> material = image->materialForRendering();
  if (!material) return;
  material->SetVector(HalvaneEngine::Shader::PropertyToID(std::string("fix")), fix);
  material->SetVector(HalvaneEngine::Shader::PropertyToID(std::string("fix2")), fix2);
}

namespace Quick {

// With no vertices left, the element draws nothing.
void EmptyRaycast::OnPopulateMesh(HalvaneEngine::UI::VertexHelper& vh) { vh.Clear(); }

void ShakeCamera::ResetShake() {
  _currentTime = 0;
  _curCycle = 0;
  _curPositonShake = positionShake;
  _curAngleShake = angleShake;
  // A positive fCycleCount replaces cycleCount, rounded with halves away from zero: 2.5 gives 3
  // cycles, 0.4 gives none.
  if (fCycleCount > 0) cycleCount = static_cast<int32_t>(std::lround(fCycleCount));
}

void ShakeCamera::RestorePose() {
  if (_myTransform == nullptr) return;
  _myTransform->set_localPosition(_startPosition);
  _myTransform->set_localEulerAngles(_startAngles);
}

// The pose at this moment becomes the rest pose, so the object must be placed before the component
// is enabled.
void ShakeCamera::OnEnable() {
  _myTransform = transform();
  _startPosition = _myTransform->localPosition();
  _startAngles = _myTransform->localEulerAngles();
  ResetShake();
}

void ShakeCamera::OnDisable() { RestorePose(); }

void ShakeCamera::Restart() {
  if (!enabled()) {
    set_enabled(true);
    return;
  }
  // The rest pose is not taken again here, since the transform may be in the middle of a shake.
  ResetShake();
  RestorePose();
}

void ShakeCamera::Update() {
  if (_curCycle >= cycleCount) {
    if (autoDisable) set_enabled(false);
    return;
  }
  _currentTime += unscaleTime ? HalvaneEngine::Time::unscaledDeltaTime() : HalvaneEngine::Time::deltaTime();
  // A cycle time of 0 or less would never leave this loop.
  if (cycleTime <= 0) {
    _curCycle = cycleCount;
    RestorePose();
    return;
  }
  // A long frame can end several cycles: with a cycle time of 0.1 and 0.25 gathered, two cycles
  // are counted and 0.05 carries over.
  while (_currentTime >= cycleTime) {
    ++_curCycle;
    _currentTime -= cycleTime;
    if (_curCycle >= cycleCount) {
      RestorePose();
      return;
    }
    if (!fixShake) {
      // The strength falls in steps, once per finished cycle: of 4 cycles, the second runs at 0.75
      // and the last at 0.25.
      float left = static_cast<float>(cycleCount - _curCycle) / static_cast<float>(cycleCount);
      if (positionShake.sqrMagnitude() != 0) _curPositonShake = positionShake * left;
      if (angleShake.sqrMagnitude() != 0) _curAngleShake = angleShake * left;
    }
  }
  // A full sine period swings to both sides of the rest pose; half a period goes out to one side
  // and back. Both end at zero, so cycles join without a jump.
  const float k = bothDir ? 6.2831855f : 3.1415927f;
  const float s = std::sin(_currentTime * k / cycleTime);
  // A zero shake vector leaves its part of the pose unwritten, free for other code to move.
  if (positionShake.sqrMagnitude() != 0) _myTransform->set_localPosition(_startPosition + _curPositonShake * s);
  if (angleShake.sqrMagnitude() != 0) _myTransform->set_localEulerAngles(_startAngles + _curAngleShake * s);
}

// Copies the settings alone; the progress and the rest pose belong to each instance and are set up
// in OnEnable.
void ShakeCamera::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  auto& c = static_cast<ShakeCamera&>(clone);
  c.positionShake = positionShake;
  c.angleShake = angleShake;
  c.cycleTime = cycleTime;
  c.cycleCount = cycleCount;
  c.fixShake = fixShake;
  c.unscaleTime = unscaleTime;
  c.bothDir = bothDir;
  c.fCycleCount = fCycleCount;
  c.autoDisable = autoDisable;
}

}  // namespace Quick
