// Quorvix_SocketIO_SocketJsBinding: the binding class of the script class Quorvix.SocketIO.Socket.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Quorvix_SocketIO_SocketJsBinding : public QuickJsBinding {
public:
  explicit Quorvix_SocketIO_SocketJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
