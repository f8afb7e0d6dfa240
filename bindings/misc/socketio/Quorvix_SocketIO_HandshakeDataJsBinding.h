// Quorvix_SocketIO_HandshakeDataJsBinding: the binding class of the script class Quorvix.SocketIO.HandshakeData.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Quorvix_SocketIO_HandshakeDataJsBinding : public QuickJsBinding {
public:
  explicit Quorvix_SocketIO_HandshakeDataJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
