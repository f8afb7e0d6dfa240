// The sample test entries, each on a freshly initialised default runtime.
#include "tests/binding/samples/SampleEntries.h"

#include "binding/NativeCall.h"
#include "host/handles/JsFunction.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/JsEngine.h"
#include "marshal/Marshal.h"
#include "marshal/ObjectCache.h"
#include "tests/binding/samples/SampleJsBindings.h"

namespace Quick {

namespace {

// Runs four small scenarios on the default engine. Each entry initialises it, installs its native
// functions or class bindings on the default context where it has some, and then evaluates a fixed
// script that calls into them. CClassTest leaves the engine up, so its caller has to shut it down;
// the others destroy it before they return.
void Initialize() { JsEngine::Initialize(nullptr, nullptr); }

// Adds nothing despite its name: it calls the first argument as a constructor without arguments
// and returns the new object, so myadd(Animal) acts like new Animal().
JSValue MyAdd(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv,
                         [](NativeCall& call) { return QuickJs::quick_call_constructor(call.ctx(), call.Raw(0), {}); });
}

// Reads the number from argument 0 and the function from argument 1. With no function it calls
// nothing; either way the script gets undefined.
JSValue MyFunc(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [argv](NativeCall& call) {
    int32_t n = QuickJs::quick_to_int32_from_args(call.ctx(), argv, 0);
    System::Ref<JsFunction> callback = call.Arg<System::Ref<JsFunction>>(1);
    if (callback) callback->Call(n + 1);
    return JSValue::Undefined;
  });
}

}  // namespace

void HelloWorld::Test() {
  Initialize();
  JsEngine::defaultRuntime()->EvalStringNoResult(
      "var bytes = CS.File.readAllBytes('/Users/dev/Desktop/hello.txt');\n"
      "console.log(bytes.length);\n"
      "CS.File.writeAllBytes('/Users/dev/Desktop/hello_copy.txt', bytes);\n");
  JsEngine::Destroy();
}

void CClassTest::Test() {
  Initialize();
  System::Ref<ScriptRuntime> rt = JsEngine::defaultRuntime();
  JSContext* ctx = JsEngine::defaultNativeContext();
  QuickJsBinding::Create<AnimalJsBinding>(ctx).Export();
  QuickJsBinding::Create<CatJsBinding>(ctx).Export();
  QuickJsBinding::Create<PersonJsBinding>(ctx).Export();
  rt->EvalStringNoResult(
      "var p = new Quick.Person('P1', 20);\n"
      "p.name = 'P2';\n"
      "p.age = 21;\n"
      "var hi = p.SayHi('1901');\n"
      "console.log('SayHi', hi);\n"
      "console.log('p.SayHi', p.SayHi('1901'));\n"
      "console.log(p.name, Quick.Person.StaticFunc());\n"
      "p = null;\n");
  // Runs after the script has set p to null, yet the Person may still be alive, because its
  // release waits for a later runtime update.
  rt->GetCache().Dump();
}

void CFunctionTest::Test() {
  Initialize();
  JSContext* ctx = JsEngine::defaultNativeContext();
  QuickJs::quick_set_global_prop_str(ctx, "myadd", QuickJs::quick_new_cfunction(ctx, &MyAdd, "myadd", 2));
  // The object from myadd must carry Animal's prototype, or a.eat() would fail. It prints zzz,
  // then the outer log prints undefined because eat returns nothing.
  JsEngine::defaultRuntime()->EvalStringNoResult(
      "function Animal() {}\n"
      "Animal.prototype.run = function () { console.log('Hello.'); };\n"
      "Animal.prototype.eat = function () { console.log('zzz'); };\n"
      "console.log('A');\n"
      "var a = myadd(Animal);\n"
      "console.log('B');\n"
      "console.log(a.eat());\n");
  JsEngine::Destroy();
}

void CallbackTest::Test() {
  Initialize();
  JSContext* ctx = JsEngine::defaultNativeContext();
  // The declared length of 1 does not cap the call: the script passes two arguments and MyFunc
  // reads the second as its callback.
  QuickJs::quick_set_global_prop_str(ctx, "myfunc", QuickJs::quick_new_cfunction(ctx, &MyFunc, "myfunc", 1));
  // MyFunc turns 1901 into 1902, which the script function prints.
  JsEngine::defaultRuntime()->EvalStringNoResult("myfunc(1901, function (v) { console.log(v); });\n");
  JsEngine::Destroy();
}

}  // namespace Quick
