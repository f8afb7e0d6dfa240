// Quorvix.SocketIO.HandshakeData: the server's Engine.IO handshake record.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/net/socketio/Options.h"
#include "platform/system/TimeSpan.h"

namespace Quick {

using Quorvix::SocketIO::HandshakeData;

// Exposes the handshake record to scripts as a class whose properties can be read but not set; a
// script can create one without arguments and hand it text through Parse.
DRUNE_JS_BINDING(Quorvix_SocketIO_HandshakeDataJsBinding, HandshakeData);

void Quorvix_SocketIO_HandshakeDataJsBinding::Export() {
  ClassBuilder<HandshakeData> c(*this, "Quorvix.SocketIO");
  c.constructors<Ctor<>>();
  c.property("Sid", readonly(&HandshakeData::Sid));
  // A new script array at every read.
  c.property("Upgrades", readonly(&HandshakeData::Upgrades));
  // The raw count goes in unscaled, so the field must already be counted in TimeSpan's unit.
  c.property("PingInterval", [](const HandshakeData& h) { return System::TimeSpan(h.PingInterval.count()); });
  c.property("PingTimeout", [](const HandshakeData& h) { return System::TimeSpan(h.PingTimeout.count()); });
  c.method("Parse", [](HandshakeData& h, const std::string& text) { return h.Parse(text); });
}

}  // namespace Quick
