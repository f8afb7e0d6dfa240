// Quorvix.SocketIO.SocketErrorInfo: the client's error record, a code and a message.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/net/socketio/Packet.h"

namespace Quick {

using Quorvix::SocketIO::SocketErrorInfo;
using Quorvix::SocketIO::SocketIOErrors;

// Exposes the error record to scripts: it is built from a code and a message, in that order, and
// both can be read but not set afterwards, so a different error needs a new object.
DRUNE_JS_BINDING(Quorvix_SocketIO_SocketErrorInfoJsBinding, SocketErrorInfo);

void Quorvix_SocketIO_SocketErrorInfoJsBinding::Export() {
  ClassBuilder<SocketErrorInfo> c(*this, "Quorvix.SocketIO");
  c.constructors<Ctor<SocketIOErrors, std::string>>();
  c.property("Code", readonly(&SocketErrorInfo::Code));
  c.property("Message", readonly(&SocketErrorInfo::Message));
  c.method("ToString", &SocketErrorInfo::ToString);
}

}  // namespace Quick
