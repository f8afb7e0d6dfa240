// Installing the tables of hand-written native functions.
#include "binding/NativeCall.h"

#include "host/quickjs/ScopedValue.h"
#include "marshal/JsBindingRegistry.h"

namespace Quick {

void NativeCall::Define(JSContext* ctx, JSValue obj, std::span<const QuickFunctionEntry> entries) {
  QuickJs::quick_define_functions(ctx, obj, entries);
}

// The table goes onto the new object first, and the namespace then receives it already filled.
void NativeCall::DefineObject(JSContext* ctx, const char* ns, const char* name,
                              std::span<const QuickFunctionEntry> entries) {
  ScopedValue space(ctx, JsBindingRegistry::quick_namespace(ctx, ns));
  ScopedValue object(ctx, QuickJs::JS_NewObject(ctx));
  QuickJs::quick_define_functions(ctx, object.get(), entries);
  // JS_SetPropertyStr takes over the reference it is given, so the object is released to it;
  // keeping it in the ScopedValue would free it twice.
  QuickJs::JS_SetPropertyStr(ctx, space.get(), name, object.release());
}

}  // namespace Quick
