// JsBindingManualVexotanShortExtensions: shortcuts on transforms and UI classes, To, and sequence and tween functions.
//
// The UI groups reach their classes by name and their values through the types' member tables, so each lights up
// as soon as the engine UI layer binds its class, with nothing to change here.
#include "bindings/manual/JsBindingManualVexotanShortExtensions.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/JsEngine.h"
#include "host/runtime/Marshal.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Exception.h"
#include "platform/system/Type.h"
#include "platform/tween/ShortcutExtensions.h"
#include "platform/tween/TweenSystem.h"

namespace Quick {

using HalvaneEngine::Color;
using HalvaneEngine::RectTransform;
using HalvaneEngine::Transform;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using System::Any;
using System::Ref;
using Tavork::Tweening::Ease;
using Tavork::Tweening::LoopType;
using Tavork::Tweening::RotateMode;
using Tavork::Tweening::ScrambleMode;
using Tavork::Tweening::Sequence;
using Tavork::Tweening::ShortcutExtensions;
using Tavork::Tweening::Tween;
using Tavork::Tweening::TweenSystem;
using Self = JsBindingManualVexotanShortExtensions;

namespace {

JSValue Result(ScriptRuntime& rt, Tween* tween) { return rt.NewJsValue<Ref<Tween>>(Ref<Tween>(tween)); }

// A script function as a tween callback; none for null or undefined.
Tavork::Tweening::TweenCallback CallbackOf(ScriptRuntime& rt, JSValue v) {
  Ref<JsFunction> f = rt.GetValue<Ref<JsFunction>>(v);
  if (!f) return nullptr;
  return [f] { f->Call(); };
}

// ---- The UI classes, reached by name ------------------------------------------------------------------------

constexpr std::string_view kGraphic = "HalvaneEngine.UI.Graphic";
constexpr std::string_view kImage = "HalvaneEngine.UI.Image";
constexpr std::string_view kCanvasGroup = "HalvaneEngine.CanvasGroup";
constexpr std::string_view kText = "HalvaneEngine.UI.Text";
constexpr std::string_view kScrollRect = "HalvaneEngine.UI.ScrollRect";
// The text effects whose colour the text fade also fades; the circle outline is the program's own component.
constexpr std::array<std::string_view, 3> kEffects = {"HalvaneEngine.UI.Shadow", "HalvaneEngine.UI.Outline",
                                                      "Quick.CircleOutline"};

QuickJsBinding* BindingNamed(std::string_view fullName) {
  const System::Type* type = System::Type::Find(fullName);
  return type != nullptr ? QuickJsBinding::GetJsBindingData(type) : nullptr;
}

// The host object behind `this` when it is of the named class.
Ref<System::Object> ThisOf(JSContext* ctx, JSValue thisVal, std::string_view fullName) {
  const System::Type* type = System::Type::Find(fullName);
  System::Object* self = QuickJs::quick_class(ctx, thisVal);
  if (self == nullptr || type == nullptr || !type->IsAssignableFrom(self->GetType()))
    throw System::NullReferenceException();
  return Ref<System::Object>(self);
}

// A read-write property of a host object, through the member table of its type or a base.
struct Property {
  const System::MemberEntry* entry = nullptr;

