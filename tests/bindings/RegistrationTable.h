// The registration table looked up by script class name ("HalvaneEngine.UI.Button"), so that fixtures and tests
// name the classes they need and never repeat a position.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bindings/JsBindingTable.h"

namespace RegistrationTable {

// The script name of a row: its namespace, ".", its class name.
inline std::string ScriptName(const Quick::JsBindingEntry& row) { return std::string(row.ns) + "." + row.className; }

// The place of the named class in the start-up order, counted from 0; throws naming a class the table lacks.
inline std::size_t PositionOf(std::string_view scriptName) {
  auto classes = Quick::JsBindingTable::Classes();
  for (std::size_t i = 0; i < classes.size(); ++i) {
    if (ScriptName(classes[i]) == scriptName) return i;
  }
  throw std::out_of_range("no binding class " + std::string(scriptName) + " in the registration table");
}

inline const Quick::JsBindingEntry& Row(std::string_view scriptName) {
  return Quick::JsBindingTable::Classes()[PositionOf(scriptName)];
}

// The hand-written exporter of that name; throws when the table lacks it.
inline const Quick::JsBindingManualEntry& Exporter(std::string_view name) {
  for (const Quick::JsBindingManualEntry& e : Quick::JsBindingTable::Manual()) {
    if (name == e.name) return e;
  }
  throw std::out_of_range("no exporter " + std::string(name) + " in the registration table");
}

}  // namespace RegistrationTable
