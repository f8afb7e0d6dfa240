// Quorvix.SocketIO.Socket: one namespace of a connection. On and the script-facing Emit are hand-written
// (JsBindingManualFixQuorvix), which replaces the Emit defined here.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/net/socketio/SocketManager.h"

namespace Quick {

using Quorvix::SocketIO::Packet;
using Quorvix::SocketIO::Socket;
using Quorvix::SocketIO::SocketIOEventTypes;
using Quorvix::SocketIO::SocketManager;
using Arguments = std::optional<std::vector<System::Any>>;

// Exposes the namespace socket to scripts. There is no script constructor; scripts get sockets
// from the manager's Socket property or its GetSocket method. Small adapters turn raw pointers and
// references into Ref values and supply an empty list when the arguments are null.
DRUNE_JS_BINDING(Quorvix_SocketIO_SocketJsBinding, Socket);

void Quorvix_SocketIO_SocketJsBinding::Export() {
  ClassBuilder<Socket> c(*this, "Quorvix.SocketIO");
  c.no_constructor();
  c.property("Manager", [](const Socket& s) { return System::Ref<SocketManager>(s.Manager()); });
  c.property("Namespace", [](const Socket& s) { return s.Namespace(); });
  c.property("Id", [](const Socket& s) { return s.Id(); });
  c.property("IsOpen", &Socket::IsOpen);
  c.property("AutoDecodePayload", &Socket::AutoDecodePayload);
  c.method("Disconnect", &Socket::Disconnect);
  c.method("Emit", [](Socket& s, const std::string& eventName, const Arguments& args) {
    // Emitting with a null argument list equals emitting with an empty one.
    s.Emit(eventName, args.value_or(std::vector<System::Any>{}));
    // Returning the same socket lets a script chain calls.
    return System::Ref<Socket>(&s);
  });
  c.method("EmitAck", [](Socket& s, const System::Ref<Packet>& originalPacket, const Arguments& args) {
    s.EmitAck(originalPacket.get(), args.value_or(std::vector<System::Any>{}));
    return System::Ref<Socket>(&s);
  });
  // Off is overloaded, so each form is picked by its exact signature. The string is optional, so
  // null can be passed to that form.
  c.method("Off", overload<void (Socket::*)()>(&Socket::Off),
           overload<void (Socket::*)(const std::optional<std::string>&)>(&Socket::Off),
           overload<void (Socket::*)(SocketIOEventTypes)>(&Socket::Off));
}

}  // namespace Quick
