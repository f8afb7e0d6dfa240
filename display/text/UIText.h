// UIText: the engine UI text with a named style (font, colour, size, shadow, ring outline), optional shrinking
// to fit its rectangle, and one rewrite of each text written (Arabic shaping, CJK line breaking, the Devanagari
// corrector or a handler from outside).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "display/text/TextStyle.h"
#include "platform/engine/ui/Text.h"

class UIText : public HalvaneEngine::UI::Text {
  DRUNE_CLASS("", UIText, HalvaneEngine::UI::Text);

public:
  using FixStringHandler = std::function<std::string(UIText* text, const std::string& value)>;

  // Characters that may not begin a line, that may not end one, and that stay together across a break (in
  // UTF-16 units; only membership counts).
  static const std::u16string CHECK_STR_0;
  static const std::u16string CHECK_STR_1;
  static const std::u16string CHECK_STR_2;

  // Shared by every UIText; nothing in the system assigns them.
  static inline bool fixArabic = false;
  static inline bool fixHindi = false;
  static inline FixStringHandler fixStringHandler;
  // The style source of every UIText: the shared registry unless replaced (null makes UpdateStyle raise).
  static IGetTextStyle* textStyleFactory();
  static void set_textStyleFactory(IGetTextStyle* value);

  UIText() = default;

  bool fixChinese = false;
  bool fontSizeFix = false;

  const std::string& StyleName() const { return _styleName; }
  // Stores the name, then UpdateStyle.
  virtual void set_StyleName(const std::string& value);
  // Applies the named style: font, colour and size, a plain shadow for its shadow distance and a CircleOutline
  // for its stroke distance (enabled, or disabled when the style has none), an engine outline removed. A missing
  // style warns "Text style not found (<root>.<object>): <name>" and gives font 0, white, size 22. Without a
  // style source raises InvalidOperationException "Text style factory can't be null." and changes nothing.
  virtual void UpdateStyle();

  // Fits the size (when fontSizeFix), applies the first fix that is on, stores the result.
  void set_text(const std::string& value) override;

  // The size fitting on a text: shrinks the font size one step at a time (never below 3) while a text wider
  // than the rectangle is taller than it.
  void FontSizeFix(const std::string& value);
  // CJK line breaking at the rectangle's width.
  std::string Fix(const std::string& value);

  void Awake() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

  // Back to the statics' first values (tests and teardown).
  static void ResetStatics();

private:
  std::string _styleName;
};