  static Property Of(const System::Object& object, std::string_view name) {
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
  auto tween = TweenSystem::To<float>([self, p] { return AsFloat(p.Get(self)); },
                                      [self, p](float v) { p.Set(self, Any(v)); }, endValue, duration);
  tween->SetTarget(Any(self));
  return tween;
}

// A shortcut whose script arguments are, left to right, the host parameters after its target.
template <class Target, auto Fn, class... A>
struct Shortcut {
  static JSValue Call(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
    return NativeCall::Run(ctx, thisVal, argc, argv,
                           [](NativeCall& call) { return Invoke(call, std::index_sequence_for<A...>{}); });
  }
  template <size_t... I>
  static JSValue Invoke(NativeCall& call, std::index_sequence<I...>) {
    ScriptRuntime& rt = call.runtime();
    // A braced list converts its elements in order.
    std::tuple<A...> args{rt.GetValue<A>(call.Raw(static_cast<int32_t>(I)))...};
    Target* target = &call.Self<Target>();
    return std::apply([&](auto&... a) { return Result(rt, Fn(target, a...).get()); }, args);
  }
};

void Define(JSContext* ctx, QuickJsBinding* binding, const char* name, QuickJsFunction f, int32_t length) {
  const QuickFunctionEntry entry[] = {QuickFunction(name, f, length)};
  NativeCall::Define(ctx, binding->prototype(), entry);
}

}  // namespace

// ---- Group 1: Transform -------------------------------------------------------------------------------------

JSValue Self::ShortcutExtensions_Transform_VexoLocalJump(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                         JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    Vector3 end = rt.GetValue<Vector3>(call.Raw(0));
    float power = rt.GetValue<float>(call.Raw(1));
    int32_t jumps = rt.GetValue<int32_t>(call.Raw(2));
    float duration = rt.GetValue<float>(call.Raw(3));
    bool snapping = rt.GetValue<bool>(call.Raw(4));
    return Result(rt, ShortcutExtensions::VexoLocalJump(&call.Self<Transform>(), end, power, jumps, duration,
                                                        snapping)
                          .get());
  });
}

JSValue Self::ShortcutExtensions_Transform_VexoRotate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    Vector3 end = rt.GetValue<Vector3>(call.Raw(0));
    float duration = rt.GetValue<float>(call.Raw(1));
    auto mode = static_cast<RotateMode>(rt.GetValue<int32_t>(call.Raw(2)));
    return Result(rt, ShortcutExtensions::VexoRotate(&call.Self<Transform>(), end, duration, mode).get());
  });
}

JSValue Self::ShortcutExtensions_Transform_VexoKill(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    bool complete = rt.GetValue<bool>(call.Raw(0));
    return rt.NewJsValue<int32_t>(ShortcutExtensions::VexoKill(&call.Self<Transform>(), complete));
  });
}

// ---- Group 2: RectTransform ---------------------------------------------------------------------------------

// ---- Groups 3 to 7: the engine UI classes -------------------------------------------------------------------

namespace {

JSValue FadeOf(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, std::string_view className) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    float end = rt.GetValue<float>(call.Raw(0));
    float duration = rt.GetValue<float>(call.Raw(1));
    Ref<System::Object> self = ThisOf(ctx, thisVal, className);
    return Result(rt, FadeColor(self, "color", end, duration).get());
  });
}

JSValue ScrollOf(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv, std::string_view property) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    float end = rt.GetValue<float>(call.Raw(0));
    float duration = rt.GetValue<float>(call.Raw(1));
    Ref<System::Object> self = ThisOf(ctx, thisVal, kScrollRect);
    return Result(rt, TweenFloat(self, property, end, duration).get());
  });
}

}  // namespace

JSValue Self::ShortcutExtensions_Graphic_VexoFade(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return FadeOf(ctx, thisVal, argc, argv, kGraphic);
}

JSValue Self::ShortcutExtensions_Image_VexoFade(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return FadeOf(ctx, thisVal, argc, argv, kImage);
}

JSValue Self::ShortcutExtensions_CanvasGroup_VexoFade(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    float end = rt.GetValue<float>(call.Raw(0));
    float duration = rt.GetValue<float>(call.Raw(1));
    Ref<System::Object> self = ThisOf(ctx, thisVal, kCanvasGroup);
    return Result(rt, TweenFloat(self, "alpha", end, duration).get());
  });
}

