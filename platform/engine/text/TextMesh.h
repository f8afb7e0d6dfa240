// The engine's 3D text: a string drawn in one font into the object's mesh renderer, kept as state here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/text/Font.h"
#include "platform/engine/text/TextAnchor.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine {

// Nothing is drawn headless: the settings read back as written (the mesh they would give has no observer).
// A null text is stored as empty.
class TextMesh final : public Component {
  DRUNE_CLASS("HalvaneEngine", TextMesh, Component);

public:
  TextMesh() = default;

  const std::string& text() const { return _text; }
  void set_text(const std::string& value) { _text = value; }
  const System::Ref<Font>& font() const { return _font; }
  void set_font(const System::Ref<Font>& value) { _font = value; }
  int32_t fontSize() const { return _fontSize; }
  void set_fontSize(int32_t value) { _fontSize = value; }
  FontStyle fontStyle() const { return _fontStyle; }
  void set_fontStyle(FontStyle value) { _fontStyle = value; }
  float offsetZ() const { return _offsetZ; }
  void set_offsetZ(float value) { _offsetZ = value; }
  TextAlignment alignment() const { return _alignment; }
  void set_alignment(TextAlignment value) { _alignment = value; }
  TextAnchor anchor() const { return _anchor; }
  void set_anchor(TextAnchor value) { _anchor = value; }
  float characterSize() const { return _characterSize; }
  void set_characterSize(float value) { _characterSize = value; }
  float lineSpacing() const { return _lineSpacing; }
  void set_lineSpacing(float value) { _lineSpacing = value; }
  float tabSize() const { return _tabSize; }
  void set_tabSize(float value) { _tabSize = value; }
  bool richText() const { return _richText; }
  void set_richText(bool value) { _richText = value; }
  const Color& color() const { return _color; }
  void set_color(const Color& value) { _color = value; }

  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

private:
  std::string _text;
  System::Ref<Font> _font;
  int32_t _fontSize = 0;
  FontStyle _fontStyle = FontStyle::Normal;
  float _offsetZ = 0;
  TextAlignment _alignment = TextAlignment::Left;
  TextAnchor _anchor = TextAnchor::UpperLeft;
  float _characterSize = 1;
  float _lineSpacing = 1;
  float _tabSize = 4;
  bool _richText = true;
  Color _color = Color::white;
};

}  // namespace HalvaneEngine
