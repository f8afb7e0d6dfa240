// JsBindingTable: the registration order as rows that make each binding class or run each hand-written exporter.
#pragma once

#include <span>

#include "binding/BindingExporter.h"

namespace Quick {

class JsBindingTable {
public:
  JsBindingTable() = delete;
  // Every binding class, in start-up order (bindings/JsBindingOrder.h).
  static std::span<const JsBindingEntry> Classes();
  // The hand-written exporters, in the order they run.
  static std::span<const JsBindingManualEntry> Manual();
};

}  // namespace Quick
