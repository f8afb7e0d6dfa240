// Registers the UI helper components, with the properties scene files and templates may set.
#include "display/ui/Registration.h"

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "display/scene/ScreenScale.h"
#include "display/ui/SuperGraphicRaycast.h"
#include "display/ui/SuperList.h"
#include "display/ui/SuperScrollRect.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/system/Exception.h"

namespace Quick::DisplayUI {

namespace {

using HalvaneEngine::ComponentRegistry;
using HalvaneEngine::RectTransform;
using Json = nlohmann::ordered_json;
using Ctx = HalvaneEngine::SceneReadContext;

[[noreturn]] void Bad(const char* what) { throw System::FormatException(std::string(what)); }

bool Bool(const Json& v) {
  if (!v.is_boolean()) Bad("a boolean is expected");
  return v.get<bool>();
}
float Number(const Json& v) {
  if (!v.is_number()) Bad("a number is expected");
  return v.get<float>();
}
int32_t Int(const Json& v) {
  if (!v.is_number_integer()) Bad("an integer is expected");
  return v.get<int32_t>();
}
std::string String(const Json& v) {
  if (!v.is_string()) Bad("a string is expected");
  return v.get<std::string>();
}
RectTransform* RectAt(const Json& v, const Ctx& ctx) {
  auto* rt = dynamic_cast<RectTransform*>(ctx.FindObject(String(v))->transform());
  if (rt == nullptr) Bad("the object has no rectangle transform");
  return rt;
}

// What every scroll rect of ours reads, as the engine's scroll rect does.
template <class T>
void ScrollProperties(ComponentRegistry::Registration<T>& r) {
  using MovementType = HalvaneEngine::UI::ScrollRect::MovementType;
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

void RegisterComponents() {
  using superList::SuperList;
  ComponentRegistry::Register<SuperList>()
      .Property("autoStart", [](SuperList& l, const Json& v, const Ctx&) { l.autoStart = Bool(v); })
      .Property("needSelectedIndex", [](SuperList& l, const Json& v, const Ctx&) { l.needSelectedIndex = Bool(v); })
      .Property("verticalGap", [](SuperList& l, const Json& v, const Ctx&) { l.verticalGap = Number(v); })
      .Property("horizontalGap", [](SuperList& l, const Json& v, const Ctx&) { l.horizontalGap = Number(v); })
      .Property("go", [](SuperList& l, const Json& v, const Ctx& ctx) {
        l.go = System::Ref<HalvaneEngine::SceneObject>(ctx.FindObject(String(v)));
      })
      .Property("isVertical", [](SuperList& l, const Json& v, const Ctx&) { l.isVertical = Bool(v); })
      .Property("isAlphaIn", [](SuperList& l, const Json& v, const Ctx&) { l.isAlphaIn = Bool(v); })
      .Property("isRestrain", [](SuperList& l, const Json& v, const Ctx&) { l.isRestrain = Bool(v); })
      .Property("showEmptyCell", [](SuperList& l, const Json& v, const Ctx&) { l.showEmptyCell = Bool(v); });
  ComponentRegistry::Register<superList::SuperListCell>();

  auto scroll = ComponentRegistry::Register<superList::SuperScrollRect>();
  ScrollProperties(scroll);
  auto page = ComponentRegistry::Register<SuperPageScrollRect>();
  ScrollProperties(page);
  ComponentRegistry::Register<superList::SuperScrollRectScript>();
  using superList::SuperScaleScrollRect;
  ComponentRegistry::Register<SuperScaleScrollRect>()
      .Property("childTransform",
                [](SuperScaleScrollRect& s, const Json& v, const Ctx& ctx) {
                  s.childTransform = System::Ref<RectTransform>(RectAt(v, ctx));
                })
      .Property("minScale", [](SuperScaleScrollRect& s, const Json& v, const Ctx&) { s.minScale = Number(v); })
      .Property("maxScale", [](SuperScaleScrollRect& s, const Json& v, const Ctx&) { s.maxScale = Number(v); });
  ComponentRegistry::Register<screenScale::ScreenScale>();

  ComponentRegistry::Register<superGraphicRaycast::SuperGraphicRaycast>();
  ComponentRegistry::Register<superGraphicRaycast::SuperGraphicRaycastScript>();
}

}  // namespace Quick::DisplayUI
