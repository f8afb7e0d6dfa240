// The one declaration form of every binding class: hand-written in one fixed pattern, one class per bound type.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

// Declares binding class `Name` (in namespace Quick): its constructor hands the native context and the bound host
// type to QuickJsBinding, which registers the binding for that type; Export defines the script class with the
// type's members. The registration table declares every class from the registration order with this alone, so
// that reordering the table recompiles only the table.
#define DRUNE_JS_BINDING_CLASS(Name) \
  class Name : public QuickJsBinding { \
  public: \
    explicit Name(JSContext* ctx); \
    void Export() override; \
  }

// A binding's own source file declares its class with this and defines Export: the class as above, and the
// constructor binding it to host type `T` (named as the file's `using` lines name it).
#define DRUNE_JS_BINDING(Name, T) \
  DRUNE_JS_BINDING_CLASS(Name); \
  Name::Name(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<T>()) {}
