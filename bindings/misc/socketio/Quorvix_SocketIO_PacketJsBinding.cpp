// Quorvix.SocketIO.Packet: one Socket.IO packet as handlers receive it and EmitAck answers it.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/net/socketio/Packet.h"

namespace Quick {

using Quorvix::SocketIO::IJsonEncoder;
using Quorvix::SocketIO::Packet;
using Quorvix::SocketIO::SocketIOEventTypes;
using Quorvix::SocketIO::TransportEventTypes;

// Registers the packet class with the script engine. A script can construct a packet, read its
// parts through properties and call the decoding and attachment methods on it. Fields wrapped in
// readonly get no script-side setter.
DRUNE_JS_BINDING(Quorvix_SocketIO_PacketJsBinding, Packet);

void Quorvix_SocketIO_PacketJsBinding::Export() {
  ClassBuilder<Packet> c(*this, "Quorvix.SocketIO");
  // The two strings stand side by side, as do the two integers, so swapping either pair would
  // still compile; keep the order of Packet's constructor.
  c.constructors<Ctor<TransportEventTypes, SocketIOEventTypes, std::string, std::string, int32_t, int32_t>>();
  c.constant("Placeholder", Packet::Placeholder);
  c.property("TransportEvent", readonly(&Packet::TransportEvent));
  c.property("SocketIOEvent", readonly(&Packet::SocketIOEvent));
  c.property("AttachmentCount", readonly(&Packet::AttachmentCount));
  c.property("Id", readonly(&Packet::Id));
  c.property("Namespace", readonly(&Packet::Namespace));
  c.property("Payload", readonly(&Packet::Payload));
  c.property("EventName", readonly(&Packet::EventName));
  c.property("HasAllAttachment", &Packet::HasAllAttachment);
  c.property("IsDecoded", readonly(&Packet::IsDecoded));
  c.property("DecodedArgs", readonly(&Packet::DecodedArgs));
  // Decode takes a raw pointer, so the script's reference is unwrapped here; that reference stays
  // held for the length of the call, and an empty one arrives as a null pointer.
  c.method("Decode", [](Packet& self, const System::Ref<IJsonEncoder>& encoder) { return self.Decode(encoder.get()); });
  c.method("DecodeEventName", &Packet::DecodeEventName);
  c.method("RemoveEventName", &Packet::RemoveEventName);
  c.method("ReconstructAttachmentAsIndex", &Packet::ReconstructAttachmentAsIndex);
  c.method("ReconstructAttachmentAsBase64", &Packet::ReconstructAttachmentAsBase64);
  c.method("ToString", &Packet::ToString);
}

}  // namespace Quick
