// The sample bindings AnimalJsBinding, CatJsBinding and PersonJsBinding: the base class used by hand.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

// Each puts its class in "Quick" and converts through the runtime of the calling context. Unlike the kit's
// wrappers they test neither argument counts nor types; a missing argument reads as undefined.
class AnimalJsBinding : public QuickJsBinding {
public:
  explicit AnimalJsBinding(JSContext* ctx);
  void Export() override;

private:
  static JSValue constructorJs(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue Animal_s_StaticProp_Get(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue Animal_Run(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue Animal_Eat(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue Animal_GetThis(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue Animal_name_Get(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue Animal_name_Set(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

class CatJsBinding : public QuickJsBinding {
public:
  explicit CatJsBinding(JSContext* ctx);
  void Export() override;

private:
  static JSValue constructorJs(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue Cat_Eat(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

class PersonJsBinding : public QuickJsBinding {
public:
  explicit PersonJsBinding(JSContext* ctx);
  void Export() override;

private:
  static JSValue constructorJs(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue Person_s_StaticFunc(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue Person_SayHi(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue Person_name_Get(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue Person_name_Set(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
