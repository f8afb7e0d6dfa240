// 3D text outline and shadow copies.
#include "display/text/TextMeshEffects.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

using namespace HalvaneEngine;
using System::Ref;

namespace {

// A child copy of the source's settings (the colour and offsets are the caller's), drawn with its material.
Ref<TextMesh> MakeCopy(Component& owner, const TextMesh* source) {
  auto object = System::MakeRef<SceneObject>();
  object->transform()->SetParent(owner.transform(), false);
  object->transform()->set_localScale(Vector3(1, 1, 1));
  auto copy = object->AddComponent<TextMesh>();
  auto renderer = object->AddComponent<MeshRenderer>();
  // Without a source the copy is still made, with a new TextMesh's own settings, so callers get an
  // object either way.
  if (source != nullptr) {
    copy->set_anchor(source->anchor());
    copy->set_font(source->font());
    copy->set_text(source->text());
    copy->set_alignment(source->alignment());
    copy->set_lineSpacing(source->lineSpacing());
    copy->set_tabSize(source->tabSize());
    copy->set_fontSize(source->fontSize());
    copy->set_fontStyle(source->fontStyle());
    copy->set_characterSize(source->characterSize());
    copy->set_richText(source->richText());
  }
  // The copy uses the owner's shared material, not one of its own; an owner without a renderer
  // leaves the copy's material unset.
  if (auto own = owner.GetComponent<MeshRenderer>()) renderer->set_sharedMaterial(own->sharedMaterial());
  return copy;
}

void DestroyCopy(const Ref<TextMesh>& copy) {
  if (copy && copy->sceneObject() != nullptr) EngineObject::Destroy(copy->sceneObject());
}

void SetActive(const Ref<TextMesh>& copy, bool active) {
  // The copy lives on its own scene object, which can be destroyed before this component; such a
  // copy is left alone.
  if (copy && copy->sceneObject() != nullptr && !copy->sceneObject()->IsDestroyed())
    copy->sceneObject()->SetActive(active);
}

}  // namespace

// Entry j is the direction of _clones[j], so both arrays must keep the same length. The diagonals
// are not normalised: at width 2 the (1, 1) copy sits at (2, 2), about 2.83 away, while the (1, 0)
// copy is 2 away.
const std::array<Vector2, 8> TextMeshOutline::vs = {Vector2(1, 0),  Vector2(-1, 0), Vector2(0, 1),  Vector2(0, -1),
                                                    Vector2(1, 1),  Vector2(-1, -1), Vector2(1, -1), Vector2(-1, 1)};

void TextMeshOutline::Awake() {
  _tm = GetComponent<TextMesh>();
  // Must be set before Recolour, which multiplies by it. With no text on the object the alpha is 0
  // and the copies are fully transparent.
  _alpha = _tm ? _tm->color().a : 0.0f;
  _text = _tm ? _tm->text() : std::string();
  for (size_t j = 0; j < _clones.size(); ++j) {
    _clones[j] = MakeCopy(*this, _tm.get());
    _clones[j]->transform()->set_localPosition(Vector3(outlineWidth * vs[j].x, outlineWidth * vs[j].y, 0));
    _clones[j]->set_offsetZ(offsetZ);
  }
  Recolour();
  // The copies are built even when the outline is disabled, then hidden here until OnEnable shows
  // them.
  if (!enabled()) SetCopiesActive(false);
}

void TextMeshOutline::Recolour() {
  for (const auto& c : _clones) {
    // Squaring makes the outline fade faster than the text: with outline alpha 0.8 and text alpha
    // 0.5 the copies get 0.8 * 0.5 * 0.5 = 0.2.
    if (c) c->set_color(Color(outlineColor.r, outlineColor.g, outlineColor.b, outlineColor.a * _alpha * _alpha));
  }
}

void TextMeshOutline::SetCopiesActive(bool active) {
  for (const auto& c : _clones) SetActive(c, active);
}