JSValue Self::ShortcutExtensions_Text_VexoFade(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    float end = rt.GetValue<float>(call.Raw(0));
    float duration = rt.GetValue<float>(call.Raw(1));
    Ref<System::Object> self = ThisOf(ctx, thisVal, kText);
    // The first effect of each kind on the text's scene object (a lookup by kind also finds derived kinds).
    std::vector<Ref<System::Object>> effects;
    auto* component = dynamic_cast<HalvaneEngine::Component*>(self.get());
    if (component != nullptr && component->sceneObject() != nullptr) {
      for (std::string_view name : kEffects) {
        const System::Type* type = System::Type::Find(name);
        if (type == nullptr) continue;
        Ref<HalvaneEngine::Component> found = component->sceneObject()->GetComponent(type);
        if (HalvaneEngine::IsAlive(found)) effects.push_back(Ref<System::Object>(found.get()));
      }
    }
    if (!effects.empty()) {
      // A separate tween from the text's alpha: it is not returned, so killing the text's fade leaves it running.
      Property color = Property::Of(*self, "color");
      std::vector<std::pair<Ref<System::Object>, Property>> targets;
      for (auto& e : effects) targets.emplace_back(e, Property::Of(*e, "effectColor"));
      auto effectTween = TweenSystem::To<float>([self, color] { return color.Get(self).As<Color>().a; },
                                                [targets](float a) {
                                                  for (const auto& [object, effectColor] : targets) {
                                                    Color c = effectColor.Get(object).As<Color>();
                                                    c.a = a;
                                                    effectColor.Set(object, Any(c));
                                                  }
                                                },
                                                end, duration);
      effectTween->SetTarget(Any(self));
    }
    return Result(rt, FadeColor(self, "color", end, duration).get());
  });
}

JSValue Self::ShortcutExtensions_Text_VexoText(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    std::string end = rt.GetValue<std::optional<std::string>>(call.Raw(0)).value_or("");
    float duration = rt.GetValue<float>(call.Raw(1));
    bool richText = rt.GetValue<bool>(call.Raw(2));
    auto mode = static_cast<ScrambleMode>(rt.GetValue<int32_t>(call.Raw(3)));
    std::optional<std::string> chars = rt.GetValue<std::optional<std::string>>(call.Raw(4));
    Ref<System::Object> self = ThisOf(ctx, thisVal, kText);
    Property text = Property::Of(*self, "text");
    auto tween = TweenSystem::ToText(
        [self, text] {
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
  return ScrollOf(ctx, thisVal, argc, argv, "horizontalNormalizedPosition");
}

JSValue Self::ShortcutExtensions_ScrollRect_VexoVerticalNormalizedPos(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                                     JSValue* argv) {
  return ScrollOf(ctx, thisVal, argc, argv, "verticalNormalizedPosition");
}

// ---- Group 8: TweenSystem.To --------------------------------------------------------------------------------

JSValue Self::JsTweenSystemTo(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    Ref<JsFunction> getter = rt.GetValue<Ref<JsFunction>>(call.Raw(0));
    Ref<JsFunction> setter = rt.GetValue<Ref<JsFunction>>(call.Raw(1));
    double end = rt.GetValue<double>(call.Raw(2));
    float duration = rt.GetValue<float>(call.Raw(3));
    // Without both functions the tween would call a missing one on every update.
    if (!getter) throw System::ArgumentNullException("TweenSystem.To needs a getter function.", "getter");
    if (!setter) throw System::ArgumentNullException("TweenSystem.To needs a setter function.", "setter");
    auto tween = TweenSystem::To<double>([getter] { return getter->CallFunc<double>(); },
                                         [setter](double v) { setter->Call(v); }, end, duration);
    return Result(rt, tween.get());
  });
}

// ---- Group 9: Sequence --------------------------------------------------------------------------------------

JSValue Self::JsSequenceInsert(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    float at = rt.GetValue<float>(call.Raw(0));
    Ref<Tween> tween = rt.GetValue<Ref<Tween>>(call.Raw(1));
    return Result(rt, call.Self<Sequence>().Insert(at, tween));
  });
}

