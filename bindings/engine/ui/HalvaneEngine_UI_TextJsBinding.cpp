// HalvaneEngine.UI.Text: the string, font and settings of a text, and the sizes it reports to layout.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/engine/ui/Text.h"

namespace Quick {

using HalvaneEngine::UI::Text;

namespace {

// Through the virtual accessors, so a subclass's processing of the text applies; null is stored as empty.
std::string GetText(const Text& t) { return t.text(); }
// The optional is needed because a plain std::string parameter has no state for a missing value.
// "Hi" reaches set_text as it is, and an absent value reaches it as an empty string.
void SetText(Text& t, std::optional<std::string> value) { t.set_text(value.value_or(std::string())); }

}  // namespace

DRUNE_JS_BINDING(HalvaneEngine_UI_TextJsBinding, Text);

// Pairs script names with the members of Text; text itself is the one entry that goes through the
// free functions above.
void HalvaneEngine_UI_TextJsBinding::Export() {
  ClassBuilder<Text> c(*this, "HalvaneEngine.UI");
  c.no_constructor();
  // Static, so scripts call it on the class without a text object.
  c.static_method("GetTextAnchorPivot", &Text::GetTextAnchorPivot);
  // The two generators are exposed without setters: one for drawing and one for layout, as their
  // names are kept apart, and a script can't replace either.
  c.property("cachedTextGenerator", &Text::cachedTextGenerator);
  c.property("cachedTextGeneratorForLayout", &Text::cachedTextGeneratorForLayout);
  c.property("mainTexture", &Text::mainTexture);
  c.property("font", &Text::font, &Text::set_font);
  // Both directions are adapted, unlike most entries here: reads return a std::string by value, so
  // the script never holds a reference into the text object.
  c.property("text", &GetText, &SetText);
  c.property("supportRichText", &Text::supportRichText, &Text::set_supportRichText);
  c.property("resizeTextForBestFit", &Text::resizeTextForBestFit, &Text::set_resizeTextForBestFit);
  // The smallest and largest sizes are set independently, and nothing here checks that the minimum
  // stays below the maximum.
  c.property("resizeTextMinSize", &Text::resizeTextMinSize, &Text::set_resizeTextMinSize);
  c.property("resizeTextMaxSize", &Text::resizeTextMaxSize, &Text::set_resizeTextMaxSize);
  c.property("alignment", &Text::alignment, &Text::set_alignment);
  c.property("alignByGeometry", &Text::alignByGeometry, &Text::set_alignByGeometry);
  c.property("fontSize", &Text::fontSize, &Text::set_fontSize);
  c.property("horizontalOverflow", &Text::horizontalOverflow, &Text::set_horizontalOverflow);
  c.property("verticalOverflow", &Text::verticalOverflow, &Text::set_verticalOverflow);
  c.property("lineSpacing", &Text::lineSpacing, &Text::set_lineSpacing);
  c.property("fontStyle", &Text::fontStyle, &Text::set_fontStyle);
  // Read-only, as are the layout figures after it; scripts influence them only through entries
  // that have setters, such as font or fontSize.
  c.property("pixelsPerUnit", &Text::pixelsPerUnit);
  c.property("minWidth", &Text::minWidth);
  c.property("preferredWidth", &Text::preferredWidth);
  c.property("flexibleWidth", &Text::flexibleWidth);
  c.property("minHeight", &Text::minHeight);
  c.property("preferredHeight", &Text::preferredHeight);
  c.property("flexibleHeight", &Text::flexibleHeight);
  c.property("layoutPriority", &Text::layoutPriority);
  c.method("FontTextureChanged", &Text::FontTextureChanged);
  // Hands the settings back to the script as a result instead of exposing them as a property.
  c.method("GetGenerationSettings", &Text::GetGenerationSettings);
  c.method("CalculateLayoutInputHorizontal", &Text::CalculateLayoutInputHorizontal);
  c.method("CalculateLayoutInputVertical", &Text::CalculateLayoutInputVertical);
}

}  // namespace Quick
