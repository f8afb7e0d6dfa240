// The export dump: own property names and descriptors of each class's constructor and prototype, via the engine.
#include "binding/ExportDump.h"

#include <sstream>

#include "binding/QuickJsBinding.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"

namespace Quick {

namespace {

// Lines "<prefix><kind> <name>[ <length>]" for the object's own string keys except those skipped.
constexpr const char* DumpSource =
    "(function (o, prefix, skip) {\n"
    "  var out = [];\n"
    "  Object.getOwnPropertyNames(o).forEach(function (k) {\n"
    "    if (skip.indexOf(k) >= 0) return;\n"
    "    var d = Object.getOwnPropertyDescriptor(o, k);\n"
    "    if (d.get || d.set) out.push(prefix + (d.set ? 'getset ' : 'get ') + k);\n"
    "    else if (typeof d.value === 'function') out.push(prefix + 'function ' + k + ' ' + d.value.length);\n"
    "    else out.push(prefix + 'value ' + k);\n"
    "  });\n"
    "  return out.join('\\n');\n"
    "})";

// Evaluates DumpSource to get a script function, calls it with the object, the prefix and the skip
// list, then splits the joined text into lines. A value that is not an object, or a call that
// throws, gives an empty list, so the caller never sees a pending script error from the call.
std::vector<std::string> Lines(JSContext* ctx, JSValue object, const char* prefix, const char* skip) {
  std::vector<std::string> lines;
  if (!object.IsObject()) return lines;
  ScopedValue fn(ctx, QuickJs::JS_Eval(ctx, DumpSource, SizeT(std::char_traits<char>::length(DumpSource)),
                                       "<export_dump>", 0));
  // The skip list is passed as the source of a script array literal, so it is evaluated instead of
  // being made into a string; "[]" skips nothing.
  ScopedValue skipList(ctx, QuickJs::JS_Eval(ctx, skip, SizeT(std::char_traits<char>::length(skip)), "<export_dump>", 0));
  ScopedValue prefixValue(ctx, QuickJs::JS_NewString(ctx, prefix));
  // The array only lends the values: JS_Call frees no arguments, and the ScopedValues still own
  // the prefix and the list.
  JSValue args[3] = {object, prefixValue.get(), skipList.get()};
  ScopedValue result(ctx, fn.get().IsException() ? JSValue::Exception
                                                 : QuickJs::JS_Call(ctx, fn.get(), JSValue::Undefined, 3, args));
  if (result.get().IsException()) {
    // Taking the exception clears it from the context; left pending, it could surface in a later,
    // unrelated engine call.
    QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx));
  } else {
    // An object with no listed members joins to an empty text, from which getline reads no line at
    // all.
    std::istringstream text(QuickJs::quick_to_cs_string(ctx, result.get()).value_or(""));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
  }
  return lines;
}

std::string FullName(const QuickJsBinding& b) {
  return b.namespaceName().empty() ? b.className() : b.namespaceName() + "." + b.className();
}

// Finds the base by following the script prototype chain one step and comparing object pointers,
// so it reports what the engine inherits from, not what the host types declare.
ExportDump::Class Describe(JSContext* ctx, const QuickJsBinding& binding, const std::vector<QuickJsBinding*>& all) {
  ExportDump::Class c;
  c.fullName = FullName(binding);
  ScopedValue parent(ctx, QuickJs::JS_GetPrototype(ctx, binding.prototype()));
  ScopedValue objectCtor(ctx, QuickJs::quick_get_global_prop_str(ctx, "Object"));
  ScopedValue objectProto(ctx, QuickJs::JS_GetPropertyStr(ctx, objectCtor.get(), "prototype"));
  // The engine's own Object.prototype stands behind the root class: no exported base.
  JSValue p = parent.get();
  bool plainRoot = p.IsObject() && objectProto.get().IsObject() && p.pointer() == objectProto.get().pointer();
  if (p.IsObject() && !plainRoot) {
    // Stays "?" unless a binding's prototype is this very object.
    c.base = "?";
    for (const QuickJsBinding* other : all) {
      if (other->prototype().IsObject() && other->prototype().pointer() == p.pointer()) c.base = FullName(*other);
    }
  }
  // Every script function owns these three properties, so they say nothing about what was
  // exported.
  c.members = Lines(ctx, binding.ctorValue(), "static ", "['length', 'name', 'prototype']");
  for (std::string& line : Lines(ctx, binding.prototype(), "", "['constructor']")) c.members.push_back(std::move(line));
  return c;
}

}  // namespace

// Fetching the list also defines the classes still awaiting their first use, so a dump changes
// which classes are defined.
std::vector<ExportDump::Class> ExportDump::Classes(JSContext* ctx) {
  std::vector<QuickJsBinding*> all = QuickJsBinding::ExportedBindings();
  std::vector<Class> classes;
  for (const QuickJsBinding* binding : all) {
    // The list spans all contexts; only this context's bindings can be read through ctx.
    if (binding->nativeContext() == ctx) classes.push_back(Describe(ctx, *binding, all));
  }
  return classes;
}

// Describes every class of the context before searching, so one lookup costs a full dump.
ExportDump::Class ExportDump::Find(JSContext* ctx, const std::string& fullName) {
  for (Class& c : Classes(ctx)) {
    if (c.fullName == fullName) return c;
  }
  return Class{fullName, "?", {}};
}

std::vector<std::string> ExportDump::Members(JSContext* ctx, JSValue object) { return Lines(ctx, object, "", "[]"); }

}  // namespace Quick
