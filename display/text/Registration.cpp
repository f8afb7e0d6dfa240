// Scene-file properties of the styled texts and text effects.
#include "display/text/Registration.h"

#include <string>

#include <nlohmann/json.hpp>

#include "display/text/IconText.h"
#include "display/text/ModifiedShadow.h"
#include "display/text/TextAutoSizeScript.h"
#include "display/text/TextMeshEffects.h"
#include "display/text/UIText.h"
#include "display/text/UITextPic.h"
#include "platform/engine/SceneValues.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/system/Exception.h"

namespace DisplayText {

namespace {

using namespace HalvaneEngine;
using Json = nlohmann::ordered_json;
using Ctx = SceneReadContext;
using namespace HalvaneEngine::SceneValues;

// The engine text's own fields, then the styled text's (the text last, so that its fixes see the settings).
template <class T>
void StyledTextProperties(ComponentRegistry::Registration<T>& r) {
  // Most values go through a setter, while fixChinese and fontSizeFix are plain assignments that
  // trigger nothing by themselves. They take effect because "text" comes after them in the chain
  // and its set_text runs with both flags in place, so new properties belong above "text".
  r.Property("color", [](T& t, const Json& v, const Ctx&) { t.set_color(Colour(v)); })
      .Property("raycastTarget", [](T& t, const Json& v, const Ctx&) { t.set_raycastTarget(Bool(v)); })
      .Property("fontSize", [](T& t, const Json& v, const Ctx&) { t.set_fontSize(Int(v)); })
      .Property("alignment", [](T& t, const Json& v, const Ctx&) { t.set_alignment(static_cast<TextAnchor>(Int(v))); })
      .Property("lineSpacing", [](T& t, const Json& v, const Ctx&) { t.set_lineSpacing(Number(v)); })
      .Property("supportRichText", [](T& t, const Json& v, const Ctx&) { t.set_supportRichText(Bool(v)); })
      .Property("horizontalOverflow", [](T& t, const Json& v, const Ctx&) {
        // The scene holds the enum's integer value, so renumbering HorizontalWrapMode would change
        // the meaning of saved scenes. The same goes for TextAnchor in "alignment".
        t.set_horizontalOverflow(static_cast<HorizontalWrapMode>(Int(v)));
      })
      .Property("styleName", [](T& t, const Json& v, const Ctx&) { t.set_StyleName(String(v)); })
      .Property("fixChinese", [](T& t, const Json& v, const Ctx&) { t.fixChinese = Bool(v); })
      .Property("fontSizeFix", [](T& t, const Json& v, const Ctx&) { t.fontSizeFix = Bool(v); })
      .Property("text", [](T& t, const Json& v, const Ctx&) { t.set_text(String(v)); });
}

// An icon: {"name": ..., "offset": [x, y], "scale": [x, y]}; sprites come from scripts or loaders.
UITextPic::IconList Icons(const Json& v) {
  // A JSON null is no array either and is reported here. An empty array is accepted and gives an
  // empty list, not a null pointer.
  if (!v.is_array()) Bad("an array of icons is expected");
  auto list = std::make_shared<std::vector<IconName>>();
  for (const auto& item : v) {
    // The name has to be checked before item["name"] is read: the item is const, and the JSON
    // library's const operator[] does not allow for a missing key.
    if (!item.is_object() || !item.contains("name")) Bad("an icon is an object with a name");
    IconName icon;
    icon.name = String(item["name"]);
    // Offset and scale are optional: an item with only a name gets offset (0, 0) and scale (1, 1),
    // so it is neither moved nor resized.
    icon.offset = item.contains("offset") ? Vec2(item["offset"]) : Vector2::zero;
    icon.scale = item.contains("scale") ? Vec2(item["scale"]) : Vector2(1, 1);
    list->push_back(icon);
  }
  return list;
}

// Shared by UITextPic and IconText, which have the same picture fields on top of the styled
// text's.
template <class T>
void PictureTextProperties(ComponentRegistry::Registration<T>& r) {
  r.Property("inspectorIconList", [](T& t, const Json& v, const Ctx&) { t.inspectorIconList = Icons(v); })
      .Property("ImageScalingFactor", [](T& t, const Json& v, const Ctx&) { t.ImageScalingFactor = Number(v); })
      .Property("hyperlinkColor", [](T& t, const Json& v, const Ctx&) { t.hyperlinkColor = String(v); })
      .Property("imageOffset", [](T& t, const Json& v, const Ctx&) { t.imageOffset = Vec2(v); });
  // Called after the picture fields so that "text" remains the last property of the whole chain;
  // set_text then finds the icon list, scaling, link colour and image offset already set.
  StyledTextProperties(r);
}

// Shared by ModifiedShadow and CircleOutline; T must offer these three setters.
template <class T>
void ShadowProperties(ComponentRegistry::Registration<T>& r) {
  r.Property("effectColor", [](T& s, const Json& v, const Ctx&) { s.set_effectColor(Colour(v)); })
      .Property("effectDistance", [](T& s, const Json& v, const Ctx&) { s.set_effectDistance(Vec2(v)); })
      .Property("useGraphicAlpha", [](T& s, const Json& v, const Ctx&) { s.set_useGraphicAlpha(Bool(v)); });
}

}  // namespace

void RegisterComponents() {
  // The registration is kept in a named local because the helper takes it by non-const reference,
  // which cannot bind to a temporary. The types without a helper chain straight onto the result of
  // Register.
  auto styled = ComponentRegistry::Register<UIText>();
  StyledTextProperties(styled);
  auto pictures = ComponentRegistry::Register<UITextPic>();
  PictureTextProperties(pictures);
  auto icons = ComponentRegistry::Register<IconText>();
  PictureTextProperties(icons);
  auto modified = ComponentRegistry::Register<ModifiedShadow>();
  ShadowProperties(modified);
  auto circle = ComponentRegistry::Register<CircleOutline>();
  ShadowProperties(circle);
  // Only the circle's own sampling settings are added here; its colour, distance and alpha flag
  // came from ShadowProperties just above.
  circle.Property("circleCount", [](CircleOutline& c, const Json& v, const Ctx&) { c.set_circleCount(Int(v)); })
      .Property("firstSample", [](CircleOutline& c, const Json& v, const Ctx&) { c.set_firstSample(Int(v)); })
      .Property("sampleIncrement",
                [](CircleOutline& c, const Json& v, const Ctx&) { c.set_sampleIncrement(Int(v)); });
  // These are plain field writes that move or recolour no existing copy. TextMeshOutline::Awake
  // reads the fields when it builds the copies, so they have to be loaded before it runs.
  ComponentRegistry::Register<TextMeshOutline>()
      .Property("outlineWidth", [](TextMeshOutline& o, const Json& v, const Ctx&) { o.outlineWidth = Number(v); })
      .Property("outlineColor", [](TextMeshOutline& o, const Json& v, const Ctx&) { o.outlineColor = Colour(v); })
      .Property("offsetZ", [](TextMeshOutline& o, const Json& v, const Ctx&) { o.offsetZ = Number(v); });
  // As with the outline, Awake applies these fields. The offset has three parts: x and y place the
  // copy, z becomes its depth offset.
  ComponentRegistry::Register<TextMeshShadow>()
      .Property("offset", [](TextMeshShadow& s, const Json& v, const Ctx&) { s.offset = Vec3(v); })
      .Property("shadowColor", [](TextMeshShadow& s, const Json& v, const Ctx&) { s.shadowColor = Colour(v); });
  // Nothing to read from the scene: the component finds its text in Awake and computes the height
  // from it.
  ComponentRegistry::Register<TextAutoSizeScript>();
}

}  // namespace DisplayText
