// The registration table: each line of the registration order as a row that makes its class or runs its exporter.
#include "bindings/JsBindingTable.h"

#include "bindings/JsBindingClass.h"
#include "bindings/JsBindingOrder.h"
#include "bindings/manual/JsBindingManualAndroid.h"
#include "bindings/manual/JsBindingManualCrelwinUtils.h"
#include "bindings/manual/JsBindingManualFixAuto.h"
#include "bindings/manual/JsBindingManualFixOssivars.h"
#include "bindings/manual/JsBindingManualFixQuorvix.h"
#include "bindings/manual/JsBindingManualFixSceneObject.h"
#include "bindings/manual/JsBindingManualFixScrollView.h"
#include "bindings/manual/JsBindingManualFixTableView.h"
#include "bindings/manual/JsBindingManualHttpManager.h"
#include "bindings/manual/JsBindingManualLumerel.h"
#include "bindings/manual/JsBindingManualResources.h"
#include "bindings/manual/JsBindingManualScriptRuntime.h"
#include "bindings/manual/JsBindingManualSpriteAtlasUtils.h"
#include "bindings/manual/JsBindingManualStoreHelper.h"
#include "bindings/manual/JsBindingManualUIEventUtils.h"
#include "bindings/manual/JsBindingManualUtils.h"
#include "bindings/manual/JsBindingManualVexotanShortExtensions.h"

namespace Quick {

// Every binding class, declared from its line of the order in the form its own source file declares it with.
#define DRUNE_DECLARE_BINDING_CLASS(ns, className, Binding) DRUNE_JS_BINDING_CLASS(Binding);
DRUNE_JS_BINDING_ORDER(DRUNE_DECLARE_BINDING_CLASS)
#undef DRUNE_DECLARE_BINDING_CLASS

namespace {

#define DRUNE_CLASS_ROW(ns, className, Binding) {ns, className, &MakeBinding<Binding>},
const JsBindingEntry classes[] = {DRUNE_JS_BINDING_ORDER(DRUNE_CLASS_ROW)};
#undef DRUNE_CLASS_ROW

#define DRUNE_EXPORTER_ROW(Exporter) {#Exporter, &Exporter::Export},
const JsBindingManualEntry manual[] = {DRUNE_JS_BINDING_MANUAL_ORDER(DRUNE_EXPORTER_ROW)};
#undef DRUNE_EXPORTER_ROW

}  // namespace

std::span<const JsBindingEntry> JsBindingTable::Classes() { return classes; }
std::span<const JsBindingManualEntry> JsBindingTable::Manual() { return manual; }

}  // namespace Quick
