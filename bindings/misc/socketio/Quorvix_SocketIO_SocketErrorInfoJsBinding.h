// Quorvix_SocketIO_SocketErrorInfoJsBinding: the binding class of the script class Quorvix.SocketIO.SocketErrorInfo.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Quorvix_SocketIO_SocketErrorInfoJsBinding : public QuickJsBinding {
public:
  explicit Quorvix_SocketIO_SocketErrorInfoJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