JSValue Self::JsSequenceInsertCallback(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    float at = rt.GetValue<float>(call.Raw(0));
    auto callback = CallbackOf(rt, call.Raw(1));
    // A callback for a missing function calls nothing: it still holds its place.
    if (!callback) callback = [] {};
    return Result(rt, call.Self<Sequence>().InsertCallback(at, std::move(callback)));
  });
}

JSValue Self::JsSequenceAppendInterval(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    float interval = rt.GetValue<float>(call.Raw(0));
    return Result(rt, call.Self<Sequence>().AppendInterval(interval));
  });
}

JSValue Self::JsSequenceAppend(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    Ref<Tween> tween = rt.GetValue<Ref<Tween>>(call.Raw(0));
    return Result(rt, call.Self<Sequence>().Append(tween));
  });
}

JSValue Self::JsSequenceJoin(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    Ref<Tween> tween = rt.GetValue<Ref<Tween>>(call.Raw(0));
    return Result(rt, call.Self<Sequence>().Join(tween));
  });
}

JSValue Self::JsSequenceAppendCallback(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    auto callback = CallbackOf(rt, call.Raw(0));
    if (!callback) callback = [] {};
    return Result(rt, call.Self<Sequence>().AppendCallback(std::move(callback)));
  });
}

JSValue Self::JsSequenceSetId(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    Any id = rt.GetValue<Any>(call.Raw(0));
    return Result(rt, call.Self<Sequence>().SetId(id));
  });
}

// ---- Group 10: Tween ----------------------------------------------------------------------------------------

JSValue Self::JsTweenSetEase(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    auto ease = static_cast<Ease>(rt.GetValue<int32_t>(call.Raw(0)));
    return Result(rt, call.Self<Tween>().SetEase(ease));
  });
}

JSValue Self::JsTweenSetLoops(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    int32_t loops = rt.GetValue<int32_t>(call.Raw(0));
    auto loopType = static_cast<LoopType>(rt.GetValue<int32_t>(call.Raw(1)));
    return Result(rt, call.Self<Tween>().SetLoops(loops, loopType));
  });
}

JSValue Self::JsTweenSetDelay(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    float delay = rt.GetValue<float>(call.Raw(0));
    return Result(rt, call.Self<Tween>().SetDelay(delay));
  });
}

JSValue Self::JsTweenSetAutoKill(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    return Result(rt, call.Self<Tween>().SetAutoKill(true));
  });
}

JSValue Self::JsTweenOnUpdate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    auto callback = CallbackOf(rt, call.Raw(0));
    return Result(rt, call.Self<Tween>().OnUpdate(std::move(callback)));
  });
}

JSValue Self::JsTweenOnComplete(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    auto callback = CallbackOf(rt, call.Raw(0));
    return Result(rt, call.Self<Tween>().OnComplete(std::move(callback)));
  });
}

JSValue Self::JsTweenKill(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [&](NativeCall& call) {
    ScriptRuntime& rt = call.runtime();
    bool complete = rt.GetValue<bool>(call.Raw(0));
    call.Self<Tween>().Kill(complete);
    return JSValue::Undefined;
  });
}

// ---- Export -------------------------------------------------------------------------------------------------

