// JsBindingManualFixAutoLumerel: the global "lumrik", the toolkit's namespace object under a second name.
#pragma once

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualFixAutoLumerel {
public:
  JsBindingManualFixAutoLumerel() = delete;
  // Nothing is set while no toolkit class made the namespace object.
  static void Export(JSContext* ctx);
};

}  // namespace Quick
