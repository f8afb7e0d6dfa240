// The tween shortcuts on the engine UI classes: fades of a colour's alpha or of a value, and the text tween.
//
// They reach their classes by name and their values through the types' member tables, so each lights up as soon
// as the engine UI layer binds its class, with nothing to change here.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "binding/NativeCall.h"
#include "bindings/manual/JsBindingManualVexotanShortExtensions.h"
#include "bindings/manual/JsBindingManualVexotanShortExtensionsParts.h"
#include "host/quickjs/QuickJs.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/system/Exception.h"
#include "platform/system/Type.h"
#include "platform/tween/TweenSystem.h"

namespace Quick {

using HalvaneEngine::Color;
using System::Any;
using System::Ref;
using Tavork::Tweening::ScrambleMode;
using Tavork::Tweening::TweenSystem;
using VexotanShortExtensions::Result;
using Self = JsBindingManualVexotanShortExtensions;

namespace {

// Gives script objects of the engine UI classes methods that animate them. DefineUiShortcuts
// attaches the callbacks to the prototypes of the classes that have a binding; a call then
// converts its arguments, checks `this` with ThisOf, resolves a named property with Property::Of
// and builds a tween whose closures read and write through that entry. Names are resolved before
// the tween exists, so a missing property fails the script call rather than a later step. The
// closures hold their own Ref to the object, and nothing is kept here between calls.
constexpr std::string_view kGraphic = "HalvaneEngine.UI.Graphic";
constexpr std::string_view kImage = "HalvaneEngine.UI.Image";
constexpr std::string_view kCanvasGroup = "HalvaneEngine.CanvasGroup";
constexpr std::string_view kText = "HalvaneEngine.UI.Text";
constexpr std::string_view kScrollRect = "HalvaneEngine.UI.ScrollRect";
// The text effects whose colour the text fade also fades; the circle outline is the program's own component.
constexpr std::array<std::string_view, 3> kEffects = {"HalvaneEngine.UI.Shadow", "HalvaneEngine.UI.Outline",
                                                      "Quick.CircleOutline"};

// An unknown type name gives null, not an exception, which lets DefineUiShortcuts skip that class
// and go on with the rest.
QuickJsBinding* BindingNamed(std::string_view fullName) {
  const System::Type* type = System::Type::Find(fullName);
  return type != nullptr ? QuickJsBinding::GetJsBindingData(type) : nullptr;
}

// The host object behind `this` when it is of the named class.
Ref<System::Object> ThisOf(JSContext* ctx, JSValue thisVal, std::string_view fullName) {
  const System::Type* type = System::Type::Find(fullName);
  System::Object* self = QuickJs::quick_class(ctx, thisVal);
  // Three cases end in the same exception: `this` carries no host object, the class name is
  // unknown, or the object is of an unrelated class. Derived classes pass, because the named type
  // only has to be assignable from the object's own.
  if (self == nullptr || type == nullptr || !type->IsAssignableFrom(self->GetType()))
    throw System::NullReferenceException();
  return Ref<System::Object>(self);
}

// A read-write property of a host object, through the member table of its type or a base.
struct Property {
  // Borrowed from the type's member table. Tweens copy this struct into their closures, so the
  // entry has to outlive them.
  const System::MemberEntry* entry = nullptr;

