// A default script runtime per test with a small test binding (a root class for System.Object, sample classes and
// structs) exported into it, torn down fully afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/runtime/JsEngine.h"
#include "host/util/Log.h"
#include "marshal/Marshal.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "marshal/HostObjects.h"
#include "marshal/JsBindingRegistry.h"
#include "marshal/ObjectCache.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "tests/host/HostFixture.h"

namespace MarshalTest {

using HalvaneEngine::Vector2;
using HalvaneEngine::Vector3;
using Quick::JSValue;
using Quick::QuickJs;
using System::Ref;

// How many sample objects are alive, to see exactly when a host object goes.
inline int32_t& AliveAnimals() {
  static int32_t n = 0;
  return n;
}

class IPet {
  DRUNE_INTERFACE("MarshalTest", IPet);

public:
  virtual ~IPet() = default;
  virtual std::string Sound() const = 0;
};

class Animal : public System::Object {
  DRUNE_CLASS("MarshalTest", Animal, System::Object);

public:
  explicit Animal(std::string n = "Animal") : name(std::move(n)) { ++AliveAnimals(); }
  ~Animal() override { --AliveAnimals(); }
  std::string name;
  Ref<Animal> friendOf;
  Vector3 position;
};

class Cat : public Animal, public IPet {
  DRUNE_CLASS("MarshalTest", Cat, Animal, IPet);

public:
  explicit Cat(std::string n = "Cat") : Animal(std::move(n)) {}
  std::string Sound() const override { return "meow"; }
};

// No binding of its own: it reaches scripts as an object of the root class.
class Stone : public System::Object {
  DRUNE_CLASS("MarshalTest", Stone, System::Object);
};

// Compares by value; the amount may change while a script object stands for it.
class Money : public System::Object {
  DRUNE_CLASS("MarshalTest", Money, System::Object);

public:
  explicit Money(int32_t a) : amount(a) {}
  bool Equals(const System::Object* other) const override {
    auto* m = dynamic_cast<const Money*>(other);
    return m != nullptr && m->amount == amount;
  }
  int32_t GetHashCode() const override { return amount; }
  int32_t amount;
};

struct TimeSpan {
  DRUNE_STRUCT("System", TimeSpan);
  int64_t ticks = 0;
  bool operator==(const TimeSpan& o) const { return ticks == o.ticks; }
  int32_t GetHashCode() const { return System::IntegerHash(ticks); }
};

// A struct without a binding that holds a host object.
struct Holder {
  DRUNE_STRUCT("MarshalTest", Holder);
  Ref<Animal> animal;
  bool operator==(const Holder& o) const { return animal == o.animal; }
  int32_t GetHashCode() const { return static_cast<int32_t>(reinterpret_cast<uintptr_t>(animal.get())); }
};

enum class Mode : int32_t { Off = 0, On = 7 };
DRUNE_ENUM("MarshalTest", Mode);

// One script class for one host type: what the binding base class of the binding layer does, in small.
class TestBinding : public Quick::JsBindingData {
public:
  using Callback = Quick::QuickJsFunction;
  struct Member {
    const char* name;
    Callback method = nullptr;
    Callback getter = nullptr;
    Callback setter = nullptr;
    int32_t length = 0;
  };

  TestBinding(const System::Type* type, std::string name, Callback ctor, std::vector<Member> members)
      : JsBindingData(type), _name(std::move(name)), _ctor(ctor), _members(std::move(members)) {}

