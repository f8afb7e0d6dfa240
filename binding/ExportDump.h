// ExportDump: what the bindings exported, read back from the script objects themselves (for tests and tools).
#pragma once

#include <string>
#include <vector>

#include "host/quickjs/JSValue.h"

namespace Quick {

class ExportDump {
public:
  ExportDump() = delete;

  struct Class {
    // "HalvaneEngine.Vector3".
    std::string fullName;
    // The full name of the exported class whose prototype this prototype inherits; "" for none (or the
    // engine's Object.prototype), "?" for an object that is no exported class's prototype.
    std::string base;
    // One line per own member, in definition order: "static function TypeOf 0", "static get zero",
    // "static getset count", "get magnitude", "getset x", "function Equals 1" (static members first).
    std::vector<std::string> members;
  };

  // Every exported binding, in the order they were exported.
  static std::vector<Class> Classes(JSContext* ctx);
  // The exported class of that full name (members empty and base "?" when there is none).
  static Class Find(JSContext* ctx, const std::string& fullName);
  // The own members of any object (a namespace or a plain object made by a hand-written exporter), in the same
  // line form without the "static " prefix.
  static std::vector<std::string> Members(JSContext* ctx, JSValue object);
};

}  // namespace Quick
