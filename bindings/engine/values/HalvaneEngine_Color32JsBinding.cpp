// HalvaneEngine.Color32: byte colours built and read as script numbers, blending and text.
#include "bindings/JsBindingClass.h"

#include <cstdint>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/engine/Color.h"
#include "platform/system/Exception.h"

namespace Quick {

using HalvaneEngine::Color32;

namespace {

// The channels cross as script numbers; a number outside 0 to 255 is refused rather than wrapped, as Create
// refuses it, so a script never gets a colour it did not ask for.
uint8_t Channel(int64_t value) {
  if (value < 0 || value > 255) {
    throw System::OverflowException("Value was either too large or too small for an unsigned byte.");
  }
  return static_cast<uint8_t>(value);
}

}  // namespace

DRUNE_JS_BINDING(HalvaneEngine_Color32JsBinding, Color32);

void HalvaneEngine_Color32JsBinding::Export() {
  ClassBuilder<Color32> c(*this, "HalvaneEngine");
  c.constructors([](int64_t r, int64_t g, int64_t b, int64_t a) {
    return Color32(Channel(r), Channel(g), Channel(b), Channel(a));
  });
  c.static_method("Lerp", &Color32::Lerp);
  c.static_method("LerpUnclamped", &Color32::LerpUnclamped);
  // Channel setters run on the receiver's copy: the shared script object never changes.
  c.property("r", [](const Color32& self) { return int32_t{self.r}; },
             [](Color32& self, int64_t v) { self.r = Channel(v); });
  c.property("g", [](const Color32& self) { return int32_t{self.g}; },
             [](Color32& self, int64_t v) { self.g = Channel(v); });
  c.property("b", [](const Color32& self) { return int32_t{self.b}; },
             [](Color32& self, int64_t v) { self.b = Channel(v); });
  c.property("a", [](const Color32& self) { return int32_t{self.a}; },
             [](Color32& self, int64_t v) { self.a = Channel(v); });
  c.method("ToString", overload<std::string (Color32::*)() const>(&Color32::ToString),
           overload<std::string (Color32::*)(const std::string&) const>(&Color32::ToString));
}

}  // namespace Quick
