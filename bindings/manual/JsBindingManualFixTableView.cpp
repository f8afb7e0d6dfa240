// JsBindingManualFixTableView: keeps its place in the exporters' order; the table view has no script class.
#include "bindings/manual/JsBindingManualFixTableView.h"

#include "binding/QuickJsBinding.h"
#include "resources/TableView.h"

namespace Quick {

void JsBindingManualFixTableView::Export(JSContext* ctx) {
  (void)ctx;
  if (QuickJsBinding::GetJsBindingData<TableView>() == nullptr) return;
}

}  // namespace Quick