void TextMeshOutline::SetOutlineColor(const Color& color) {
  outlineColor = color;
  Recolour();
}

void TextMeshOutline::SetOutlineWidth(float width) {
  outlineWidth = width;
  for (size_t j = 0; j < _clones.size(); ++j) {
    // The position is computed afresh from the direction, so repeated calls do not add up. Before
    // Awake there are no copies, and the stored width is used when they are made.
    if (_clones[j]) _clones[j]->transform()->set_localPosition(Vector3(width * vs[j].x, width * vs[j].y, 0));
  }
}

void TextMeshOutline::SetOffsetZ(float offset) {
  for (const auto& c : _clones) {
    if (c) c->set_offsetZ(offset);
  }
}

void TextMeshOutline::LateUpdate() {
  if (!_tm) return;
  // The last seen string and alpha are compared so that the copies are touched only on a change.
  // Other settings, such as font and size, stay as they were when Awake copied them.
  if (_tm->text() != _text) {
    _text = _tm->text();
    for (const auto& c : _clones) {
      if (c) c->set_text(_text);
    }
  }
  if (_tm->color().a != _alpha) {
    _alpha = _tm->color().a;
    Recolour();
  }
}

void TextMeshOutline::OnEnable() { SetCopiesActive(true); }
void TextMeshOutline::OnDisable() { SetCopiesActive(false); }
void TextMeshOutline::OnDestroy() {
  // The copies are separate child objects, so removing only this component would otherwise leave
  // them in the scene.
  for (const auto& c : _clones) DestroyCopy(c);
}

void TextMeshOutline::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  // The cast needs a clone of this same class. Only the settings are carried over; the text
  // reference, copies and cached values belong to one instance and are set up by its own Awake.
  auto& o = static_cast<TextMeshOutline&>(clone);
  o.outlineWidth = outlineWidth;
  o.outlineColor = outlineColor;
  o.offsetZ = offsetZ;
}

void TextMeshShadow::Awake() {
  _tm = GetComponent<TextMesh>();
  _clone = MakeCopy(*this, _tm.get());
  _text = _tm ? _tm->text() : std::string();
  _alpha = _tm ? _tm->color().a : 0.0f;
  Recolour();
  // Passes the field to its own setter, which stores the same value again and places the new copy.
  SetShadowOffset(offset);
  if (!enabled()) SetActive(_clone, false);
}

void TextMeshShadow::Recolour() {
  // Here the source's alpha counts once, unlike the outline's square: shadow alpha 0.8 and text
  // alpha 0.5 give 0.4.
  if (_clone) _clone->set_color(Color(shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * _alpha));
}

void TextMeshShadow::SetShadowColor(const Color& color) {
  shadowColor = color;
  Recolour();
}

void TextMeshShadow::SetShadowOffset(const Vector3& value) {
  offset = value;
  if (!_clone) return;
  // The z part never reaches the position: an offset of (2, -2, 1) places the copy at (2, -2, 0)
  // with a depth offset of 1.
  _clone->transform()->set_localPosition(Vector3(value.x, value.y, 0));
  _clone->set_offsetZ(value.z);
}

void TextMeshShadow::LateUpdate() {
  if (!_tm || !_clone) return;
  if (_tm->text() != _text) {
    _text = _tm->text();
    _clone->set_text(_text);
  }
  if (_tm->color().a != _alpha) {
    _alpha = _tm->color().a;
    Recolour();
  }
}

void TextMeshShadow::OnEnable() { SetActive(_clone, true); }
void TextMeshShadow::OnDisable() { SetActive(_clone, false); }
void TextMeshShadow::OnDestroy() { DestroyCopy(_clone); }

void TextMeshShadow::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  // The copy, cached text and alpha are left out, since the clone's Awake makes its own.
  auto& s = static_cast<TextMeshShadow&>(clone);
  s.offset = offset;
  s.shadowColor = shadowColor;
}
