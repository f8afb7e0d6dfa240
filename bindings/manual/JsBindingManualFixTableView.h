// JsBindingManualFixTableView: the table view's script data source, for a table view class with a binding.
#pragma once

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualFixTableView {
public:
  JsBindingManualFixTableView() = delete;
  // The table view has no script class, so there is nothing to add to.
  static void Export(JSContext* ctx);
};

}  // namespace Quick
