// Ossivars.SkeletonRuntime: the runtime's process-wide switches and, per instance, its clock and buffers.
#include "bindings/JsBindingClass.h"

#include <string>

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Armature.h"
#include "platform/skeleton/Geometry.h"

namespace Quick {

using Ossivars::SkeletonRuntime;

// Exposes the runtime's static switches and version on the class, and a clock, advanceTime and two
// buffering methods on each instance.
DRUNE_JS_BINDING(Ossivars_SkeletonRuntimeJsBinding, SkeletonRuntime);

void Ossivars_SkeletonRuntimeJsBinding::Export() {
  ClassBuilder<SkeletonRuntime> c(*this, "Ossivars");
  // Scripts get no constructor, so the instance members can be used just on a runtime that is
  // handed to them.
  c.no_constructor();
  // Bound by the static member's address, unlike VERSION, which goes through a lambda that returns
  // a string copy.
  c.static_property("yDown", &SkeletonRuntime::yDown);
  c.static_property("debug", &SkeletonRuntime::debug);
  c.static_property("debugDraw", &SkeletonRuntime::debugDraw);
  c.static_property("VERSION", [] { return std::string(SkeletonRuntime::VERSION); });
  c.property("clock", &SkeletonRuntime::clock);
  c.method("advanceTime", &SkeletonRuntime::AdvanceTime);
  c.method("bufferEvent", &SkeletonRuntime::BufferEvent);
  c.method("bufferObject", &SkeletonRuntime::BufferObject);
}

}  // namespace Quick
