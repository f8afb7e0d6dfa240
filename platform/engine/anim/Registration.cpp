// The animation, particle and audio components in the component registry, and their scene-file properties.
#include "platform/engine/anim/Registration.h"

#include <cmath>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AudioListener.h"
#include "platform/engine/anim/AudioSource.h"
#include "platform/engine/anim/particles/ParticleSystem.h"
#include "platform/engine/anim/particles/ParticleSystemRenderer.h"
#include "platform/system/Exception.h"

namespace HalvaneEngine::Anim {

namespace {

using Json = nlohmann::ordered_json;
using Ctx = SceneReadContext;

// Binds scene-file property names to component setters, with small converters that check each JSON
// value's type and most ranges before it reaches a component. A converter either returns a usable
// value or throws FormatException with the reason. The registration lambdas call the converter
// first and the setter after it, so a refused value leaves that property as it was. Limits that
// belong to one property are checked in its own lambda.
float Number(const Json& v) {
  if (!v.is_number()) throw System::FormatException("a number is expected");
  double d = v.get<double>();
  // 1e39 is finite as a double but beyond the largest float, about 3.4e38. It is refused here
  // because the narrowing cast below would be undefined for it.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
    throw System::FormatException("the number is out of range");
  return static_cast<float>(d);
}

// Builds on Number, so the type and range checks come first; zero passes. Used for times, rates
// and the simulation speed.
float NonNegative(const Json& v) {
  float f = Number(v);
  if (f < 0) throw System::FormatException("the number must not be negative");
  return f;
}

int32_t Int(const Json& v) {
  // The JSON library keeps 3.0 as a floating-point value, so it is refused even though it is
  // whole.
  if (!v.is_number_integer()) throw System::FormatException("an integer is expected");
  // Read at 64 bits so that 2147483648 can be seen as too large instead of wrapping in a 32-bit
  // read.
  int64_t i = v.get<int64_t>();
  if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
    throw System::FormatException("the integer is out of range");
  return static_cast<int32_t>(i);
}

// Takes JSON true and false alone; 0, 1 and quoted words throw.
bool Bool(const Json& v) {
  if (!v.is_boolean()) throw System::FormatException("a bool is expected");
  return v.get<bool>();
}

// Alpha is optional: [1, 0.5, 0] gives an opaque colour with alpha 1. Components are not limited
// to 0 to 1, so values above 1 pass through.
Color ColorOf(const Json& v) {
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) throw System::FormatException("3 or 4 numbers are expected");
  return Color(Number(v[0]), Number(v[1]), Number(v[2]), v.size() == 4 ? Number(v[3]) : 1.0f);
}

// Builds the whole list before returning it. One bad burst throws, and the caller's assignment
// never happens, so the system keeps the bursts it had. An empty array is valid and clears them.
std::vector<ParticleBurst> Bursts(const Json& v) {
  if (!v.is_array()) throw System::FormatException("an array of bursts is expected");
  std::vector<ParticleBurst> out;
  for (const Json& b : v) {
    if (!b.is_object()) throw System::FormatException("a burst is an object");
    ParticleBurst burst;
    // A key that is left out keeps the default of ParticleBurst. An unknown key throws, so a
    // misspelt name does not pass unnoticed.
    for (const auto& [key, value] : b.items()) {
      if (key == "time") burst.time = NonNegative(value);
      else if (key == "count") burst.count = Int(value);
      else if (key == "cycles") burst.cycleCount = Int(value);
      else if (key == "interval") burst.repeatInterval = NonNegative(value);
      else throw System::FormatException("a burst has no key '" + key + "'");
    }
    // Int lets negative numbers through, so the count needs its own check once the keys are read.
    if (burst.count < 0) throw System::FormatException("a burst's count must not be negative");
    out.push_back(burst);
  }
  return out;
}

}  // namespace

