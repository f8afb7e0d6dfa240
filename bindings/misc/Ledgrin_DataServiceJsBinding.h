// Ledgrin_DataServiceJsBinding: the binding class of the script class Ledgrin.DataService, one SQLite database opened by a script.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Ledgrin_DataServiceJsBinding : public QuickJsBinding {
public:
  explicit Ledgrin_DataServiceJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