  // Registers the binding, defines its class in the namespace "MarshalTest" of ctx, chained to the prototype of
  // the nearest exported base binding.
  void Export(JSContext* ctx) {
    Quick::JsBindingRegistry::Register(this);
    uint32_t id = 0;
    QuickJs::JS_NewClassID(&id);
    JSValue baseProto = JSValue::Null;
    if (auto* parent = static_cast<TestBinding*>(Quick::JsBindingRegistry::GetParentClassBinding(csType()))) {
      if (parent->_prototype.IsObject()) baseProto = QuickJs::JS_NewObjectProtoClass(ctx, parent->_prototype, 1);
    }
    _prototype = QuickJs::quick_new_class(ctx, _name.c_str(), id, baseProto, &Quick::HostObjects::Finalizer);
    ClassDefined(ctx, id);
    JSValue ns = Quick::JsBindingRegistry::quick_namespace(ctx, "MarshalTest");
    if (_ctor) {
      JSValue ctor = QuickJs::JS_NewCFunction2(ctx, _ctor, _name.c_str(), 0, Quick::JS_CFUNC_constructor, 0);
      QuickJs::JS_SetConstructor(ctx, ctor, _prototype);
      QuickJs::JS_SetPropertyStr(ctx, ns, _name.c_str(), ctor);
    }
    for (const Member& m : _members) {
      if (m.method) QuickJs::quick_set_prop_function(ctx, _prototype, m.name, m.method, m.length);
      else QuickJs::quick_set_prop_get_set(ctx, _prototype, m.name, m.getter, m.setter);
    }
    QuickJs::JS_FreeValue(ctx, ns);
  }
  void Release(JSContext* ctx) {
    QuickJs::JS_FreeValue(ctx, _prototype);
    _prototype = JSValue{};
    SetClassId(0);
  }
  JSValue prototype() const { return _prototype; }

private:
  std::string _name;
  Callback _ctor;
  std::vector<Member> _members;
  JSValue _prototype{};
};

// The sample bindings' callbacks: every one catches everything, as every native callback must.
template <class F>
JSValue Guard(JSContext* ctx, F&& f) {
  try {
    return f(*Quick::JsEngine::GetRuntime(ctx));
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

inline JSValue NewAnimal(JSContext* ctx, JSValue, int32_t argc, JSValue* argv) {
  return Guard(ctx, [&](Quick::ScriptRuntime& rt) {
    Ref<Animal> a(argc > 0 ? new Animal(rt.GetValue<std::string>(argv, 0)) : new Animal());
    return rt.NewJsValue(a);
  });
}
inline JSValue NewCat(JSContext* ctx, JSValue, int32_t argc, JSValue* argv) {
  return Guard(ctx, [&](Quick::ScriptRuntime& rt) {
    Ref<Cat> c(argc > 0 ? new Cat(rt.GetValue<std::string>(argv, 0)) : new Cat());
    return rt.NewJsValue(c);
  });
}
inline JSValue NewVector3(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guard(ctx, [&](Quick::ScriptRuntime& rt) {
    Vector3 v(rt.GetValue<float>(argv, 0), rt.GetValue<float>(argv, 1), rt.GetValue<float>(argv, 2));
    return rt.NewJsValue(v);
  });
}
inline JSValue NewVector2(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  return Guard(ctx, [&](Quick::ScriptRuntime& rt) {
    return rt.NewJsValue(Vector2(rt.GetValue<float>(argv, 0), rt.GetValue<float>(argv, 1)));
  });
}

inline JSValue AnimalGetName(JSContext* ctx, JSValue self, int32_t, JSValue*) {
  return Guard(ctx, [&](Quick::ScriptRuntime& rt) {
    Animal* a = QuickJs::quick_class<Animal>(ctx, self);
    if (!a) throw System::NullReferenceException();
    return rt.NewJsValue(a->name);
  });
}
inline JSValue AnimalSetName(JSContext* ctx, JSValue self, int32_t, JSValue* argv) {
  return Guard(ctx, [&](Quick::ScriptRuntime& rt) {
    Animal* a = QuickJs::quick_class<Animal>(ctx, self);
    if (!a) throw System::NullReferenceException();
    a->name = rt.GetValue<std::string>(argv, 0);
    return JSValue::Undefined;
  });
}
inline JSValue AnimalGetThis(JSContext* ctx, JSValue self, int32_t, JSValue*) {
  return Guard(ctx, [&](Quick::ScriptRuntime& rt) { return rt.NewJsValue(QuickJs::quick_class<Animal>(ctx, self)); });
}
// Befriend(other): takes an Animal argument (borrowed for the call, held once stored).
inline JSValue AnimalBefriend(JSContext* ctx, JSValue self, int32_t, JSValue* argv) {
  return Guard(ctx, [&](Quick::ScriptRuntime& rt) {
    Animal* a = QuickJs::quick_class<Animal>(ctx, self);
    Animal* other = rt.GetValue<Animal*>(argv, 0);
    a->friendOf = other;
    return rt.NewJsValue(other != nullptr);
  });
}
inline JSValue AnimalGetFriend(JSContext* ctx, JSValue self, int32_t, JSValue*) {
  return Guard(ctx, [&](Quick::ScriptRuntime& rt) { return rt.NewJsValue(QuickJs::quick_class<Animal>(ctx, self)->friendOf); });
}
inline JSValue AnimalGetPosition(JSContext* ctx, JSValue self, int32_t, JSValue*) {
  return Guard(ctx, [&](Quick::ScriptRuntime& rt) { return rt.NewJsValue(QuickJs::quick_class<Animal>(ctx, self)->position); });
}
inline JSValue AnimalSetPosition(JSContext* ctx, JSValue self, int32_t, JSValue* argv) {
  return Guard(ctx, [&](Quick::ScriptRuntime& rt) {
    QuickJs::quick_class<Animal>(ctx, self)->position = rt.GetValue<Vector3>(argv, 0);
    return JSValue::Undefined;
  });
}
inline JSValue CatSound(JSContext* ctx, JSValue self, int32_t, JSValue*) {
  return Guard(ctx, [&](Quick::ScriptRuntime& rt) {
    IPet* pet = QuickJs::quick_class<IPet>(ctx, self);
    return rt.NewJsValue(pet ? pet->Sound() : std::string("none"));
  });
}
inline JSValue Vector3GetX(JSContext* ctx, JSValue self, int32_t, JSValue*) {
  return Guard(ctx, [&](Quick::ScriptRuntime& rt) { return rt.NewJsValue(QuickJs::quick_struct<Vector3>(ctx, self).x); });
}
inline JSValue Vector3Scaled(JSContext* ctx, JSValue self, int32_t, JSValue* argv) {
  return Guard(ctx, [&](Quick::ScriptRuntime& rt) {
    Vector3 v = QuickJs::quick_struct<Vector3>(ctx, self);
    float k = rt.GetValue<float>(argv, 0);
    return rt.NewJsValue(Vector3(v.x * k, v.y * k, v.z * k));
  });
}

// The process's sample bindings. Each test registers and exports them again into its fresh runtime.
struct Bindings {
  TestBinding object{System::TypeOf<System::Object>(), "Object", nullptr, {}};
  TestBinding animal{System::TypeOf<Animal>(), "Animal", &NewAnimal,
                     {{"name", nullptr, &AnimalGetName, &AnimalSetName},
                      {"GetThis", &AnimalGetThis},
                      {"Befriend", &AnimalBefriend, nullptr, nullptr, 1},
                      {"friend", nullptr, &AnimalGetFriend},
                      {"position", nullptr, &AnimalGetPosition, &AnimalSetPosition}}};
  TestBinding cat{System::TypeOf<Cat>(), "Cat", &NewCat, {{"Sound", &CatSound}}};
  TestBinding vector3{System::TypeOf<Vector3>(), "Vector3", &NewVector3,
                      {{"x", nullptr, &Vector3GetX}, {"Scaled", &Vector3Scaled, nullptr, nullptr, 1}}};
  TestBinding vector2{System::TypeOf<Vector2>(), "Vector2", &NewVector2, {}};
  TestBinding timeSpan{System::TypeOf<TimeSpan>(), "TimeSpan", nullptr, {}};

  std::vector<TestBinding*> All() { return {&object, &animal, &cat, &vector3, &vector2, &timeSpan}; }
  static Bindings& Get() {
    static Bindings* bindings = new Bindings();
    return *bindings;
  }
};

class MarshalFixture : public ::testing::Test {
protected:
  void SetUp() override {
    AliveAnimals() = 0;
    Quick::JsEngine::Initialize(nullptr, nullptr);
    rt = Quick::JsEngine::defaultRuntime();
    ctx = rt->nativeContext();
    if (ExportBindings()) {
      // All bindings are registered before any exports, so every class finds its bound base.
      for (TestBinding* b : Bindings::Get().All()) Quick::JsBindingRegistry::Register(b);
      for (TestBinding* b : Bindings::Get().All()) b->Export(ctx);
    }
  }
  void TearDown() override {
    for (TestBinding* b : Bindings::Get().All()) b->Release(ctx);
    rt = nullptr;
    // A leaked script value makes the engine abort here in builds without NDEBUG.
    Quick::JsEngine::Shutdown(Quick::JsEngine::Teardown::Full);
    Quick::JsBindingRegistry::Reset();
    EXPECT_EQ(AliveAnimals(), 0) << "a host object outlived the full teardown";
  }
  virtual bool ExportBindings() const { return true; }

  Bindings& B() { return Bindings::Get(); }

  JSValue Eval(const std::string& source) { return rt->EvalString(source); }
  void Run(const std::string& source) {
    JSValue v = rt->EvalString(source);
    EXPECT_FALSE(v.IsException()) << source;
    QuickJs::JS_FreeValue(ctx, v);
  }
  std::optional<std::string> EvalText(const std::string& source) {
    JSValue v = rt->EvalString(source);
    std::optional<std::string> text = v.IsException() ? std::nullopt : v.ToString(ctx);
    QuickJs::JS_FreeValue(ctx, v);
    return text;
  }
  // Puts a value the test owns under the global name (the global takes the reference).
  void SetGlobal(const std::string& name, JSValue v) { QuickJs::quick_set_global_prop_str(ctx, name.c_str(), v); }
  // The script's text for an expression over the value v, made available as `$` (v is taken over).
  std::optional<std::string> With(JSValue v, const std::string& expression) {
    SetGlobal("$", v);
    std::optional<std::string> text = EvalText(expression);
    Run("$ = undefined;");
    return text;
  }
  // A full collection, as the engine runs it: finalizers hand their records over.
  void Collect() { QuickJs::JS_RunGC(rt->nativeRuntime()); }
  Quick::ObjectCache& Cache() { return rt->GetCache(); }
  std::string ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const System::Exception& e) {
      return std::string(e.TypeName()) + ": " + e.Message();
    }
    return "no error";
  }
  // Error-level lines' text after the time stamp.
  std::vector<std::string> ErrorLines() const {
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) {
      if (line.type != HalvaneEngine::LogType::Error) continue;
      size_t p = line.text.find("]: ");
      lines.push_back(p == std::string::npos ? line.text : line.text.substr(p + 3));
    }
    return lines;
  }

  HalvaneEngine::LogCapture log;
  Ref<Quick::ScriptRuntime> rt;
  JSContext* ctx = nullptr;
};

using HostTest::Owned;

}  // namespace MarshalTest
