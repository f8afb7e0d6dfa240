// JsBindingManualFixAutoTextStyle: TextStyle.Create and the style factory's SetFonts and SetStyles.
#pragma once

#include <cstdint>

#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualFixAutoTextStyle {
public:
  JsBindingManualFixAutoTextStyle() = delete;
  // The static Create of CS.TextStyle; nothing when TextStyle has no binding.
  static void ExportCreate(JSContext* ctx);
  // SetFonts and SetStyles on the CS.TextStyleFactory prototype; nothing when the factory has no binding.
  static void ExportFactory(JSContext* ctx);

  static JSValue JsTextStyleCreate(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsSetFonts(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsSetStyles(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
