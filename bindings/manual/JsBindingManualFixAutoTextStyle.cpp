// JsBindingManualFixAutoTextStyle: styles made from texts and the registry's tables filled from plain objects.
#include "bindings/manual/JsBindingManualFixAutoTextStyle.h"

#include <memory>
#include <optional>
#include <string>

#include "app/Utils.h"
#include "binding/NativeCall.h"
#include "binding/QuickJsBinding.h"
#include "display/text/TextStyle.h"
#include "host/handles/JsObject.h"
#include "host/quickjs/QuickJs.h"
#include "platform/engine/text/Font.h"

namespace Quick {

using Text = std::optional<std::string>;

// Lets scripts build text styles and hand whole font and style tables to the factory. Create sits
// on a constructor and returns a new style, while the two table setters sit on the factory's
// prototype and need an instance. The two exports look up separate bindings, so either can take
// effect without the other.
void JsBindingManualFixAutoTextStyle::ExportCreate(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<TextStyle>();
  if (binding == nullptr) return;
  binding->WhenDefined(ctx, [](JSContext* c, JSValue ctor, JSValue) {
    const QuickFunctionEntry entries[] = {QuickFunction("Create", &JsTextStyleCreate, 7)};
    NativeCall::Define(c, ctor, entries);
  });
}

void JsBindingManualFixAutoTextStyle::ExportFactory(JSContext* ctx) {
  QuickJsBinding* binding = QuickJsBinding::GetJsBindingData<TextStyleFactory>();
  if (binding == nullptr) return;
  binding->WhenDefined(ctx, [](JSContext* c, JSValue, JSValue proto) {
    QuickJs::quick_set_prop_function(c, proto, "SetFonts", &JsSetFonts, 1);
    QuickJs::quick_set_prop_function(c, proto, "SetStyles", &JsSetStyles, 1);
  });
}

JSValue JsBindingManualFixAutoTextStyle::JsTextStyleCreate(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                           JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // The seven arguments are read by position in the constructor's order. The texts stay
    // optional, so a missing one can reach the constructor as no value, distinct from an empty
    // text.
    Text code = call.Arg<Text>(0);
    int32_t fontId = call.Arg<int32_t>(1);
    int32_t fontSize = call.Arg<int32_t>(2);
    Text color = call.Arg<Text>(3);
    Text strokeColor = call.Arg<Text>(4);
    Text strokeOffset = call.Arg<Text>(5);
    Text shadowOffset = call.Arg<Text>(6);
    auto style = System::MakeRef<TextStyle>(code, fontId, fontSize, color, strokeColor, strokeOffset, shadowOffset);
    return call.Return(style);
  });
}

// Builds a complete new table from the object's properties before touching the factory, so a
// conversion that throws midway leaves the factory's present table in place.
JSValue JsBindingManualFixAutoTextStyle::JsSetFonts(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    auto object = System::MakeRef<JsObject>(call.ctx(), call.Raw(0));
    auto table = std::make_shared<TextStyleFactory::FontTable>();
    for (const std::string& name : object->GetPropertyNames()) {
      // Property names are texts but the table is keyed by number: { "1": a, "12": b } gives the
      // keys 1 and 12. If two names give the same number, the later one wins.
      int32_t key = Utils::CheckInt(System::Any(name));
      (*table)[key] = object->GetProperty<System::Ref<HalvaneEngine::Font>>(name);
    }
    call.Self<TextStyleFactory>().SetFonts(std::move(table));
    return JSValue::Undefined;
  });
}

// Works as JsSetFonts does, but the property names stay texts and become the keys unchanged. An
// object without properties still hands over an empty table.
JSValue JsBindingManualFixAutoTextStyle::JsSetStyles(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    auto object = System::MakeRef<JsObject>(call.ctx(), call.Raw(0));
    auto table = std::make_shared<TextStyleFactory::StyleTable>();
    for (const std::string& name : object->GetPropertyNames()) {
      (*table)[name] = object->GetProperty<System::Ref<TextStyle>>(name);
    }
    call.Self<TextStyleFactory>().SetStyles(std::move(table));
    return JSValue::Undefined;
  });
}

}  // namespace Quick
