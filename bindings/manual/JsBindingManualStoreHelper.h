// JsBindingManualStoreHelper: the store exporter, which has nothing to add to the binding classes.
#pragma once

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualStoreHelper {
public:
  JsBindingManualStoreHelper() = delete;
  static void Export(JSContext* ctx);
};

}  // namespace Quick
