// JsBindingManualFixAutoLumerel: the global "lumrik" is the global "Lumerel" object itself.
#include "bindings/manual/JsBindingManualFixAutoLumerel.h"

#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"

namespace Quick {

void JsBindingManualFixAutoLumerel::Export(JSContext* ctx) {
  ScopedValue ns(ctx, QuickJs::quick_get_global_prop_str(ctx, "Lumerel"));
  if (!ns.get().IsObject()) return;
  QuickJs::quick_set_global_prop_str(ctx, "lumrik", ns.release());  // takes the reference
}

}  // namespace Quick
