// CS.UITextStyle: a text style of plain values.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "display/text/TextStyle.h"

namespace Quick {

using HalvaneEngine::Color;
using HalvaneEngine::Vector2;

// Offers UITextStyle to scripts with several constructors and with properties that each go through
// a getter and setter pair.
DRUNE_JS_BINDING(UITextStyleJsBinding, UITextStyle);

void UITextStyleJsBinding::Export() {
  ClassBuilder<UITextStyle> c(*this, "CS");
  // The four forms take 0, 2, 5 and 6 arguments, so the count alone tells them apart; five
  // arguments, for example, can only mean one integer, two colors and two vectors. Another form
  // with one of these counts would have to differ by type.
  c.constructors<Ctor<>, Ctor<UITextStyle*, int32_t>, Ctor<int32_t, Color, Color, Vector2, Vector2>,
                 Ctor<int32_t, int32_t, Color, Color, Vector2, Vector2>>();
  c.property("fontId", &UITextStyle::fontId, &UITextStyle::set_fontId);
  c.property("fontSize", &UITextStyle::fontSize, &UITextStyle::set_fontSize);
  c.property("color", &UITextStyle::color, &UITextStyle::set_color);
  c.property("strokeColor", &UITextStyle::strokeColor, &UITextStyle::set_strokeColor);
  c.property("strokeEffectDistance", &UITextStyle::strokeEffectDistance, &UITextStyle::set_strokeEffectDistance);
  c.property("shadowEffectDistance", &UITextStyle::shadowEffectDistance, &UITextStyle::set_shadowEffectDistance);
}

}  // namespace Quick