  static Property Of(const System::Object& object, std::string_view name) {
    // The walk starts at the object's runtime type, so the nearest match wins. Entries that are
    // static, of another kind or lacking a getter or setter are passed over, so a read-only
    // property on a derived type does not hide a read-write one of the same name on its base.
    for (const System::Type* t = object.GetType(); t != nullptr; t = t->BaseType()) {
      for (const System::MemberEntry* m : t->FindMembers(name)) {
        if (m->kind == System::MemberKind::Property && !m->isStatic && m->get && m->set) return Property{m};
      }
    }
    throw System::NotSupportedException("The type " + object.GetType()->FullName() + " has no property " +
                                         std::string(name) + ".");
  }
  Any Get(const Ref<System::Object>& self) const { return entry->get(Any(self)); }
  void Set(const Ref<System::Object>& self, const Any& value) const { entry->set(Any(self), value); }
};

// Accepts the two floating-point kinds and narrows a double. An integer property throws, and it
// does so when the getter runs, since TweenFloat calls this from the tween's getter and not while
// resolving the property.
float AsFloat(const Any& v) {
  if (v.Is<float>()) return v.As<float>();
  if (v.Is<double>()) return static_cast<float>(v.As<double>());
  throw System::InvalidCastException("The property is not a number.");
}

// The alpha of a colour property, as a float tween.
Ref<Tavork::Tweening::TweenerCore<float>> FadeColor(const Ref<System::Object>& self, std::string_view name,
                                                    float endAlpha, float duration) {
  Property color = Property::Of(*self, name);
  auto tween = TweenSystem::To<float>([self, color] { return color.Get(self).As<Color>().a; },
                                      [self, color](float a) {
                                        // The colour is read again at every step and only its
                                        // alpha replaced, so red, green or blue changed by other
                                        // code during the fade survive. With (1, 0.5, 0, 1) stored
                                        // and a step value of 0.4, (1, 0.5, 0, 0.4) is written
                                        // back.
                                        Color c = color.Get(self).As<Color>();
                                        c.a = a;
                                        color.Set(self, Any(c));
                                      },
                                      endAlpha, duration);
  tween->SetTarget(Any(self));
  return tween;
}

Ref<Tavork::Tweening::TweenerCore<float>> TweenFloat(const Ref<System::Object>& self, std::string_view name,
                                                     float endValue, float duration) {
  Property p = Property::Of(*self, name);
  // The setter hands over a float even when the property was read as a double, so the property's
  // own setter has to take that kind.
  auto tween = TweenSystem::To<float>([self, p] { return AsFloat(p.Get(self)); },
                                      [self, p](float v) { p.Set(self, Any(v)); }, endValue, duration);
  tween->SetTarget(Any(self));
  return tween;
}

// The first effect of each kind on the text's scene object (a lookup by kind also finds derived kinds).
std::vector<Ref<System::Object>> EffectsOf(const Ref<System::Object>& text) {
  std::vector<Ref<System::Object>> effects;
  auto* component = dynamic_cast<HalvaneEngine::Component*>(text.get());
  // Without a component or a scene object there is nowhere to look for effects; the empty list
  // makes the text fade alone.
  if (component == nullptr || component->sceneObject() == nullptr) return effects;
  for (std::string_view name : kEffects) {
    const System::Type* type = System::Type::Find(name);
    if (type == nullptr) continue;
    Ref<HalvaneEngine::Component> found = component->sceneObject()->GetComponent(type);
    // The same component can come back for two of the names and be listed twice. FadeEffectsWith
    // then writes the same alpha to it twice in a step, which does not change the result.
    if (HalvaneEngine::IsAlive(found)) effects.push_back(Ref<System::Object>(found.get()));
  }
  return effects;
}

// The effects' colours follow the text's alpha to the end. A separate tween from the text's own fade: it is not
// returned, so killing the text's fade leaves it running.
void FadeEffectsWith(const Ref<System::Object>& text, const std::vector<Ref<System::Object>>& effects,
                     float endAlpha, float duration) {
  Property color = Property::Of(*text, "color");
  std::vector<std::pair<Ref<System::Object>, Property>> targets;
  // Every effect is resolved before the tween is created, so one without a read-write effectColor
  // throws here and no fade starts, the text's own included.
  for (const auto& e : effects) targets.emplace_back(e, Property::Of(*e, "effectColor"));
  // The start value comes from the text, not from the effects. With the text at alpha 1 and a
  // shadow at 0.5, a fade to 0 takes the shadow down from 1; its own 0.5 is overwritten.
  auto effectTween = TweenSystem::To<float>([text, color] { return color.Get(text).As<Color>().a; },
                                            [targets](float a) {
                                              for (const auto& [object, effectColor] : targets) {
                                                Color c = effectColor.Get(object).As<Color>();
                                                c.a = a;
                                                effectColor.Set(object, Any(c));
                                              }
                                            },
                                            endAlpha, duration);
  effectTween->SetTarget(Any(text));
}

// The shortcut that fades the "color" property of `this`, of the named class: the end alpha, the duration.
template <const std::string_view& ClassName>
JSValue FadeOf(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  // ClassName is a reference parameter, so it must name a constant with static storage, such as
  // kGraphic; a string literal cannot be passed. The work is done inside the callback so that
  // exceptions from ThisOf and Property::Of reach NativeCall::Run first.
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    float end = rt.GetValue<float>(call.Raw(0));
    float duration = rt.GetValue<float>(call.Raw(1));
    Ref<System::Object> self = ThisOf(ctx, thisVal, ClassName);
    return Result(rt, FadeColor(self, "color", end, duration).get());
  });
}

// The shortcut that tweens a number property of `this`, of the named class: the end value, the duration.
JSValue FloatPropertyOf(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, std::string_view className,
                        std::string_view property) {
  // The class and property names arrive as views and are used only before this call returns:
  // Property::Of turns the name into an entry, and the tween's closures capture the entry, not the
  // view.
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    float end = rt.GetValue<float>(call.Raw(0));
    float duration = rt.GetValue<float>(call.Raw(1));
    Ref<System::Object> self = ThisOf(ctx, thisVal, className);
    return Result(rt, TweenFloat(self, property, end, duration).get());
  });
}

}  // namespace

JSValue Self::ShortcutExtensions_Graphic_VexoFade(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return FadeOf<kGraphic>(ctx, thisVal, argc, argv);
}

