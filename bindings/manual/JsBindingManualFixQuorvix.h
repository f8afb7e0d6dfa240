// JsBindingManualFixQuorvix: On and the script-facing Emit on Quorvix.SocketIO.Socket, and Packet.Decode.
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualFixQuorvix {
public:
  JsBindingManualFixQuorvix() = delete;
  // Adds On and replaces the bound Emit; nothing when Socket has no binding.
  static void Export(JSContext* ctx);

  // On(eventName, handler): the handler gets (socket, packet or null, arguments or null) with `this` undefined.
  static JSValue JsSocketOn(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  // Emit(eventName, data) and Emit(eventName, data, ack): data travels as one string.
  static JSValue JsSocketEmit(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  // Packet.Decode(encoder): the bound one would take null, which the script surface refuses.
  static JSValue JsPacketDecode(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
