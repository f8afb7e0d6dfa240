// The UI components in the component registry, and the scene-file readers of their properties.
#include "platform/engine/SceneValues.h"
#include "platform/engine/ui/Registration.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Shadow.h"
#include "platform/engine/ui/Text.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine::UI {

namespace {

using Json = nlohmann::ordered_json;
using Ctx = SceneReadContext;
using namespace HalvaneEngine::SceneValues;

// Makes a fresh RectOffset on each call, so two groups given the same four numbers still hold
// separate padding objects, and a later change to one object's fields does not move the other
// group's children.
System::Ref<RectOffset> Padding(const Json& v) {
  // The size has to be settled before the reads of v[0] to v[3], because indexing a const JSON
  // array does not check bounds; Bad is relied on not to return. The array test is needed as well,
  // since size() also counts the members of a JSON object, and an object with four keys would pass
  // on size alone.
  if (!v.is_array() || v.size() != 4) Bad("4 integers (left, right, top, bottom) are expected");
  for (const auto& c : v) {
    // The test goes by the JSON number's kind, not its value: 4 passes, while 4.0, true and "4"
    // are refused. Without it, get<int32_t> would quietly cut 4.5 down to 4.
    if (!c.is_number_integer()) Bad("4 integers (left, right, top, bottom) are expected");
  }
  // The file's order is handed on unchanged: [10, 20, 5, 15] means left 10, right 20, top 5,
  // bottom 15. Both horizontal offsets come first, so this is not the clockwise order known from
  // style sheets.
  return System::MakeRef<RectOffset>(v[0].get<int32_t>(), v[1].get<int32_t>(), v[2].get<int32_t>(), v[3].get<int32_t>());
}
// Scene files hold enumerators as their numbers, so 2 read as GridLayoutGroup::Corner gives
// LowerLeft. The numbers are therefore part of the file format: renumbering or reordering an enum
// read through here changes what existing scenes mean. The number is cast as it stands and is not
// compared with the named enumerators.
template <class E>
E Enum(const Json& v) {
  return static_cast<E>(Int(v));
}
// For properties that point at a rectangle: the string leads to an object, and the object's
// transform is the result. Properties that need some other component go through ctx.FindComponent
// instead.
RectTransform* RectAt(const Json& v, const Ctx& ctx) {
  auto* rt = dynamic_cast<RectTransform*>(ctx.FindObject(String(v))->transform());
  // The cast gives null when the object carries a plain Transform. Reporting it here means the
  // setters fed by RectAt get a real rectangle and the scene's mistake shows up while it is being
  // read, not later in a layout or drag.
  if (rt == nullptr) Bad("the object has no rectangle transform");
  return rt;
}

// Written once for the types that share these setters, but instantiated for each, because a
// Registration<T> takes readers of exactly T&. The readers capture nothing and get the component,
// value and context as arguments; capturing `r` would leave them with a reference to a local of
// RegisterComponents.
template <class T>
void GraphicProperties(ComponentRegistry::Registration<T>& r) {
  r.Property("color", [](T& g, const Json& v, const Ctx&) { g.set_color(Colour(v)); })
      .Property("raycastTarget", [](T& g, const Json& v, const Ctx&) { g.set_raycastTarget(Bool(v)); });
}

// Call this for each selectable type by name: registering Selectable does not by itself add these
// three readers to Button, Toggle or the others, which is why RegisterComponents repeats the call.
template <class T>
void SelectableProperties(ComponentRegistry::Registration<T>& r) {
  r.Property("interactable", [](T& s, const Json& v, const Ctx&) { s.set_interactable(Bool(v)); })
      .Property("transition", [](T& s, const Json& v, const Ctx&) { s.set_transition(Enum<Selectable::Transition>(v)); })
      .Property("targetGraphic", [](T& s, const Json& v, const Ctx& ctx) {
        // Looked up as Graphic and not as one concrete type, so the scene may name whichever kind
        // of graphic the object carries.
        s.set_targetGraphic(ctx.FindComponent<Graphic>(String(v)));
      });
}

// For the horizontal and vertical groups only. The grid registers its own padding and alignment,
// because its spacing is a pair of numbers where this one is a single number, and it has no
// control or expand flags. Until a reader runs, the class's initial values stand: spacing 0, and
// all four flags true.
template <class T>
void HorizontalOrVerticalProperties(ComponentRegistry::Registration<T>& r) {
  r.Property("padding", [](T& g, const Json& v, const Ctx&) { g.set_padding(Padding(v)); })
      .Property("childAlignment", [](T& g, const Json& v, const Ctx&) { g.set_childAlignment(Enum<TextAnchor>(v)); })
      .Property("spacing", [](T& g, const Json& v, const Ctx&) { g.set_spacing(Number(v)); })
      .Property("childControlWidth", [](T& g, const Json& v, const Ctx&) { g.set_childControlWidth(Bool(v)); })
      .Property("childControlHeight", [](T& g, const Json& v, const Ctx&) { g.set_childControlHeight(Bool(v)); })
      .Property("childForceExpandWidth", [](T& g, const Json& v, const Ctx&) { g.set_childForceExpandWidth(Bool(v)); })
      .Property("childForceExpandHeight",
                [](T& g, const Json& v, const Ctx&) { g.set_childForceExpandHeight(Bool(v)); });
}

// Shared by Shadow and Outline, so a property added here appears on both.
template <class T>
void ShadowProperties(ComponentRegistry::Registration<T>& r) {
  r.Property("effectColor", [](T& s, const Json& v, const Ctx&) { s.set_effectColor(Colour(v)); })
      .Property("effectDistance", [](T& s, const Json& v, const Ctx&) { s.set_effectDistance(Vec2(v)); })
      .Property("useGraphicAlpha", [](T& s, const Json& v, const Ctx&) { s.set_useGraphicAlpha(Bool(v)); });
}

}  // namespace