JSValue Self::ShortcutExtensions_Image_VexoFade(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return FadeOf<kImage>(ctx, thisVal, argc, argv);
}

JSValue Self::ShortcutExtensions_CanvasGroup_VexoFade(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return FloatPropertyOf(ctx, thisVal, argc, argv, kCanvasGroup, "alpha");
}

// Fades the text and, beside it, the colours of its shadow and outline effects.
JSValue Self::ShortcutExtensions_Text_VexoFade(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    float end = rt.GetValue<float>(call.Raw(0));
    float duration = rt.GetValue<float>(call.Raw(1));
    Ref<System::Object> self = ThisOf(ctx, thisVal, kText);
    std::vector<Ref<System::Object>> effects = EffectsOf(self);
    if (!effects.empty()) FadeEffectsWith(self, effects, end, duration);
    return Result(rt, FadeColor(self, "color", end, duration).get());
  });
}

JSValue Self::ShortcutExtensions_Text_VexoText(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    // A null end text counts as the empty string, so the tween runs towards no text. The scramble
    // characters below stay optional, and their absence is passed on to ToText.
    std::string end = rt.GetValue<std::optional<std::string>>(call.Raw(0)).value_or("");
    float duration = rt.GetValue<float>(call.Raw(1));
    bool richText = rt.GetValue<bool>(call.Raw(2));
    auto mode = static_cast<ScrambleMode>(rt.GetValue<int32_t>(call.Raw(3)));
    std::optional<std::string> chars = rt.GetValue<std::optional<std::string>>(call.Raw(4));
    Ref<System::Object> self = ThisOf(ctx, thisVal, kText);
    Property text = Property::Of(*self, "text");
    auto tween = TweenSystem::ToText(
        [self, text] {
          // A text property holding no string, such as null, reads as empty, so the tween can
          // start from it.
          Any v = text.Get(self);
          return v.Is<std::string>() ? v.As<std::string>() : std::string();
        },
        [self, text](std::string v) { text.Set(self, Any(std::move(v))); }, std::move(end), duration, richText, mode,
        std::move(chars));
    tween->SetTarget(Any(self));
    return Result(rt, tween.get());
  });
}

JSValue Self::ShortcutExtensions_ScrollRect_VexoHorizontalNormalizedPos(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                                       JSValue* argv) {
  return FloatPropertyOf(ctx, thisVal, argc, argv, kScrollRect, "horizontalNormalizedPosition");
}

JSValue Self::ShortcutExtensions_ScrollRect_VexoVerticalNormalizedPos(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                                     JSValue* argv) {
  return FloatPropertyOf(ctx, thisVal, argc, argv, kScrollRect, "verticalNormalizedPosition");
}

// Installs the shortcuts on the prototypes. Bindings are looked up when this runs, so a class
// bound afterwards gets nothing from this call. The last number of each entry matches the
// arguments its callback reads: Raw(0) and Raw(1) make 2, Raw(0) to Raw(4) make 5.
void VexotanShortExtensions::DefineUiShortcuts(JSContext* ctx) {
  static constexpr QuickFunctionEntry graphic[] = {
      QuickFunction("VexoFade", &Self::ShortcutExtensions_Graphic_VexoFade, 2)};
  static constexpr QuickFunctionEntry image[] = {
      QuickFunction("VexoFade", &Self::ShortcutExtensions_Image_VexoFade, 2)};
  static constexpr QuickFunctionEntry canvasGroup[] = {
      QuickFunction("VexoFade", &Self::ShortcutExtensions_CanvasGroup_VexoFade, 2)};
  static constexpr QuickFunctionEntry text[] = {
      QuickFunction("VexoFade", &Self::ShortcutExtensions_Text_VexoFade, 2),
      QuickFunction("VexoText", &Self::ShortcutExtensions_Text_VexoText, 5),
  };
  static constexpr QuickFunctionEntry scrollRect[] = {
      QuickFunction("VexoHorizontalNormalizedPos", &Self::ShortcutExtensions_ScrollRect_VexoHorizontalNormalizedPos, 2),
      QuickFunction("VexoVerticalNormalizedPos", &Self::ShortcutExtensions_ScrollRect_VexoVerticalNormalizedPos, 2),
  };
  if (QuickJsBinding* b = BindingNamed(kGraphic)) DefineOnPrototype(ctx, b, graphic);
  if (QuickJsBinding* b = BindingNamed(kImage)) DefineOnPrototype(ctx, b, image);
  if (QuickJsBinding* b = BindingNamed(kCanvasGroup)) DefineOnPrototype(ctx, b, canvasGroup);
  if (QuickJsBinding* b = BindingNamed(kText)) DefineOnPrototype(ctx, b, text);
  if (QuickJsBinding* b = BindingNamed(kScrollRect)) DefineOnPrototype(ctx, b, scrollRect);
}

}  // namespace Quick
