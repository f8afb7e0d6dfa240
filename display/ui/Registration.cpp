// Registers the UI helper components, with the properties scene files and templates may set.
#include "display/ui/Registration.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/ScreenScale.h"
#include "display/ui/CaptureUI.h"
#include "display/ui/GreyAndReverse.h"
#include "display/ui/ImageIgnoreScale.h"
#include "display/ui/RenderQueue.h"
#include "display/ui/SkewedImage.h"
#include "display/ui/SuperGraphicRaycast.h"
#include "display/ui/SuperList.h"
#include "display/ui/SuperScrollRect.h"
#include "display/ui/UIParticle.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneValues.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"
#include "platform/system/Exception.h"
#include "resources/UIComponents.h"

namespace Quick::DisplayUI {

namespace {

using HalvaneEngine::ComponentRegistry;
using HalvaneEngine::RectTransform;
using Json = nlohmann::ordered_json;
using Ctx = HalvaneEngine::SceneReadContext;
using namespace HalvaneEngine::SceneValues;

// An array of paths, each to an object carrying a T (T = SceneObject: the object itself); null reads as none.
template <class T>
UIComponents::Array<T> Elements(const Json& v, const Ctx& ctx) {
  // An unset list stays distinct from an empty one: null gives no list at all, while [] gives a
  // list without items.
  if (v.is_null()) return std::nullopt;
  // A lone path is not taken as a list of one; it has to be written inside an array.
  if (!v.is_array()) Bad("an array of paths is expected");
  std::vector<System::Ref<T>> items;
  for (const auto& p : v) {
    if (p.is_null()) {
      // A null entry keeps its slot so that later items hold their index: ["a", null, "b"] gives
      // three items with the middle one null.
      items.push_back(nullptr);
    } else if constexpr (std::is_same_v<T, HalvaneEngine::SceneObject>) {
      // The branch is chosen at compile time, so the component lookup below is never instantiated
      // for SceneObject, which is the object itself and not something it carries.
      items.emplace_back(ctx.FindObject(String(p)));
    } else {
      items.emplace_back(ctx.FindComponent<T>(String(p)));
    }
  }
  return items;
}
// Resolves a path to an object and narrows its transform to the UI kind. The content, viewport and
// childTransform properties all come through here, so an object with a plain transform is reported
// while the file is being read, with a message about the cause.
RectTransform* RectAt(const Json& v, const Ctx& ctx) {
  auto* rt = dynamic_cast<RectTransform*>(ctx.FindObject(String(v))->transform());
  if (rt == nullptr) Bad("the object has no rectangle transform");
  return rt;
}

// What every scroll rect of ours reads, as the engine's scroll rect does.
template <class T>
void ScrollProperties(ComponentRegistry::Registration<T>& r) {
  using MovementType = HalvaneEngine::UI::ScrollRect::MovementType;
  // The readers are typed on T, so one set of names serves both scroll rect classes registered
  // below, and r is a reference so that the properties land on the caller's registration.
  // movementType arrives as an integer and is cast straight to the enum, so the numbers in scene
  // files depend on the enumerators' values. isRestrain is written as a field of T, which means T
  // must declare it; the others go through setters.
  r.Property("content", [](T& s, const Json& v, const Ctx& ctx) { s.set_content(RectAt(v, ctx)); })
      .Property("viewport", [](T& s, const Json& v, const Ctx& ctx) { s.set_viewport(RectAt(v, ctx)); })
      .Property("horizontal", [](T& s, const Json& v, const Ctx&) { s.set_horizontal(Bool(v)); })
      .Property("vertical", [](T& s, const Json& v, const Ctx&) { s.set_vertical(Bool(v)); })
      .Property("movementType",
                [](T& s, const Json& v, const Ctx&) { s.set_movementType(static_cast<MovementType>(Int(v))); })
      .Property("inertia", [](T& s, const Json& v, const Ctx&) { s.set_inertia(Bool(v)); })
      .Property("isRestrain", [](T& s, const Json& v, const Ctx&) { s.isRestrain = Bool(v); });
}

}  // namespace

// Each Register call names a component type, and the Property calls chained to it pair a name with
// a small function that converts the JSON value and stores it. The names are what scene files and
// templates write, so renaming one here breaks the files that use it, while renaming the C++
// member alone does not. A type without a Property call still gets registered, but adds no
// settings of its own here.
void RegisterComponents() {
  using superList::SuperList;
  ComponentRegistry::Register<SuperList>()
      .Property("autoStart", [](SuperList& l, const Json& v, const Ctx&) { l.autoStart = Bool(v); })
      .Property("needSelectedIndex", [](SuperList& l, const Json& v, const Ctx&) { l.needSelectedIndex = Bool(v); })
      .Property("verticalGap", [](SuperList& l, const Json& v, const Ctx&) { l.verticalGap = Number(v); })
      .Property("horizontalGap", [](SuperList& l, const Json& v, const Ctx&) { l.horizontalGap = Number(v); })
      .Property("go", [](SuperList& l, const Json& v, const Ctx& ctx) {
        // The value is a path and not the object's data: it is resolved through the reading
        // context, and the list then holds a reference to the object found.
        l.go = System::Ref<HalvaneEngine::SceneObject>(ctx.FindObject(String(v)));
      })
      .Property("isVertical", [](SuperList& l, const Json& v, const Ctx&) { l.isVertical = Bool(v); })
      .Property("isAlphaIn", [](SuperList& l, const Json& v, const Ctx&) { l.isAlphaIn = Bool(v); })
      .Property("isRestrain", [](SuperList& l, const Json& v, const Ctx&) { l.isRestrain = Bool(v); })
      .Property("showEmptyCell", [](SuperList& l, const Json& v, const Ctx&) { l.showEmptyCell = Bool(v); });
  ComponentRegistry::Register<superList::SuperListCell>();

  // Kept in a variable, unlike the chained registrations, because ScrollProperties needs the
  // registration object to add the shared properties to it. The page variant below works the same
  // way.
  auto scroll = ComponentRegistry::Register<superList::SuperScrollRect>();
  ScrollProperties(scroll);
  auto page = ComponentRegistry::Register<SuperPageScrollRect>();
  ScrollProperties(page);
  ComponentRegistry::Register<superList::SuperScrollRectScript>();
  using superList::SuperScaleScrollRect;
  // This one does not go through ScrollProperties, so "content", "viewport" and the other shared
  // names are not added for it here; it gets just the rectangle to scale and the two scale limits.
  ComponentRegistry::Register<SuperScaleScrollRect>()
      .Property("childTransform",
                [](SuperScaleScrollRect& s, const Json& v, const Ctx& ctx) {
                  // RectAt returns a raw pointer, which is wrapped here because the component
                  // keeps a counted reference to the rectangle.
                  s.childTransform = System::Ref<RectTransform>(RectAt(v, ctx));
                })
      .Property("minScale", [](SuperScaleScrollRect& s, const Json& v, const Ctx&) { s.minScale = Number(v); })
      .Property("maxScale", [](SuperScaleScrollRect& s, const Json& v, const Ctx&) { s.maxScale = Number(v); });
  ComponentRegistry::Register<screenScale::ScreenScale>();

  ComponentRegistry::Register<superGraphicRaycast::SuperGraphicRaycast>();
  ComponentRegistry::Register<superGraphicRaycast::SuperGraphicRaycastScript>();

  // The template lists scripts read; they belong to the UI glue, which has no registration of its own yet.
  using namespace HalvaneEngine::UI;
  // Every list goes through Elements with its own component type, so a path under "buttons" has to
  // lead to an object carrying a Button, and the order in the file becomes the order in the list.
  // Leaving a list out and giving it as null are not the same step: null assigns an empty
  // optional, an omitted name never calls the reader.
  ComponentRegistry::Register<UIComponents>()
      .Property("buttons", [](UIComponents& u, const Json& v, const Ctx& ctx) { u.buttons = Elements<Button>(v, ctx); })
      .Property("texts", [](UIComponents& u, const Json& v, const Ctx& ctx) { u.texts = Elements<Text>(v, ctx); })
      .Property("images", [](UIComponents& u, const Json& v, const Ctx& ctx) { u.images = Elements<Image>(v, ctx); })
      .Property("toggles", [](UIComponents& u, const Json& v, const Ctx& ctx) { u.toggles = Elements<Toggle>(v, ctx); })
      .Property("sliders", [](UIComponents& u, const Json& v, const Ctx& ctx) { u.sliders = Elements<Slider>(v, ctx); })
      .Property("inputs",
                [](UIComponents& u, const Json& v, const Ctx& ctx) { u.inputs = Elements<InputField>(v, ctx); })
      .Property("scrollRects",
                [](UIComponents& u, const Json& v, const Ctx& ctx) { u.scrollRects = Elements<ScrollRect>(v, ctx); })
      .Property("objs", [](UIComponents& u, const Json& v, const Ctx& ctx) {
        // With SceneObject as the type, the paths give the objects themselves, whatever components
        // they carry.
        u.objs = Elements<HalvaneEngine::SceneObject>(v, ctx);
      });

  // externMat has no property here, so unless code sets it before Awake, the component builds its
  // own material from the shader that isMask2 selects. Awake is the only reader of isMask2, so it
  // must be set by then; the two colours are read on each SetGrey call.
  ComponentRegistry::Register<GreyAndReverse>()
      .Property("greyShadowColor", [](GreyAndReverse& g, const Json& v, const Ctx&) { g.greyShadowColor = Colour(v); })
      .Property("greyTextColor", [](GreyAndReverse& g, const Json& v, const Ctx&) { g.greyTextColor = Colour(v); })
      .Property("isMask2", [](GreyAndReverse& g, const Json& v, const Ctx&) { g.isMask2 = Bool(v); });
  // The texture width is used once, when Awake creates the texture, so a later change does not
  // resize it. useBlur must also be set by then, because Awake decides whether a blur component
  // exists at all. renderMasks is read on each Capture and can change between captures.
  ComponentRegistry::Register<CaptureUI>()
      .Property("useBlur", [](CaptureUI& c, const Json& v, const Ctx&) { c.useBlur = Bool(v); })
      .Property("renderTextureWidth", [](CaptureUI& c, const Json& v, const Ctx&) { c.renderTextureWidth = Int(v); })
      .Property("renderMasks", [](CaptureUI& c, const Json& v, const Ctx&) { c.renderMasks = Int(v); });
  // CaptureUI adds this component to its camera itself when useBlur is set, so a scene file need
  // not list one for that purpose.
  ComponentRegistry::Register<Blur>();
  using UIExtensions::SkewedImage;
  // All three values go through setters and not straight into fields, so whatever the image does
  // on such a change also happens while a scene is read.
  ComponentRegistry::Register<SkewedImage>()
      .Property("color", [](SkewedImage& i, const Json& v, const Ctx&) { i.set_color(Colour(v)); })
      .Property("raycastTarget", [](SkewedImage& i, const Json& v, const Ctx&) { i.set_raycastTarget(Bool(v)); })
      .Property("SkewVector", [](SkewedImage& i, const Json& v, const Ctx&) { i.set_SkewVector(Vec2(v)); });
  // Needs no settings, since Start finds the image on the same object and the canvas above it.
  ComponentRegistry::Register<ImageIgnoreScale>();
  // Both values are plain field writes: reading them stores the number and the flag, and nothing
  // is applied at this point.
  ComponentRegistry::Register<shader::UIRenderQueue>()
      .Property("renderQueue", [](shader::UIRenderQueue& q, const Json& v, const Ctx&) { q.renderQueue = Int(v); })
      .Property("isIndependent",
                [](shader::UIRenderQueue& q, const Json& v, const Ctx&) { q.isIndependent = Bool(v); });
  ComponentRegistry::Register<UIParticle>();
  ComponentRegistry::Register<UIParticleFix>();
  ComponentRegistry::Register<UIParticleContainerFix>();
  ComponentRegistry::Register<ParticleFix>();
  ComponentRegistry::Register<ST::UIParticleScale>();
  // The mesh counterpart reads the queue number alone; the "isIndependent" flag is registered only
  // for the UI version above.
  ComponentRegistry::Register<shader::MeshRenderQueue>().Property(
      "renderQueue", [](shader::MeshRenderQueue& q, const Json& v, const Ctx&) { q.renderQueue = Int(v); });
}

}  // namespace Quick::DisplayUI
