// HalvaneEngine.Time: the scaled and unscaled clocks, step durations, time scale and frame counters.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/Time.h"

namespace Quick {

using HalvaneEngine::Time;

// Export registers the clocks and counters as static properties. Most have a getter alone; the
// ones that steer the engine's timing, such as timeScale and fixedDeltaTime, also take a setter.
// Values pass through unchanged, with no arithmetic or caching in the binding.
DRUNE_JS_BINDING(HalvaneEngine_TimeJsBinding, Time);

void HalvaneEngine_TimeJsBinding::Export() {
  ClassBuilder<Time> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  c.static_property("time", &Time::time);
  c.static_property("timeSinceLevelLoad", &Time::timeSinceLevelLoad);
  c.static_property("deltaTime", &Time::deltaTime);
  c.static_property("fixedTime", &Time::fixedTime);
  c.static_property("unscaledTime", &Time::unscaledTime);
  c.static_property("fixedUnscaledTime", &Time::fixedUnscaledTime);
  c.static_property("unscaledDeltaTime", &Time::unscaledDeltaTime);
  c.static_property("fixedUnscaledDeltaTime", &Time::fixedUnscaledDeltaTime);
  // The fixed step is assigned here; its unscaled counterpart above has no setter.
  c.static_property("fixedDeltaTime", &Time::fixedDeltaTime, &Time::set_fixedDeltaTime);
  c.static_property("maximumDeltaTime", &Time::maximumDeltaTime, &Time::set_maximumDeltaTime);
  c.static_property("smoothDeltaTime", &Time::smoothDeltaTime);
  c.static_property("maximumParticleDeltaTime", &Time::maximumParticleDeltaTime, &Time::set_maximumParticleDeltaTime);
  // Assignments go directly to the engine's setter; the binding applies no range check of its own,
  // so limits such as a lower bound are the engine's to enforce.
  c.static_property("timeScale", &Time::timeScale, &Time::set_timeScale);
  c.static_property("frameCount", &Time::frameCount);
  c.static_property("renderedFrameCount", &Time::renderedFrameCount);
  c.static_property("realtimeSinceStartup", &Time::realtimeSinceStartup);
  c.static_property("captureFramerate", &Time::captureFramerate, &Time::set_captureFramerate);
  c.static_property("inFixedTimeStep", &Time::inFixedTimeStep);
}

}  // namespace Quick
