// The text graphic and its layout sizes.
#include "platform/engine/ui/Text.h"

#include "platform/engine/render/Texture2D.h"

namespace HalvaneEngine::UI {

// Turns a string and its settings into glyph quads for drawing and into preferred sizes for
// layout. Both paths gather the fields through GetGenerationSettings, but PopulateText feeds one
// generator and the measuring methods another, so measuring leaves the drawn vertices alone.
// Setters store a value and mark the graphic dirty, and the work happens when the mesh or a size
// is asked for. Each preferred size keeps its last result with the key it was measured from, and
// is measured again only when that key differs.
Text::Text() : _font(Font::Builtin()) { set_color(Color(50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f)); }

// The anchor as a fraction of the rectangle: x runs from 0 at the left to 1 at the right, y from 0
// at the bottom to 1 at the top, so UpperCenter is (0.5, 1). A value outside the enumeration gives
// zero.
Vector2 Text::GetTextAnchorPivot(TextAnchor anchor) {
  switch (anchor) {
    case TextAnchor::LowerLeft: return Vector2(0, 0);
    case TextAnchor::LowerCenter: return Vector2(0.5f, 0);
    case TextAnchor::LowerRight: return Vector2(1, 0);
    case TextAnchor::MiddleLeft: return Vector2(0, 0.5f);
    case TextAnchor::MiddleCenter: return Vector2(0.5f, 0.5f);
    case TextAnchor::MiddleRight: return Vector2(1, 0.5f);
    case TextAnchor::UpperLeft: return Vector2(0, 1);
    case TextAnchor::UpperCenter: return Vector2(0.5f, 1);
    case TextAnchor::UpperRight: return Vector2(1, 1);
  }
  return Vector2::zero;
}

System::Ref<Texture> Text::mainTexture() const {
  // Glyph quads sample the font's texture; with no font, or a font without a texture yet, the
  // white texture stands in.
  if (_font && _font->texture() != nullptr) return System::Ref<Texture>(_font->texture());
  return Texture2D::whiteTexture();
}

// Shared by the setters that alter glyphs or sizes but not the texture. The font setter marks
// everything dirty instead, because mainTexture comes from the font.
void Text::Changed() {
  SetVerticesDirty();
  SetLayoutDirty();
}

void Text::set_font(const System::Ref<Font>& value) {
  // Compares identity, not contents: a different font object with equal settings still counts as a
  // change.
  if (_font.get() == value.get()) return;
  _font = value;
  SetAllDirty();
}

void Text::set_text(const std::string& value) {
  // Storing an equal string costs no rebuild. The plain setting setters below have no such test
  // and mark the text dirty even for the same value.
  if (_text == value) return;
  _text = value;
  Changed();
}

void Text::set_supportRichText(bool value) {
  _richText = value;
  Changed();
}
void Text::set_resizeTextForBestFit(bool value) {
  _bestFit = value;
  Changed();
}
void Text::set_resizeTextMinSize(int32_t value) {
  _minSize = value;
  Changed();
}
void Text::set_resizeTextMaxSize(int32_t value) {
  _maxSize = value;
  Changed();
}
void Text::set_alignment(TextAnchor value) {
  _alignment = value;
  Changed();
}
void Text::set_alignByGeometry(bool value) {
  _alignByGeometry = value;
  Changed();
}
void Text::set_fontSize(int32_t value) {
  _fontSize = value;
  Changed();
}
void Text::set_horizontalOverflow(HorizontalWrapMode value) {
  _horizontalOverflow = value;
  Changed();
}
void Text::set_verticalOverflow(VerticalWrapMode value) {
  _verticalOverflow = value;
  Changed();
}
void Text::set_lineSpacing(float value) {
  _lineSpacing = value;
  Changed();
}
void Text::set_fontStyle(FontStyle value) {
  _fontStyle = value;
  Changed();
}

float Text::pixelsPerUnit() const {
  Canvas* c = canvas();
  // A zero or negative scale also falls back to 1, so the generator never receives one from here.
  return c != nullptr && c->scaleFactor() > 0 ? c->scaleFactor() : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings(const Vector2& extents) const {
  TextGenerationSettings s;
  s.generationExtents = extents;
  s.font = _font;
  s.fontSize = _fontSize;
  s.lineSpacing = _lineSpacing;
  s.richText = _richText;
  s.scaleFactor = pixelsPerUnit();
  s.fontStyle = _fontStyle;
  s.textAnchor = static_cast<int32_t>(_alignment);
  s.alignByGeometry = _alignByGeometry;
  s.resizeTextForBestFit = _bestFit;
  s.resizeTextMinSize = _minSize;
  s.resizeTextMaxSize = _maxSize;
  s.updateBounds = false;
  s.verticalOverflow = _verticalOverflow;
  s.horizontalOverflow = _horizontalOverflow;
  s.color = color();
  // Without a rectangle transform the pivot keeps the default of TextGenerationSettings.
  if (RectTransform* rt = rectTransform()) s.pivot = rt->pivot();
  return s;
}

void Text::PopulateText(VertexHelper& vh, const std::string& str) {
  // Clearing comes before the checks, so a text without a font or rectangle ends with an empty
  // mesh, not its previous one.
  vh.Clear();
  RectTransform* rt = rectTransform();
  if (!_font || rt == nullptr) return;
  _generator->Populate(str, GetGenerationSettings(rt->rect().size()));
  const auto& verts = _generator->verts();
  // Testing i + 3 avoids unsigned wrap-around on an empty list and skips an incomplete last group:
  // 10 vertices give quads at 0 and 4.
  for (size_t i = 0; i + 3 < verts.size(); i += 4) {
    const UIVertex quad[4] = {verts[i], verts[i + 1], verts[i + 2], verts[i + 3]};
    vh.AddUIVertexQuad(quad);
  }
}

// Any setting that can change a measured size must be copied here, or a stale size is returned.
// Colour, pivot and anchor are left out, and so is the extents' height, which both callers pass as
// 0. The font's own size is read afresh, so a change to it on the same font object misses the
// cache.
Text::MeasureKey Text::KeyOf(const std::string& str, const TextGenerationSettings& s) const {
  MeasureKey k;
  k.text = str;
  k.font = s.font.get();
  k.fontOwnSize = s.font ? s.font->fontSize() : 0;
  k.fontSize = s.fontSize;
  k.minSize = s.resizeTextMinSize;
  k.maxSize = s.resizeTextMaxSize;
  k.lineSpacing = s.lineSpacing;
  k.scaleFactor = s.scaleFactor;
  k.width = s.generationExtents.x;
  k.richText = s.richText;
  k.bestFit = s.resizeTextForBestFit;
  k.fontStyle = s.fontStyle;
  k.horizontalOverflow = s.horizontalOverflow;
  k.verticalOverflow = s.verticalOverflow;
  return k;
}

// A measurement depends on nothing but its key (the font is held, so its address stays its own).
float Text::preferredWidth() const {
  // Zero extents keep the rectangle out of the key, so resizing it does not force a new width
  // measurement.
  TextGenerationSettings s = GetGenerationSettings(Vector2::zero);
  const std::string& str = text();
  MeasureKey key = KeyOf(str, s);
  if (_measuredWidth.valid && _measuredWidth.key == key) return _measuredWidth.value;
  float value = _layoutGenerator->GetPreferredWidth(str, s);
  _measuredWidth = Measured{true, std::move(key), value};
  return value;
}

float Text::preferredHeight() const {
  // Here the width is part of the key: going from 200 to 150 wide measures the wrapped height
  // again. The height has its own slot, so alternating width and height requests do not evict each
  // other.
  TextGenerationSettings s = GetGenerationSettings(Vector2(GetPixelAdjustedRect().width, 0));
  const std::string& str = text();
  MeasureKey key = KeyOf(str, s);
  if (_measuredHeight.valid && _measuredHeight.key == key) return _measuredHeight.value;
  float value = _layoutGenerator->GetPreferredHeight(str, s);
  _measuredHeight = Measured{true, std::move(key), value};
  return value;
}

void Text::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  MaskableGraphic::CopyFieldsTo(clone, map);
  auto& t = static_cast<Text&>(clone);
  // The clone shares the font but keeps its own generators and starts with no cached sizes.
  t._font = _font;
  t._text = _text;
  t._richText = _richText;
  t._bestFit = _bestFit;
  t._minSize = _minSize;
  t._maxSize = _maxSize;
  t._alignment = _alignment;
  t._alignByGeometry = _alignByGeometry;
  t._fontSize = _fontSize;
  t._horizontalOverflow = _horizontalOverflow;
  t._verticalOverflow = _verticalOverflow;
  t._lineSpacing = _lineSpacing;
  t._fontStyle = _fontStyle;
}

}  // namespace HalvaneEngine::UI
