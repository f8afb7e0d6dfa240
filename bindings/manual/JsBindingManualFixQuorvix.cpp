// JsBindingManualFixQuorvix: script functions as Socket.IO event handlers and acknowledgement callbacks.
#include "bindings/manual/JsBindingManualFixQuorvix.h"

#include <optional>
#include <string>
#include <vector>

#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "platform/net/socketio/SocketManager.h"
#include "platform/system/Exception.h"

namespace Quick {

using Quorvix::SocketIO::Packet;
using Quorvix::SocketIO::Socket;
using Quorvix::SocketIO::SocketEventCallback;

namespace {

// The client calls the handle on the main thread, from the frame loop; the handle keeps the function alive while
// it is registered. A script error inside it is logged by the handle and the client goes on.
SocketEventCallback Handler(System::Ref<JsFunction> function) {
  return [function](Socket& socket, Packet* packet, const std::optional<std::vector<System::Any>>& args) {
    System::Ref<JsFunction> keep = function;
    keep->Call(System::Ref<Socket>(&socket), System::Ref<Packet>(packet), args);
  };
}

System::Ref<JsFunction> RequireFunction(NativeCall& call, int32_t index) {
  if (!call.Raw(index).IsFunction(call.ctx())) {
    throw System::ArgumentException("The handler must be a script function.", "callback");
  }
  return call.Arg<System::Ref<JsFunction>>(index);
}

}  // namespace

void JsBindingManualFixQuorvix::Export(JSContext* ctx) {
  if (QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<Socket>()) {
    static constexpr QuickFunctionEntry methods[] = {
        QuickFunction("On", &JsSocketOn, 2),
        QuickFunction("Emit", &JsSocketEmit, 2),
    };
    binding->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) { NativeCall::Define(c, proto, methods); });
  }
  if (QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<Packet>()) {
    static constexpr QuickFunctionEntry methods[] = {QuickFunction("Decode", &JsPacketDecode, 1)};
    binding->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) { NativeCall::Define(c, proto, methods); });
  }
}

JSValue JsBindingManualFixQuorvix::JsPacketDecode(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [argv](NativeCall& call) {
    // Only an encoder a manager hands out matches; null does not, as no other value does.
    Quorvix::SocketIO::IJsonEncoder* encoder = nullptr;
    // quick_is_cs_object answers true for a value that is not host-backed.
    if (call.argc() == 1 && call.Raw(0).IsObject() && !QuickJs::quick_is_cs_object(call.ctx(), argv[0]) &&
        QuickJs::quick_type_match(call.ctx(), argv, 0, System::TypeOf<Quorvix::SocketIO::IJsonEncoder>())) {
      encoder = dynamic_cast<Quorvix::SocketIO::IJsonEncoder*>(call.Arg<System::Ref<System::Object>>(0).get());
    }
    if (encoder == nullptr) return QuickJs::quick_throw_internal_error(call.ctx(), "arguments not match.");
    return call.Return(call.Self<Packet>().Decode(encoder));
  });
}

JSValue JsBindingManualFixQuorvix::JsSocketOn(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // The handler is read as passed or as undefined when left out, so a missing one gets a null one's error;
    // arguments after it are not read. The name is read as text, so an object gets that conversion's error.
    std::string eventName = call.Arg<std::string>(0);
    System::Ref<JsFunction> function = RequireFunction(call, 1);
    call.Self<Socket>().On(eventName, Handler(function));
    return JSValue::Undefined;
  });
}

JSValue JsBindingManualFixQuorvix::JsSocketEmit(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // Only the count is tested; the name and the data are read as text, so an object gets that conversion's
    // error (a plain object the zero-pointer one, a host object an invalid cast).
    if (call.argc() != 2 && call.argc() != 3) {
      return QuickJs::quick_throw_internal_error(call.ctx(), "arguments not match.");
    }
    std::string eventName = call.Arg<std::string>(0);
    std::string data = call.Arg<std::string>(1);
    SocketEventCallback ack;
    if (call.argc() == 3) ack = Handler(RequireFunction(call, 2));
    call.Self<Socket>().Emit(eventName, {System::Any(data)}, std::move(ack));
    return JSValue::Undefined;
  });
}

}  // namespace Quick
