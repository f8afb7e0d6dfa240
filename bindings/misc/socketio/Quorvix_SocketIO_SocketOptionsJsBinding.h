// Quorvix_SocketIO_SocketOptionsJsBinding: the binding class of the script class Quorvix.SocketIO.SocketOptions.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Quorvix_SocketIO_SocketOptionsJsBinding : public QuickJsBinding {
public:
  explicit Quorvix_SocketIO_SocketOptionsJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
