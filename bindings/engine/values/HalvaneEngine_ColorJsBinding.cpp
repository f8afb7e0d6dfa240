// HalvaneEngine.Color: the named colours, blending, HSV conversion, colour-space forms and channels.
#include "bindings/JsBindingClass.h"

#include <string>

#include "binding/ClassBuilder.h"
#include "platform/engine/Color.h"
#include "platform/system/Any.h"

namespace Quick {

using HalvaneEngine::Color;

// Exposes Color to scripts as a value with float channels: its constructors, named colours,
// blending, conversions and text. Most entries bind directly to Color, and those with several C++
// forms pick each signature explicitly.
DRUNE_JS_BINDING(HalvaneEngine_ColorJsBinding, Color);

void HalvaneEngine_ColorJsBinding::Export() {
  ClassBuilder<Color> c(*this, "HalvaneEngine");
  // Two forms told apart by their count: three floats leave alpha to the C++ constructor, four set
  // it.
  c.constructors<Ctor<float, float, float>, Ctor<float, float, float, float>>();
  c.static_property("red", &Color::red);
  c.static_property("green", &Color::green);
  c.static_property("blue", &Color::blue);
  c.static_property("white", &Color::white);
  c.static_property("black", &Color::black);
  c.static_property("yellow", &Color::yellow);
  c.static_property("cyan", &Color::cyan);
  c.static_property("magenta", &Color::magenta);
  // Both spellings are registered as names of their own, so scripts may use either.
  c.static_property("gray", &Color::gray);
  c.static_property("grey", &Color::grey);
  c.static_property("clear", &Color::clear);
  c.static_method("Lerp", &Color::Lerp);
  c.static_method("LerpUnclamped", &Color::LerpUnclamped);
  // Two lambdas, because a function pointer carries no default arguments: a three-argument call
  // leaves hdr to C++, a four-argument one passes it on.
  c.static_method("HSVToRGB", [](float h, float s, float v) { return Color::HSVToRGB(h, s, v); },
                  [](float h, float s, float v, bool hdr) { return Color::HSVToRGB(h, s, v, hdr); });
  c.property("grayscale", &Color::grayscale);
  c.property("linear", &Color::linear);
  c.property("gamma", &Color::gamma);
  c.property("maxColorComponent", &Color::maxColorComponent);
  // Channel setters run on the receiver's copy: the shared script object never changes.
  c.property("r", &Color::r);
  // Bound straight to the member with no range check here, unlike the byte channels of Color32,
  // which refuse a number above 255.
  c.property("g", &Color::g);
  c.property("b", &Color::b);
  c.property("a", &Color::a);
  // The explicit signatures are required, since the address of an overloaded member is ambiguous
  // on its own.
  c.method("ToString", overload<std::string (Color::*)() const>(&Color::ToString),
           overload<std::string (Color::*)(const std::string&) const>(&Color::ToString));
  // One script name covers both the form that takes any value and the one that takes a Color.
  c.method("Equals", overload<bool (Color::*)(const System::Any&) const>(&Color::Equals),
           overload<bool (Color::*)(const Color&) const>(&Color::Equals));
}

}  // namespace Quick
