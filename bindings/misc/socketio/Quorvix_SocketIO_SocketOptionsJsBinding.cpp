// Quorvix.SocketIO.SocketOptions: what a script sets on a connection; intervals cross as time spans.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/net/socketio/Options.h"
#include "platform/system/TimeSpan.h"

namespace Quick {

using Quorvix::SocketIO::SocketOptions;
using Quorvix::SocketIO::Ticks;

namespace {

// A copy of the interval each way; a null time span sets a zero interval.
template <Ticks SocketOptions::*Field>
System::TimeSpan GetInterval(const SocketOptions& self) {
  // The count crosses without scaling: an interval of 10,000,000 reads as a span of 10,000,000
  // ticks.
  return System::TimeSpan((self.*Field).count());
}
template <Ticks SocketOptions::*Field>
void SetInterval(SocketOptions& self, const System::TimeSpan& value) {
  // The mirror of GetInterval: the tick number is stored unscaled, so 5,000 set is 5,000 read
  // back.
  self.*Field = Ticks(value.ticks);
}

}  // namespace

DRUNE_JS_BINDING(Quorvix_SocketIO_SocketOptionsJsBinding, SocketOptions);

void Quorvix_SocketIO_SocketOptionsJsBinding::Export() {
  ClassBuilder<SocketOptions> c(*this, "Quorvix.SocketIO");
  c.constructors<Ctor<>>();
  c.property("ConnectWith", &SocketOptions::ConnectWith);
  c.property("Reconnection", &SocketOptions::Reconnection);
  c.property("ReconnectionAttempts", &SocketOptions::ReconnectionAttempts);
  // The field is a template argument, so each interval gets its own plain getter and setter
  // function. Binding the member directly, as for the neighbouring options, would expose Ticks
  // instead of a time span.
  c.property("ReconnectionDelay", &GetInterval<&SocketOptions::ReconnectionDelay>,
             &SetInterval<&SocketOptions::ReconnectionDelay>);
  c.property("ReconnectionDelayMax", &GetInterval<&SocketOptions::ReconnectionDelayMax>,
             &SetInterval<&SocketOptions::ReconnectionDelayMax>);
  // Writes go through SetRandomizationFactor, unlike the neighbouring options that are bound by
  // their member alone.
  c.property("RandomizationFactor", &SocketOptions::RandomizationFactor, &SocketOptions::SetRandomizationFactor);
  c.property("Timeout", &GetInterval<&SocketOptions::Timeout>, &SetInterval<&SocketOptions::Timeout>);
  c.property("AutoConnect", &SocketOptions::AutoConnect);
  c.property("QueryParamsOnlyForHandshake", &SocketOptions::QueryParamsOnlyForHandshake);
  c.property("ServerVersion", &SocketOptions::ServerVersion);
}

}  // namespace Quick
