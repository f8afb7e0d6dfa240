// BindingExporter: construct a list of bindings, export each after its nearest bound base, then run hand-written
// exporters. The start-up exporter (bindings/JsBindingExport.h) runs it over the registration table.
#pragma once

#include <span>
#include <vector>

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

// One binding class at its place in an order: its script namespace and class name, and how to make it
// (null while the class has no binding yet; such an entry is skipped).
struct JsBindingEntry {
  const char* ns;
  const char* className;
  QuickJsBinding& (*create)(JSContext* ctx);
};

// One hand-written exporter at its place (null while it does not exist yet).
struct JsBindingManualEntry {
  const char* name;
  void (*exportTo)(JSContext* ctx);
};

// Makes a binding of class B that the binding layer keeps: what a table entry names.
template <class B>
QuickJsBinding& MakeBinding(JSContext* ctx) {
  return QuickJsBinding::Create<B>(ctx);
}

class BindingExporter {
public:
  BindingExporter() = delete;

  // Constructs every binding that exists (each registers itself and sets the shared runtime), then exports each
  // after the binding of its nearest bound base type, then runs the hand-written exporters in their order.
  static void Export(JSContext* ctx, std::span<const JsBindingEntry> classes,
                     std::span<const JsBindingManualEntry> manual);
  static void RunManual(JSContext* ctx, std::span<const JsBindingManualEntry> manual);
  // The constructed bindings in construction order, for the whole process (a full teardown empties it).
  static const std::vector<QuickJsBinding*>& Constructed();
};

}  // namespace Quick
