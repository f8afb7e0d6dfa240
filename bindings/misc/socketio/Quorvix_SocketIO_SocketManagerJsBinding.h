// Quorvix_SocketIO_SocketManagerJsBinding: the binding class of the script class Quorvix.SocketIO.SocketManager.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Quorvix_SocketIO_SocketManagerJsBinding : public QuickJsBinding {
public:
  explicit Quorvix_SocketIO_SocketManagerJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
