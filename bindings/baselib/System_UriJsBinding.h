// System_UriJsBinding: the binding class of the script class System.Uri.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class System_UriJsBinding : public QuickJsBinding {
public:
  explicit System_UriJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
