// Named text styles and the registry that styled texts read them from: the two read interfaces, the style
// classes and the style factory with its font table.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/text/Font.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

// The read side of a style.
class ITextStyle {
  DRUNE_INTERFACE("", ITextStyle);

public:
  virtual ~ITextStyle() = default;
  virtual int32_t fontId() const = 0;
  virtual int32_t fontSize() const = 0;
  virtual HalvaneEngine::Color color() const = 0;
  virtual HalvaneEngine::Color strokeColor() const = 0;
  virtual HalvaneEngine::Vector2 shadowEffectDistance() const = 0;
  virtual HalvaneEngine::Vector2 strokeEffectDistance() const = 0;
};

// The read side of a style source: fonts by id, styles by name.
class IGetTextStyle {
  DRUNE_INTERFACE("", IGetTextStyle);

public:
  virtual ~IGetTextStyle() = default;
  virtual System::Ref<HalvaneEngine::Font> GetFont(int32_t fontId) const = 0;
  // Null when there is no style of that name.
  virtual const ITextStyle* GetStyle(const std::optional<std::string>& name) const = 0;
};

// A style of plain values: (0, 0) distances mean no shadow or outline.
class UITextStyle : public System::Object, public ITextStyle {
  DRUNE_CLASS("", UITextStyle, System::Object, ITextStyle);

public:
  UITextStyle() = default;
  UITextStyle(int32_t fontSize, const HalvaneEngine::Color& color, const HalvaneEngine::Color& strokeColor,
              const HalvaneEngine::Vector2& strokeEffectDistance, const HalvaneEngine::Vector2& shadowEffectDistance);
  UITextStyle(int32_t fontId, int32_t fontSize, const HalvaneEngine::Color& color,
              const HalvaneEngine::Color& strokeColor, const HalvaneEngine::Vector2& strokeEffectDistance,
              const HalvaneEngine::Vector2& shadowEffectDistance);
  // A copy of `style` with another size; a null style raises NullReferenceException.
  UITextStyle(const UITextStyle* style, int32_t fontSize);

  int32_t fontId() const override { return _fontId; }
  void set_fontId(int32_t value) { _fontId = value; }
  int32_t fontSize() const override { return _fontSize; }
  void set_fontSize(int32_t value) { _fontSize = value; }
  HalvaneEngine::Color color() const override { return _color; }
  void set_color(const HalvaneEngine::Color& value) { _color = value; }
  HalvaneEngine::Color strokeColor() const override { return _strokeColor; }
  void set_strokeColor(const HalvaneEngine::Color& value) { _strokeColor = value; }
  HalvaneEngine::Vector2 strokeEffectDistance() const override { return _strokeEffectDistance; }
  void set_strokeEffectDistance(const HalvaneEngine::Vector2& value) { _strokeEffectDistance = value; }
  HalvaneEngine::Vector2 shadowEffectDistance() const override { return _shadowEffectDistance; }
  void set_shadowEffectDistance(const HalvaneEngine::Vector2& value) { _shadowEffectDistance = value; }

private:
  int32_t _fontId = 0;
  int32_t _fontSize = 0;
  HalvaneEngine::Color _color = HalvaneEngine::Color::clear;
  HalvaneEngine::Color _strokeColor = HalvaneEngine::Color::clear;
  HalvaneEngine::Vector2 _strokeEffectDistance;
  HalvaneEngine::Vector2 _shadowEffectDistance;
};

// A style built from the texts scripts give: colours as RRGGBBAA hex, distances as "x|y".
class TextStyle : public UITextStyle {
  DRUNE_CLASS("", TextStyle, UITextStyle);

public:
  TextStyle() = default;
  // Colours through ColorUtils::HexToColor (a bad text warns and gives transparent black); a distance text that
  // is missing or lacks two numbers raises, and no style is made.
  TextStyle(const std::optional<std::string>& code, int32_t fontId, int32_t fontSize,
            const std::optional<std::string>& colorHex, const std::optional<std::string>& strokeColorHex,
            const std::optional<std::string>& strokeEffectDistanceStr,
            const std::optional<std::string>& shadowEffectDistanceStr);

  const std::optional<std::string>& code() const { return _code; }
  void set_code(const std::optional<std::string>& value) { _code = value; }

  // Sets one field by its exact name (others change nothing): "code" takes the value's text, "fontId" and
  // "fontSize" only a 32-bit integer (InvalidCastException otherwise), "color" and "strokeColor" the colour of
  // the value's text through the shared cache, the distances Vector2FromString of the text. A null value for a
  // known key raises NullReferenceException and changes nothing.
  virtual void SetValueForKey(const std::optional<std::string>& key, const System::Any& val);

  // Colours parsed from texts, shared by every style, never cleared (a text that failed is kept too).
  static std::unordered_map<std::string, HalvaneEngine::Color>& colors();
  // "x|y": a missing or empty text or one piece gives (0, 0); a piece that is no number raises FormatException.
  static HalvaneEngine::Vector2 Vector2FromString(const std::optional<std::string>& str);

private:
  // "x|y" with no allowances: null raises ArgumentNullException, one piece IndexOutOfRangeException, a piece
  // that is no number FormatException.
  static HalvaneEngine::Vector2 ToVector2(const std::optional<std::string>& str);
  static HalvaneEngine::Color CachedColor(const std::string& text);

  std::optional<std::string> _code;
};

// The style registry: the tables scripts hand it (held, not copied) and the built-in font as fallback.
class TextStyleFactory : public System::Object, public IGetTextStyle {
  DRUNE_CLASS("", TextStyleFactory, System::Object, IGetTextStyle);

public:
  using FontTable = std::map<int32_t, System::Ref<HalvaneEngine::Font>>;
  using StyleTable = std::map<std::string, System::Ref<TextStyle>>;

  // A registry of its own, both tables missing; GetInstance never answers it.
  TextStyleFactory() = default;
  static TextStyleFactory* GetInstance();
  // The built-in "BuiltinSans.ttf".
  static const System::Ref<HalvaneEngine::Font>& SYSTEM_FONT();

  void SetStyles(std::shared_ptr<StyleTable> styles) { _styles = std::move(styles); }
  void SetFonts(std::shared_ptr<FontTable> fontMapping) { _fonts = std::move(fontMapping); }
  // The built-in font for an id the table lacks, and before any SetFonts.
  System::Ref<HalvaneEngine::Font> GetFont(int32_t fontId) const override;
  // Null for a name the table lacks, and before any SetStyles; a null name raises ArgumentNullException.
  const ITextStyle* GetStyle(const std::optional<std::string>& name) const override;
  // The same as the object the scripts see.
  System::Ref<TextStyle> GetStyleObject(const std::optional<std::string>& name) const;

private:
  std::shared_ptr<FontTable> _fonts;
  std::shared_ptr<StyleTable> _styles;
};