// Each chain registers one component type and the property names scene files may use for it. A new
// property needs a converter that throws on bad input, called before the component is touched.
void RegisterComponents() {
  ComponentRegistry::Register<Animator>()
      .Property("speed", [](Animator& a, const Json& v, const Ctx&) { a.set_speed(Number(v)); })
      .Property("updateMode", [](Animator& a, const Json& v, const Ctx&) {
        int32_t m = Int(v);
        // The range is checked before the cast, because a static_cast to an enum does not itself
        // refuse a number that matches no enumerator.
        if (m < 0 || m > 2) throw System::FormatException("updateMode is 0, 1 or 2");
        a.set_updateMode(static_cast<AnimatorUpdateMode>(m));
      });
  ComponentRegistry::Register<Animation>()
      .Property("playAutomatically", [](Animation& a, const Json& v, const Ctx&) { a.set_playAutomatically(Bool(v)); });
  // A volume outside 0 to 1 is not an error here: set_volume clamps it, so 2 loads as 1.
  ComponentRegistry::Register<AudioSource>()
      .Property("loop", [](AudioSource& a, const Json& v, const Ctx&) { a.set_loop(Bool(v)); })
      .Property("volume", [](AudioSource& a, const Json& v, const Ctx&) { a.set_volume(Number(v)); })
      .Property("mute", [](AudioSource& a, const Json& v, const Ctx&) { a.set_mute(Bool(v)); });
  ComponentRegistry::Register<AudioListener>();
  using PS = ParticleSystem;
  // Most of these write straight into settings(), so no setter stands behind them to correct a
  // value. A duration under 0.05, negative ones included, is raised to 0.05 instead of being
  // refused.
  ComponentRegistry::Register<ParticleSystem>()
      .Property("duration", [](PS& p, const Json& v, const Ctx&) { p.settings().duration = std::max(0.05f, Number(v)); })
      .Property("looping", [](PS& p, const Json& v, const Ctx&) { p.settings().looping = Bool(v); })
      .Property("startDelay", [](PS& p, const Json& v, const Ctx&) { p.settings().startDelay = NonNegative(v); })
      .Property("startLifetime", [](PS& p, const Json& v, const Ctx&) { p.settings().startLifetime = NonNegative(v); })
      .Property("startSpeed", [](PS& p, const Json& v, const Ctx&) { p.settings().startSpeed = Number(v); })
      .Property("startSize", [](PS& p, const Json& v, const Ctx&) { p.settings().startSize = Number(v); })
      .Property("startRotation", [](PS& p, const Json& v, const Ctx&) { p.settings().startRotation = Number(v); })
      .Property("startColor", [](PS& p, const Json& v, const Ctx&) { p.settings().startColor = ColorOf(v); })
      .Property("gravityModifier", [](PS& p, const Json& v, const Ctx&) { p.settings().gravityModifier = Number(v); })
      .Property("simulationSpeed",
                [](PS& p, const Json& v, const Ctx&) { p.settings().simulationSpeed = NonNegative(v); })
      .Property("useUnscaledTime", [](PS& p, const Json& v, const Ctx&) { p.settings().useUnscaledTime = Bool(v); })
      .Property("maxParticles", [](PS& p, const Json& v, const Ctx&) {
        // Zero is allowed; a negative limit throws before the settings are touched.
        int32_t n = Int(v);
        if (n < 0) throw System::FormatException("maxParticles must not be negative");
        p.settings().maxParticles = n;
      })
      .Property("playOnAwake", [](PS& p, const Json& v, const Ctx&) { p.settings().playOnAwake = Bool(v); })
      .Property("emission", [](PS& p, const Json& v, const Ctx&) { p.settings().emissionEnabled = Bool(v); })
      .Property("rateOverTime", [](PS& p, const Json& v, const Ctx&) { p.settings().rateOverTime = NonNegative(v); })
      .Property("bursts", [](PS& p, const Json& v, const Ctx&) { p.settings().bursts = Bursts(v); })
      .Property("randomSeed", [](PS& p, const Json& v, const Ctx&) {
        // Does not use Int, whose upper limit of 2147483647 would refuse the upper half of the
        // seed range. The parser stores -1 as a signed number, so the unsigned test refuses it;
        // 4294967296 fails the second test.
        if (!v.is_number_unsigned() || v.get<uint64_t>() > 0xFFFFFFFFull)
          throw System::FormatException("randomSeed is an integer of 0 to 4294967295");
        p.set_randomSeed(static_cast<uint32_t>(v.get<uint64_t>()));
      })
      .Property("useAutoRandomSeed", [](PS& p, const Json& v, const Ctx&) { p.set_useAutoRandomSeed(Bool(v)); });
  ComponentRegistry::Register<ParticleSystemRenderer>()
      .Property("renderMode", [](ParticleSystemRenderer& r, const Json& v, const Ctx&) {
        r.set_renderMode(static_cast<ParticleSystemRenderMode>(Int(v)));
      })
      .Property("sortingOrder", [](ParticleSystemRenderer& r, const Json& v, const Ctx&) { r.set_sortingOrder(Int(v)); });
}

}  // namespace HalvaneEngine::Anim
