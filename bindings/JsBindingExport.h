// JsBindingExport: builds the script interface of every binding class at start-up, then runs the hand-written
// exporters.
#pragma once

#include <span>
#include <vector>

#include "binding/QuickJsBinding.h"
#include "bindings/JsBindingTable.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingExport {
public:
  JsBindingExport() = delete;

  // Once, on the default runtime's context, before the first script module: constructs every binding of the
  // registration table that exists (each registers itself and sets the shared runtime), exports each after the
  // binding of its nearest bound base type, then runs JsBindingManual::Export. Nothing is checked or reported.
  static void Export(JSContext* ctx);
  // The same over given tables (tests).
  static void Export(JSContext* ctx, std::span<const JsBindingEntry> classes,
                     std::span<const JsBindingManualEntry> manual);

  // The constructed bindings in registration order; they stay for the whole process (a full teardown empties it).
  static const std::vector<QuickJsBinding*>& bindingTypeList();
};

class JsBindingManual {
public:
  JsBindingManual() = delete;

  // Runs the hand-written exporters in their order; each skips the additions whose binding class is missing.
  static void Export(JSContext* ctx);
  static void Export(JSContext* ctx, std::span<const JsBindingManualEntry> manual);
};

}  // namespace Quick
