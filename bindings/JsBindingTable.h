// The registration order of every generated binding class and of the hand-written exporters.
#pragma once

#include <span>

#include "binding/BindingExporter.h"
#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingTable {
public:
  JsBindingTable() = delete;
  // The 179 generated classes, in start-up order.
  static std::span<const JsBindingEntry> Generated();
  // The 17 hand-written exporters, in the order they run.
  static std::span<const JsBindingManualEntry> Manual();
};

}  // namespace Quick