// Fills the component registry with the UI types and, for each, the readers of its scene
// properties. The quoted names are the keys used in scene files, so renaming a C++ setter is
// harmless while renaming a string breaks the scenes that use it. A new property needs a setter on
// the component and an entry here.
void RegisterComponents() {
  CanvasUpdateRegistry::Install();
  ComponentRegistry::Register<Canvas>()
      .Property("renderMode", [](Canvas& c, const Json& v, const Ctx&) { c.set_renderMode(Enum<RenderMode>(v)); })
      .Property("sortingOrder", [](Canvas& c, const Json& v, const Ctx&) { c.set_sortingOrder(Int(v)); })
      .Property("overrideSorting", [](Canvas& c, const Json& v, const Ctx&) { c.set_overrideSorting(Bool(v)); })
      .Property("scaleFactor", [](Canvas& c, const Json& v, const Ctx&) { c.set_scaleFactor(Number(v)); })
      .Property("pixelPerfect", [](Canvas& c, const Json& v, const Ctx&) { c.set_pixelPerfect(Bool(v)); });
  // Canvas and CanvasScaler both have a "scaleFactor"; each reader belongs to its own type, so the
  // two keys do not clash and set different components.
  ComponentRegistry::Register<CanvasScaler>()
      .Property("uiScaleMode", [](CanvasScaler& s, const Json& v, const Ctx&) { s.set_uiScaleMode(Enum<ScaleMode>(v)); })
      .Property("referenceResolution",
                [](CanvasScaler& s, const Json& v, const Ctx&) { s.set_referenceResolution(Vec2(v)); })
      .Property("screenMatchMode",
                [](CanvasScaler& s, const Json& v, const Ctx&) { s.set_screenMatchMode(Enum<ScreenMatchMode>(v)); })
      .Property("matchWidthOrHeight",
                [](CanvasScaler& s, const Json& v, const Ctx&) { s.set_matchWidthOrHeight(Number(v)); })
      .Property("scaleFactor", [](CanvasScaler& s, const Json& v, const Ctx&) { s.set_scaleFactor(Number(v)); });
  ComponentRegistry::Register<CanvasGroup>()
      .Property("alpha", [](CanvasGroup& g, const Json& v, const Ctx&) { g.set_alpha(Number(v)); })
      .Property("interactable", [](CanvasGroup& g, const Json& v, const Ctx&) { g.set_interactable(Bool(v)); })
      .Property("blocksRaycasts", [](CanvasGroup& g, const Json& v, const Ctx&) { g.set_blocksRaycasts(Bool(v)); })
      .Property("ignoreParentGroups",
                [](CanvasGroup& g, const Json& v, const Ctx&) { g.set_ignoreParentGroups(Bool(v)); });
  // Registered without readers: a scene can't set any field of this type through this table. The
  // same goes for the raycaster, the input module and the event trigger below.
  ComponentRegistry::Register<CanvasRenderer>();
  ComponentRegistry::Register<GraphicRaycaster>();
  ComponentRegistry::Register<EventSystems::EventSystem>()
      .Property("pixelDragThreshold",
                [](EventSystems::EventSystem& e, const Json& v, const Ctx&) { e.set_pixelDragThreshold(Int(v)); });
  ComponentRegistry::Register<EventSystems::StandaloneInputModule>();
  ComponentRegistry::Register<EventSystems::EventTrigger>();

  // Kept in a named variable because GraphicProperties takes a non-const reference, which a
  // temporary cannot bind to. The types below that use a shared helper follow the same pattern.
  auto image = ComponentRegistry::Register<Image>();
  GraphicProperties(image);
  image.Property("type", [](Image& i, const Json& v, const Ctx&) { i.set_type(Enum<Image::Type>(v)); })
      .Property("fillMethod", [](Image& i, const Json& v, const Ctx&) { i.set_fillMethod(Enum<Image::FillMethod>(v)); })
      .Property("fillAmount", [](Image& i, const Json& v, const Ctx&) { i.set_fillAmount(Number(v)); })
      .Property("fillOrigin", [](Image& i, const Json& v, const Ctx&) { i.set_fillOrigin(Int(v)); })
      .Property("preserveAspect", [](Image& i, const Json& v, const Ctx&) { i.set_preserveAspect(Bool(v)); });
  auto raw = ComponentRegistry::Register<RawImage>();
  GraphicProperties(raw);
  auto text = ComponentRegistry::Register<Text>();
  GraphicProperties(text);
  // "alignment" uses the same TextAnchor numbers as "childAlignment" on the layout groups.
  text.Property("text", [](Text& t, const Json& v, const Ctx&) { t.set_text(String(v)); })
      .Property("fontSize", [](Text& t, const Json& v, const Ctx&) { t.set_fontSize(Int(v)); })
      .Property("alignment", [](Text& t, const Json& v, const Ctx&) { t.set_alignment(Enum<TextAnchor>(v)); })
      .Property("lineSpacing", [](Text& t, const Json& v, const Ctx&) { t.set_lineSpacing(Number(v)); })
      .Property("supportRichText", [](Text& t, const Json& v, const Ctx&) { t.set_supportRichText(Bool(v)); })
      .Property("horizontalOverflow",
                [](Text& t, const Json& v, const Ctx&) { t.set_horizontalOverflow(Enum<HorizontalWrapMode>(v)); });
  ComponentRegistry::Register<Mask>().Property(
      "showMaskGraphic", [](Mask& m, const Json& v, const Ctx&) { m.set_showMaskGraphic(Bool(v)); });

  auto selectable = ComponentRegistry::Register<Selectable>();
  SelectableProperties(selectable);
  auto button = ComponentRegistry::Register<Button>();
  SelectableProperties(button);
  ComponentRegistry::Register<ToggleGroup>().Property(
      "allowSwitchOff", [](ToggleGroup& g, const Json& v, const Ctx&) { g.set_allowSwitchOff(Bool(v)); });
  auto toggle = ComponentRegistry::Register<Toggle>();
  SelectableProperties(toggle);
  // Goes through the setter without notification: loading a saved state is not a change made by
  // the user, so listeners should not hear of it. The slider, scrollbar and input field load their
  // values the same way.
  toggle.Property("isOn", [](Toggle& t, const Json& v, const Ctx&) { t.SetIsOnWithoutNotify(Bool(v)); })
      .Property("graphic", [](Toggle& t, const Json& v, const Ctx& ctx) {
        // `graphic` is a public field and not a setter, so the found pointer is wrapped in a Ref
        // here and no other code runs on the assignment.
        t.graphic = System::Ref<Graphic>(ctx.FindComponent<Graphic>(String(v)));
      })
      .Property("group", [](Toggle& t, const Json& v, const Ctx& ctx) {
        t.set_group(ctx.FindComponent<ToggleGroup>(String(v)));
      });
  auto slider = ComponentRegistry::Register<Slider>();
  SelectableProperties(slider);
  slider.Property("minValue", [](Slider& s, const Json& v, const Ctx&) { s.set_minValue(Number(v)); })
      .Property("maxValue", [](Slider& s, const Json& v, const Ctx&) { s.set_maxValue(Number(v)); })
      .Property("wholeNumbers", [](Slider& s, const Json& v, const Ctx&) { s.set_wholeNumbers(Bool(v)); })
      .Property("value", [](Slider& s, const Json& v, const Ctx&) { s.SetValueWithoutNotify(Number(v)); })
      .Property("direction", [](Slider& s, const Json& v, const Ctx&) { s.set_direction(Enum<SliderDirection>(v)); })
      .Property("fillRect", [](Slider& s, const Json& v, const Ctx& ctx) { s.set_fillRect(RectAt(v, ctx)); })
      .Property("handleRect", [](Slider& s, const Json& v, const Ctx& ctx) { s.set_handleRect(RectAt(v, ctx)); });
  auto scrollbar = ComponentRegistry::Register<Scrollbar>();
  SelectableProperties(scrollbar);
  // The direction numbers are those of SliderDirection, shared with Slider, so a given number
  // means the same direction on both controls.
  scrollbar.Property("handleRect", [](Scrollbar& s, const Json& v, const Ctx& ctx) { s.set_handleRect(RectAt(v, ctx)); })
      .Property("direction", [](Scrollbar& s, const Json& v, const Ctx&) { s.set_direction(Enum<SliderDirection>(v)); })
      .Property("size", [](Scrollbar& s, const Json& v, const Ctx&) { s.set_size(Number(v)); })
      .Property("value", [](Scrollbar& s, const Json& v, const Ctx&) { s.SetValueWithoutNotify(Number(v)); });
  auto input = ComponentRegistry::Register<InputField>();
  SelectableProperties(input);
  input.Property("text", [](InputField& f, const Json& v, const Ctx&) { f.SetTextWithoutNotify(String(v)); })
      .Property("characterLimit", [](InputField& f, const Json& v, const Ctx&) { f.set_characterLimit(Int(v)); })
      .Property("contentType",
                [](InputField& f, const Json& v, const Ctx&) { f.set_contentType(Enum<InputField::ContentType>(v)); })
      .Property("lineType", [](InputField& f, const Json& v, const Ctx&) { f.set_lineType(Enum<InputField::LineType>(v)); })
      .Property("textComponent",
                [](InputField& f, const Json& v, const Ctx& ctx) { f.set_textComponent(ctx.FindComponent<Text>(String(v))); })
      .Property("placeholder", [](InputField& f, const Json& v, const Ctx& ctx) {
        // The placeholder may be any Graphic, while "textComponent" above insists on a Text.
        f.set_placeholder(ctx.FindComponent<Graphic>(String(v)));
      });
  // Content and viewport are named as objects and resolved to their rectangles; the two scrollbars
  // are resolved to Scrollbar components, so an object without one will not do.
  ComponentRegistry::Register<ScrollRect>()
      .Property("content", [](ScrollRect& s, const Json& v, const Ctx& ctx) { s.set_content(RectAt(v, ctx)); })
      .Property("viewport", [](ScrollRect& s, const Json& v, const Ctx& ctx) { s.set_viewport(RectAt(v, ctx)); })
      .Property("horizontal", [](ScrollRect& s, const Json& v, const Ctx&) { s.set_horizontal(Bool(v)); })
      .Property("vertical", [](ScrollRect& s, const Json& v, const Ctx&) { s.set_vertical(Bool(v)); })
      .Property("movementType",
                [](ScrollRect& s, const Json& v, const Ctx&) { s.set_movementType(Enum<ScrollRect::MovementType>(v)); })
      .Property("inertia", [](ScrollRect& s, const Json& v, const Ctx&) { s.set_inertia(Bool(v)); })
      .Property("horizontalScrollbar", [](ScrollRect& s, const Json& v, const Ctx& ctx) {
        s.set_horizontalScrollbar(ctx.FindComponent<Scrollbar>(String(v)));
      })
      .Property("verticalScrollbar", [](ScrollRect& s, const Json& v, const Ctx& ctx) {
        s.set_verticalScrollbar(ctx.FindComponent<Scrollbar>(String(v)));
      });

  // A size of -1, the initial value, means no opinion, while 0 is an opinion and takes part. The
  // initial priority of 1 outranks a layout group's 0 on the same object: preferredWidth 200 here
  // beats a group's 350. With layoutPriority 0 the two tie and the larger, 350, is used; with -1
  // the group wins outright.
  ComponentRegistry::Register<LayoutElement>()
      .Property("ignoreLayout", [](LayoutElement& e, const Json& v, const Ctx&) { e.set_ignoreLayout(Bool(v)); })
      .Property("minWidth", [](LayoutElement& e, const Json& v, const Ctx&) { e.set_minWidth(Number(v)); })
      .Property("minHeight", [](LayoutElement& e, const Json& v, const Ctx&) { e.set_minHeight(Number(v)); })
      .Property("preferredWidth", [](LayoutElement& e, const Json& v, const Ctx&) { e.set_preferredWidth(Number(v)); })
      .Property("preferredHeight", [](LayoutElement& e, const Json& v, const Ctx&) { e.set_preferredHeight(Number(v)); })
      .Property("flexibleWidth", [](LayoutElement& e, const Json& v, const Ctx&) { e.set_flexibleWidth(Number(v)); })
      .Property("flexibleHeight", [](LayoutElement& e, const Json& v, const Ctx&) { e.set_flexibleHeight(Number(v)); })
      .Property("layoutPriority", [](LayoutElement& e, const Json& v, const Ctx&) { e.set_layoutPriority(Int(v)); });
  auto horizontal = ComponentRegistry::Register<HorizontalLayoutGroup>();
  HorizontalOrVerticalProperties(horizontal);
  auto vertical = ComponentRegistry::Register<VerticalLayoutGroup>();
  HorizontalOrVerticalProperties(vertical);
  // "spacing" is a pair here, one number per axis, unlike the single number of the other two
  // groups. "constraintCount" is stored as read, and a value such as 0 or -3 only becomes 1 when
  // the grid uses it.
  ComponentRegistry::Register<GridLayoutGroup>()
      .Property("padding", [](GridLayoutGroup& g, const Json& v, const Ctx&) { g.set_padding(Padding(v)); })
      .Property("childAlignment",
                [](GridLayoutGroup& g, const Json& v, const Ctx&) { g.set_childAlignment(Enum<TextAnchor>(v)); })
      .Property("cellSize", [](GridLayoutGroup& g, const Json& v, const Ctx&) { g.set_cellSize(Vec2(v)); })
      .Property("spacing", [](GridLayoutGroup& g, const Json& v, const Ctx&) { g.set_spacing(Vec2(v)); })
      .Property("startCorner",
                [](GridLayoutGroup& g, const Json& v, const Ctx&) { g.set_startCorner(Enum<GridLayoutGroup::Corner>(v)); })
      .Property("startAxis",
                [](GridLayoutGroup& g, const Json& v, const Ctx&) { g.set_startAxis(Enum<GridLayoutGroup::Axis>(v)); })
      .Property("constraint", [](GridLayoutGroup& g, const Json& v,
                                 const Ctx&) { g.set_constraint(Enum<GridLayoutGroup::Constraint>(v)); })
      .Property("constraintCount", [](GridLayoutGroup& g, const Json& v, const Ctx&) { g.set_constraintCount(Int(v)); });
  // The two axes are independent: horizontalFit 2 with verticalFit left at 0 asks for the
  // preferred width and leaves the height unconstrained.
  ComponentRegistry::Register<ContentSizeFitter>()
      .Property("horizontalFit", [](ContentSizeFitter& f, const Json& v,
                                    const Ctx&) { f.set_horizontalFit(Enum<ContentSizeFitter::FitMode>(v)); })
      .Property("verticalFit", [](ContentSizeFitter& f, const Json& v, const Ctx&) {
        f.set_verticalFit(Enum<ContentSizeFitter::FitMode>(v));
      });
  auto shadow = ComponentRegistry::Register<Shadow>();
  ShadowProperties(shadow);
  auto outline = ComponentRegistry::Register<Outline>();
  ShadowProperties(outline);
}

}  // namespace HalvaneEngine::UI
