// The start-up exporter over the registration table.
#include "bindings/JsBindingExport.h"

namespace Quick {

void JsBindingExport::Export(JSContext* ctx) { Export(ctx, JsBindingTable::Classes(), JsBindingTable::Manual()); }

// Both tables go to the exporter in one call, so it can run the manual entries once the classes
// are exported.
void JsBindingExport::Export(JSContext* ctx, std::span<const JsBindingEntry> classes,
                             std::span<const JsBindingManualEntry> manual) {
  BindingExporter::Export(ctx, classes, manual);
}

// A reference to the exporter's own list, not a copy: a caller holding it sees later changes.
const std::vector<QuickJsBinding*>& JsBindingExport::bindingTypeList() { return BindingExporter::Constructed(); }

void JsBindingManual::Export(JSContext* ctx) { Export(ctx, JsBindingTable::Manual()); }

void JsBindingManual::Export(JSContext* ctx, std::span<const JsBindingManualEntry> manual) {
  BindingExporter::RunManual(ctx, manual);
}

}  // namespace Quick