void Self::Export(JSContext* ctx) {
  // Tweens hold script functions: they go before the runtimes do.
  JsEngine::AddTeardownHook([] { TweenSystem::Clear(true); });

  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<Transform>()) {
    Define(ctx, b, "VexoScale", &Shortcut<Transform, &ShortcutExtensions::VexoScale, Vector3, float>::Call, 2);
    Define(ctx, b, "VexoMove", &Shortcut<Transform, &ShortcutExtensions::VexoMove, Vector3, float, bool>::Call, 3);
    Define(ctx, b, "VexoLocalMove", &Shortcut<Transform, &ShortcutExtensions::VexoLocalMove, Vector3, float, bool>::Call, 3);
    Define(ctx, b, "VexoLocalJump", &ShortcutExtensions_Transform_VexoLocalJump, 5);
    Define(ctx, b, "VexoRotate", &ShortcutExtensions_Transform_VexoRotate, 3);
    Define(ctx, b, "VexoLocalMoveY", &Shortcut<Transform, &ShortcutExtensions::VexoLocalMoveY, float, float, bool>::Call, 3);
    Define(ctx, b, "VexoLocalMoveX", &Shortcut<Transform, &ShortcutExtensions::VexoLocalMoveX, float, float, bool>::Call, 3);
    Define(ctx, b, "VexoKill", &ShortcutExtensions_Transform_VexoKill, 1);
  }
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<RectTransform>()) {
    Define(ctx, b, "VexoAnchorPosX", &Shortcut<RectTransform, &ShortcutExtensions::VexoAnchorPosX, float, float, bool>::Call, 3);
    Define(ctx, b, "VexoAnchorPosY", &Shortcut<RectTransform, &ShortcutExtensions::VexoAnchorPosY, float, float, bool>::Call, 3);
    Define(ctx, b, "VexoAnchorPos", &Shortcut<RectTransform, &ShortcutExtensions::VexoAnchorPos, Vector2, float, bool>::Call, 3);
    Define(ctx, b, "VexoSizeDelta", &Shortcut<RectTransform, &ShortcutExtensions::VexoSizeDelta, Vector2, float, bool>::Call, 3);
  }
  if (QuickJsBinding* b = BindingNamed(kGraphic)) Define(ctx, b, "VexoFade", &ShortcutExtensions_Graphic_VexoFade, 2);
  if (QuickJsBinding* b = BindingNamed(kImage)) Define(ctx, b, "VexoFade", &ShortcutExtensions_Image_VexoFade, 2);
  if (QuickJsBinding* b = BindingNamed(kCanvasGroup))
    Define(ctx, b, "VexoFade", &ShortcutExtensions_CanvasGroup_VexoFade, 2);
  if (QuickJsBinding* b = BindingNamed(kText)) {
    Define(ctx, b, "VexoFade", &ShortcutExtensions_Text_VexoFade, 2);
    Define(ctx, b, "VexoText", &ShortcutExtensions_Text_VexoText, 5);
  }
  if (QuickJsBinding* b = BindingNamed(kScrollRect)) {
    Define(ctx, b, "VexoHorizontalNormalizedPos", &ShortcutExtensions_ScrollRect_VexoHorizontalNormalizedPos, 2);
    Define(ctx, b, "VexoVerticalNormalizedPos", &ShortcutExtensions_ScrollRect_VexoVerticalNormalizedPos, 2);
  }
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<TweenSystem>())
    NativeCall::Define(ctx, b->ctorValue(), std::array{QuickFunction("To", &JsTweenSystemTo, 4)});
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<Sequence>()) {
    Define(ctx, b, "Insert", &JsSequenceInsert, 2);
    Define(ctx, b, "InsertCallback", &JsSequenceInsertCallback, 2);
    Define(ctx, b, "AppendInterval", &JsSequenceAppendInterval, 1);
    Define(ctx, b, "Append", &JsSequenceAppend, 1);
    Define(ctx, b, "Join", &JsSequenceJoin, 1);
    Define(ctx, b, "AppendCallback", &JsSequenceAppendCallback, 1);
    Define(ctx, b, "SetId", &JsSequenceSetId, 1);
  }
  if (QuickJsBinding* b = QuickJsBinding::GetJsBindingData<Tween>()) {
    Define(ctx, b, "SetEase", &JsTweenSetEase, 1);
    Define(ctx, b, "SetLoops", &JsTweenSetLoops, 2);
    Define(ctx, b, "SetDelay", &JsTweenSetDelay, 1);
    Define(ctx, b, "SetAutoKill", &JsTweenSetAutoKill, 0);
    Define(ctx, b, "OnUpdate", &JsTweenOnUpdate, 1);
    Define(ctx, b, "OnComplete", &JsTweenOnComplete, 1);
    Define(ctx, b, "Kill", &JsTweenKill, 1);
  }
}

}  // namespace Quick
