// Ledgrin_ResultSetJsBinding: the binding class of the script class Ledgrin.ResultSet, the row view of a query.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Ledgrin_ResultSetJsBinding : public QuickJsBinding {
public:
  explicit Ledgrin_ResultSetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
