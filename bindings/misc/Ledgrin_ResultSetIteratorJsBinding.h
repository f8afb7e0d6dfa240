// Ledgrin_ResultSetIteratorJsBinding: the binding class of the script class Ledgrin.ResultSetIterator, the walker of a query's rows.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Ledgrin_ResultSetIteratorJsBinding : public QuickJsBinding {
public:
  explicit Ledgrin_ResultSetIteratorJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
