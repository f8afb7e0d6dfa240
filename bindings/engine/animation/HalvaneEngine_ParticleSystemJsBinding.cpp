// HalvaneEngine.ParticleSystem: playback, emission, the state flags and count, time and seed, and the modules.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/particles/ParticleSystem.h"

namespace Quick {

using HalvaneEngine::EmitParams;
using HalvaneEngine::ParticleSystem;
using HalvaneEngine::ParticleSystemStopBehavior;

// Lets scripts drive a particle system by forwarding their calls to the host object. Export fills
// one ClassBuilder: state and settings become properties, and playback calls become methods with
// several argument lists. The wrappers keep no state, so what a script reads comes from the
// particle system itself.
DRUNE_JS_BINDING(HalvaneEngine_ParticleSystemJsBinding, ParticleSystem);

void HalvaneEngine_ParticleSystemJsBinding::Export() {
  using P = ParticleSystem;
  ClassBuilder<P> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  c.static_method("ResetPreMappedBufferMemory", &P::ResetPreMappedBufferMemory);
  c.property("isPlaying", &P::isPlaying);
  c.property("isEmitting", &P::isEmitting);
  c.property("isStopped", &P::isStopped);
  c.property("isPaused", &P::isPaused);
  c.property("particleCount", &P::particleCount);
  c.property("time", &P::time, &P::set_time);
  // An unsigned seed reaches scripts as a plain number.
  c.property("randomSeed", [](const P& p) { return static_cast<int64_t>(p.randomSeed()); }, &P::set_randomSeed);
  c.property("useAutoRandomSeed", &P::useAutoRandomSeed, &P::set_useAutoRandomSeed);
  c.property("proceduralSimulationSupported", &P::proceduralSimulationSupported);
  // The modules, from main to customData, are registered with a getter alone: a script can fetch
  // one but not assign another in its place.
  c.property("main", &P::main);
  c.property("emission", &P::emission);
  c.property("shape", &P::shape);
  c.property("velocityOverLifetime", &P::velocityOverLifetime);
  c.property("limitVelocityOverLifetime", &P::limitVelocityOverLifetime);
  c.property("inheritVelocity", &P::inheritVelocity);
  c.property("forceOverLifetime", &P::forceOverLifetime);
  c.property("colorOverLifetime", &P::colorOverLifetime);
  c.property("colorBySpeed", &P::colorBySpeed);
  c.property("sizeOverLifetime", &P::sizeOverLifetime);
  c.property("sizeBySpeed", &P::sizeBySpeed);
  c.property("rotationOverLifetime", &P::rotationOverLifetime);
  c.property("rotationBySpeed", &P::rotationBySpeed);
  c.property("externalForces", &P::externalForces);
  c.property("noise", &P::noise);
  c.property("collision", &P::collision);
  c.property("trigger", &P::trigger);
  c.property("subEmitters", &P::subEmitters);
  c.property("textureSheetAnimation", &P::textureSheetAnimation);
  c.property("lights", &P::lights);
  c.property("trails", &P::trails);
  c.property("customData", &P::customData);
  // A C++ default argument is not part of a function's type, so each length of call needs its own
  // lambda. Simulate(0.5, true) fits the second one, which leaves the last two arguments to the
  // engine.
  c.method("Simulate", [](P& p, float t) { p.Simulate(t); }, [](P& p, float t, bool w) { p.Simulate(t, w); },
           [](P& p, float t, bool w, bool r) { p.Simulate(t, w, r); },
           [](P& p, float t, bool w, bool r, bool f) { p.Simulate(t, w, r, f); });
  c.method("Play", [](P& p, bool w) { p.Play(w); }, [](P& p) { p.Play(); });
  c.method("Pause", [](P& p, bool w) { p.Pause(w); }, [](P& p) { p.Pause(); });
  // The stop behavior can be given only after the bool, since no form takes it alone.
  c.method("Stop", [](P& p, bool w, ParticleSystemStopBehavior b) { p.Stop(w, b); }, [](P& p, bool w) { p.Stop(w); },
           [](P& p) { p.Stop(); });
  c.method("Clear", [](P& p, bool w) { p.Clear(w); }, [](P& p) { p.Clear(); });
  c.method("IsAlive", [](const P& p, bool w) { return p.IsAlive(w); }, [](const P& p) { return p.IsAlive(); });
  // Emit is overloaded in the engine, so its bare address would be ambiguous; overload<> names the
  // signature wanted. Emit(10) has one argument and fits the int32_t form, while the form with
  // EmitParams takes two.
  c.method("Emit", overload<void (P::*)(const EmitParams&, int32_t)>(&P::Emit), overload<void (P::*)(int32_t)>(&P::Emit));
}

}  // namespace Quick
