// Installing the tables of hand-written native functions.
#include "binding/NativeCall.h"

#include "marshal/JsBindingRegistry.h"

namespace Quick {

void NativeCall::Define(JSContext* ctx, JSValue obj, std::span<const QuickFunctionEntry> entries) {
  QuickJs::quick_define_functions(ctx, obj, entries);
}

void NativeCall::DefineObject(JSContext* ctx, const char* ns, const char* name,
                              std::span<const QuickFunctionEntry> entries) {
  JSValue space = JsBindingRegistry::quick_namespace(ctx, ns);
  JSValue object = QuickJs::JS_NewObject(ctx);
  QuickJs::quick_define_functions(ctx, object, entries);
  QuickJs::JS_SetPropertyStr(ctx, space, name, object);
  QuickJs::JS_FreeValue(ctx, space);
}

}  // namespace Quick
