// JsBindingManualFixAutoLumerel: the global "lumrik" is the global "Lumerel" object itself.
#include "bindings/manual/JsBindingManualFixAutoLumerel.h"

#include "host/quickjs/QuickJs.h"

namespace Quick {

void JsBindingManualFixAutoLumerel::Export(JSContext* ctx) {
  JSValue ns = QuickJs::quick_get_global_prop_str(ctx, "Lumerel");
  if (!ns.IsObject()) {
    QuickJs::JS_FreeValue(ctx, ns);
    return;
  }
  QuickJs::quick_set_global_prop_str(ctx, "lumrik", ns);  // takes the reference
}

}  // namespace Quick
