// JsBindingManualStoreHelper: keeps its place in the exporters' order; it installs nothing.
#include "bindings/manual/JsBindingManualStoreHelper.h"

namespace Quick {

void JsBindingManualStoreHelper::Export(JSContext* ctx) { (void)ctx; }

}  // namespace Quick
