// Lumerel.WidgetTween: the tween facade, its static members only.
#include "bindings/JsBindingClass.h"

#include <cstdint>
#include <optional>
#include <type_traits>

#include "binding/ClassBuilder.h"
#include "marshal/HostData.h"
#include "marshal/HostObjects.h"
#include "marshal/Marshal.h"
#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"
#include "platform/uikit/WidgetTween.h"

namespace Quick {

using HalvaneEngine::Color;
using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using HalvaneEngine::Vector4;
using Lumerel::TweenPropType;
using Lumerel::WidgetTween;
using Lumerel::WidgetTweener;
using System::Any;
using System::Ref;

namespace {

// A start or end value of the Vector2 form of `to`, tested and reflected as a Vector2. Every host-backed object
// passes a struct test, so vectors and colours of every size reach this form: they give their first two
// components (x and y, r and g) instead of failing the exact-type rule of struct arguments. Every other value
// converts as a Vector2 argument does, with its errors.
struct TweenVector2 {
  using DruneSelf = TweenVector2;
  static const System::Type* StaticType() { return System::TypeOf<Vector2>(); }
  Vector2 value;
};

// The first two components of the vector or colour a record holds a copy of, else none.
std::optional<Vector2> LeadingPairOf(const HostData& record) {
  if (const auto* v = record.StructPtr<Vector2>()) return *v;
  if (const auto* v = record.StructPtr<Vector3>()) return Vector2(v->x, v->y);
  if (const auto* v = record.StructPtr<Vector4>()) return Vector2(v->x, v->y);
  if (const auto* c = record.StructPtr<Color>()) return Vector2(c->r, c->g);
  return std::nullopt;
}

Vector2 ReadTweenVector2(ScriptRuntime& rt, JSValue v) {
  if (v.IsObject()) {
    int32_t classId = 0;
    if (const HostData* record = HostObjects::ReadRecord(rt.nativeContext(), v, classId)) {
      if (std::optional<Vector2> pair = LeadingPairOf(*record)) return *pair;
    }
  }
  return Marshal<Vector2>::FromJs(rt, v);
}

}  // namespace

namespace BindingKit {

template <class P>
struct ArgCast<P, std::enable_if_t<std::is_same_v<Bare<P>, TweenVector2>>> {
  using Stored = TweenVector2;
  static Stored Get(ScriptRuntime& rt, JSValue v) { return Stored{ReadTweenVector2(rt, v)}; }
  static Stored& Pass(Stored& s) { return s; }
};

// Reflective calls keep the exact-type rule: none or a Vector2.
template <class P>
struct AnyCast<P, std::enable_if_t<std::is_same_v<Bare<P>, TweenVector2>>> {
  using Stored = TweenVector2;
  static Stored Get(const System::Any& a) { return Stored{AnyCast<Vector2>::Get(a)}; }
  static Stored& Pass(Stored& s) { return s; }
};

}  // namespace BindingKit

DRUNE_JS_BINDING(Lumerel_WidgetTweenJsBinding, WidgetTween);

void Lumerel_WidgetTweenJsBinding::Export() {
  using T = WidgetTween;
  ClassBuilder<WidgetTween> c(*this, "Lumerel");
  c.constructors<Ctor<>>();
  c.static_property("catchCallbackExceptions", &T::catchCallbackExceptions);
  // The Vector2 form comes before the others and takes every vector and colour, so they are never chosen; they
  // stay for reflection.
  c.static_method("to", overload<Ref<WidgetTweener> (*)(float, float, float)>(&T::To),
                  [](TweenVector2 start, TweenVector2 end, float duration) {
                    return T::To(start.value, end.value, duration);
                  },
                  overload<Ref<WidgetTweener> (*)(Vector3, Vector3, float)>(&T::To),
                  overload<Ref<WidgetTweener> (*)(Vector4, Vector4, float)>(&T::To),
                  overload<Ref<WidgetTweener> (*)(Color, Color, float)>(&T::To));
  c.static_method("toDouble", &T::ToDouble);
  c.static_method("delayedCall", &T::DelayedCall);
  c.static_method("shake", &T::Shake);
  c.static_method("isTweening", overload<bool (*)(const Any&)>(&T::IsTweening),
                  overload<bool (*)(const Any&, TweenPropType)>(&T::IsTweening));
  c.static_method("kill", overload<void (*)(const Any&)>(&T::Kill), overload<void (*)(const Any&, bool)>(&T::Kill),
                  overload<void (*)(const Any&, TweenPropType, bool)>(&T::Kill));
  c.static_method("getTween", overload<WidgetTweener* (*)(const Any&)>(&T::GetTween),
                  overload<WidgetTweener* (*)(const Any&, TweenPropType)>(&T::GetTween));
  c.static_method("clean", &T::Clean);
}

}  // namespace Quick
