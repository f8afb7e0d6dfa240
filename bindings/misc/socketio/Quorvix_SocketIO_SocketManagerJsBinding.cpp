// Quorvix.SocketIO.SocketManager: one connection to one Socket.IO server and its namespace sockets.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/net/socketio/SocketManager.h"
#include "platform/system/Exception.h"
#include "platform/system/Uri.h"

namespace Quick {

using Quorvix::SocketIO::IJsonEncoder;
using Quorvix::SocketIO::ITransport;
using Quorvix::SocketIO::Socket;
using Quorvix::SocketIO::SocketManager;
using Quorvix::SocketIO::SocketOptions;
using Arguments = std::optional<std::vector<System::Any>>;

namespace {

// Exposes the connection manager to scripts. Both constructor forms end in Make, which builds the
// manager from the address text and then stores the script's own Uri object on it. The registered
// properties and methods read and drive that manager, with adapters where a reference has to
// become a Ref or a null argument list an empty one.
System::Ref<SocketManager> Make(const System::Ref<System::Uri>& uri, const System::Ref<SocketOptions>& options) {
  // Checked first because the next line dereferences the uri.
  if (!uri) throw System::ArgumentNullException("Value cannot be null.", "uri");
  auto manager = System::MakeRef<SocketManager>(uri->AbsoluteUri(), options);
  // The constructor was given only the text, so this line is what lets the Uri property return the
  // very object the script passed in.
  manager->UriObject = uri;
  return manager;
}

}  // namespace

DRUNE_JS_BINDING(Quorvix_SocketIO_SocketManagerJsBinding, SocketManager);

void Quorvix_SocketIO_SocketManagerJsBinding::Export() {
  ClassBuilder<SocketManager> c(*this, "Quorvix.SocketIO");
  // The one-argument form passes null options on to the SocketManager constructor.
  c.constructors(&Make, [](const System::Ref<System::Uri>& uri) { return Make(uri, nullptr); });
  // Static, so one default is shared by all managers, and a script that sets it changes what every
  // later reader sees.
  c.static_property(
      "DefaultEncoder", [] { return SocketManager::DefaultEncoder; },
      [](const System::Ref<IJsonEncoder>& encoder) { SocketManager::DefaultEncoder = encoder; });
  c.property("ProtocolVersion", &SocketManager::ProtocolVersion);
  c.property("State", &SocketManager::State);
  c.property("Options", [](const SocketManager& m) { return m.Options(); });
  c.property("Uri", [](const SocketManager& m) { return m.UriObject; });
  c.property("Handshake", [](const SocketManager& m) { return m.Handshake(); });
  c.property("Transport", [](const SocketManager& m) { return m.Transport(); });
  // No script number holds every unsigned 64-bit count: it crosses as an object.
  c.property("RequestCounter", [](const SocketManager& m) { return System::Any(m.RequestCounter()); });
  // Makes the same call as GetSocket without arguments, which is why the getter takes a non-const
  // manager.
  c.property("Socket", [](SocketManager& m) { return System::Ref<Socket>(&m.GetSocket()); });
  c.property("ReconnectAttempts", &SocketManager::ReconnectAttempts);
  c.property("Encoder", &SocketManager::Encoder);
  c.method("GetSocket", [](SocketManager& m) { return System::Ref<Socket>(&m.GetSocket()); },
           [](SocketManager& m, const std::optional<std::string>& nsp) { return System::Ref<Socket>(&m.GetSocket(nsp)); });
  c.method("Open", &SocketManager::Open);
  c.method("Close", &SocketManager::Close);
  c.method("EmitAll", [](SocketManager& m, const std::string& eventName, const Arguments& args) {
    m.EmitAll(eventName, args.value_or(std::vector<System::Any>{}));
  });
}

}  // namespace Quick
