// Quorvix_SocketIO_PacketJsBinding: the binding class of the script class Quorvix.SocketIO.Packet.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Quorvix_SocketIO_PacketJsBinding : public QuickJsBinding {
public:
  explicit Quorvix_SocketIO_PacketJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
