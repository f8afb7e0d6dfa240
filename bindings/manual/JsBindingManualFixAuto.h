// JsBindingManualFixAuto: the first hand-written exporter, with the short value-type factories (Create).
#pragma once

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualFixAuto {
public:
  JsBindingManualFixAuto() = delete;

  // Adds each group to its binding class; a group whose class has no binding yet is skipped.
  static void Export(JSContext* ctx);
};

}  // namespace Quick
