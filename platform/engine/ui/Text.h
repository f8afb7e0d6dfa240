// The text graphic: its string, font and settings, and the sizes it reports to layout.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/text/Font.h"
#include "platform/engine/text/TextGenerator.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/Layout.h"

namespace HalvaneEngine::UI {

// Starts with the built-in font at size 14. Preferred width is the text on one line; preferred height is the
// text wrapped at the rectangle's width (both in canvas units). The mesh is the generator's glyph quads for the
// rectangle (four vertices per drawn character, two triangles each), in the rectangle's local units.
class Text : public MaskableGraphic, public ILayoutElement {
  DRUNE_CLASS("HalvaneEngine.UI", Text, MaskableGraphic);

public:
  Text();

  static Vector2 GetTextAnchorPivot(TextAnchor anchor);
  TextGenerator* cachedTextGenerator() const { return _generator.get(); }
  TextGenerator* cachedTextGeneratorForLayout() const { return _layoutGenerator.get(); }
  System::Ref<Texture> mainTexture() const override;
  const System::Ref<Font>& font() const { return _font; }
  void set_font(const System::Ref<Font>& value);
  // Virtual, so that subclasses may process what is stored and shown; null is stored as empty.
  virtual std::string text() const { return _text; }
  virtual void set_text(const std::string& value);
  bool supportRichText() const { return _richText; }
  void set_supportRichText(bool value);
  bool resizeTextForBestFit() const { return _bestFit; }
  void set_resizeTextForBestFit(bool value);
  int32_t resizeTextMinSize() const { return _minSize; }
  void set_resizeTextMinSize(int32_t value);
  int32_t resizeTextMaxSize() const { return _maxSize; }
  void set_resizeTextMaxSize(int32_t value);
  TextAnchor alignment() const { return _alignment; }
  void set_alignment(TextAnchor value);
  bool alignByGeometry() const { return _alignByGeometry; }
  void set_alignByGeometry(bool value);
  int32_t fontSize() const { return _fontSize; }
  void set_fontSize(int32_t value);
  HorizontalWrapMode horizontalOverflow() const { return _horizontalOverflow; }
  void set_horizontalOverflow(HorizontalWrapMode value);
  VerticalWrapMode verticalOverflow() const { return _verticalOverflow; }
  void set_verticalOverflow(VerticalWrapMode value);
  float lineSpacing() const { return _lineSpacing; }
  void set_lineSpacing(float value);
  FontStyle fontStyle() const { return _fontStyle; }
  void set_fontStyle(FontStyle value);
  // The canvas's scale factor (1 outside a canvas).
  float pixelsPerUnit() const;

  void CalculateLayoutInputHorizontal() override {}
  void CalculateLayoutInputVertical() override {}
  float minWidth() const override { return 0; }
  float preferredWidth() const override;
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int32_t layoutPriority() const override { return 0; }

  void FontTextureChanged() { SetAllDirty(); }
  TextGenerationSettings GetGenerationSettings(const Vector2& extents) const;

  void CopyFieldsTo(Component& clone, const CloneMap& map) const override;

protected:
  void OnPopulateMesh(VertexHelper& vh) override { PopulateText(vh, text()); }
  // The mesh of another string laid out with this text's settings (subclasses draw a processed form).
  void PopulateText(VertexHelper& vh, const std::string& str);

private:
  void Changed();
  // What a preferred size was measured from; a layout pass asks for each size several times.
  struct MeasureKey {
    std::string text;
    const Font* font = nullptr;
    int32_t fontOwnSize = 0, fontSize = 0, minSize = 0, maxSize = 0;
    float lineSpacing = 0, scaleFactor = 0, width = 0;
    bool richText = false, bestFit = false;
    FontStyle fontStyle = FontStyle::Normal;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool operator==(const MeasureKey&) const = default;
  };
  struct Measured {
    bool valid = false;
    MeasureKey key;
    float value = 0;
  };
  MeasureKey KeyOf(const std::string& str, const TextGenerationSettings& s) const;
  mutable Measured _measuredWidth, _measuredHeight;
  System::Ref<Font> _font;
  std::string _text;
  bool _richText = true;
  bool _bestFit = false;
  int32_t _minSize = 10, _maxSize = 40;
  TextAnchor _alignment = TextAnchor::UpperLeft;
  bool _alignByGeometry = false;
  int32_t _fontSize = 14;
  HorizontalWrapMode _horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode _verticalOverflow = VerticalWrapMode::Truncate;
  float _lineSpacing = 1.0f;
  FontStyle _fontStyle = FontStyle::Normal;
  System::Ref<TextGenerator> _generator = System::MakeRef<TextGenerator>();
  System::Ref<TextGenerator> _layoutGenerator = System::MakeRef<TextGenerator>();
};

}  // namespace HalvaneEngine::UI
