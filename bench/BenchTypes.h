// The host classes the benchmarks cross into, and their bindings written with the kit.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "binding/BindingExporter.h"
#include "binding/ClassBuilder.h"
#include "binding/QuickJsBinding.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace Bench {

// Three floats crossing as a struct copy, shaped like the engine's Vector3.
struct Vec3 {
  DRUNE_STRUCT("Bench", Vec3);
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  Vec3() = default;
  Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Compares the same three fields that GetHashCode combines, each through System's float helpers.
  // A field added to one must be added to the other, or two equal values could hash differently.
  bool operator==(const Vec3& o) const {
    return System::FloatEquals(x, o.x) && System::FloatEquals(y, o.y) && System::FloatEquals(z, o.z);
  }
  int32_t GetHashCode() const {
    return System::HashCombine(System::HashCombine(System::FloatHash(x), System::FloatHash(y)), System::FloatHash(z));
  }
};

// A host object with the members each crossing needs; every member does as little as the raw baseline's.
class Host : public System::Object {
  DRUNE_CLASS("Bench", Host, System::Object);

public:
  double total = 0.0;
  Vec3 position{1.0f, 2.0f, 3.0f};
  // Empty until SetOther is called, and Other() then returns null.
  System::Ref<Host> other;

  // Running sum shared by the static members that return nothing, so each call leaves a visible
  // effect. It is a plain double with no lock, so callers must stay on one thread.
  static inline double sink = 0.0;
  static void S0() { sink += 1.0; }
  static void S1(double a) { sink += a; }
  static void S3(double a, double b, double c) { sink += a + b + c; }
  // False still performs the addition, with 0.0, so both values cost the same write.
  static void B(bool b) { sink += b ? 1.0 : 0.0; }
  // Adds the length in bytes, not characters: "é" in UTF-8 adds 2.
  static void Str(const std::string& s) { sink += static_cast<double>(s.size()); }
  static Vec3 MakeVec(float x) { return Vec3(x, 0.0f, 0.0f); }
  static std::string Name() { return "hello, world"; }
  static std::vector<int32_t> Arr() { return {1, 2, 3, 4}; }

  void Add(double a) { total += a; }
  // Null is accepted and adds 0.
  void Take(Host* h) { total += h != nullptr ? 1.0 : 0.0; }
  // Overloads of one count: a number is tried last.
  void Pick(const std::string& s) { total += static_cast<double>(s.size()); }
  // The overloads leave different amounts in total, which shows which one ran: "abc" adds 3, a
  // host adds 2, and 0.5 adds 0.5.
  void Pick(Host* h) { total += h != nullptr ? 2.0 : 0.0; }
  void Pick(double a) { total += a; }
  Host* Other() const { return other.get(); }
  // Returns a copy, so changing the result leaves position as it was.
  Vec3 Pos() const { return position; }
  // Sums the components into total and does not touch position: passing the initial Pos() adds 1 +
  // 2 + 3 = 6.
  void Move(const Vec3& v) { total += v.x + v.y + v.z; }
  // Reads the same total that Add, Take, Pick and Move add to, so a script sees their sum here,
  // and set_value overwrites it.
  double value() const { return total; }
  void set_value(double v) { total = v; }
};

// The root class every host-backed object's prototype chain ends in.
class ObjectJsBinding : public Quick::QuickJsBinding {
public:
  explicit ObjectJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<System::Object>()) {}
  void Export() override {
    Quick::ClassBuilder<System::Object> c(*this, "System");
    c.constructors<Quick::Ctor<>>();
    c.method("ToString", &System::Object::ToString);
  }
};

class HostJsBinding : public Quick::QuickJsBinding {
public:
  explicit HostJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Host>()) {}
  void Export() override {
    // The namespace given here matches this class's row in Table; change both together.
    Quick::ClassBuilder<Host> c(*this, "Bench");
    c.constructors<Quick::Ctor<>>();
    c.static_method("S0", &Host::S0);
    c.static_method("S1", &Host::S1);
    c.static_method("S3", &Host::S3);
    c.static_method("B", &Host::B);
    c.static_method("Str", &Host::Str);
    c.static_method("MakeVec", &Host::MakeVec);
    c.static_method("Name", &Host::Name);
    c.static_method("Arr", &Host::Arr);
    c.property("value", &Host::value, &Host::set_value);
    c.method("Add", &Host::Add);
    c.method("Take", &Host::Take);
    // The bare name &Host::Pick is ambiguous, so each overload is selected by its signature. The
    // double version stays last, after the string and host ones.
    c.method("Pick", Quick::overload<void (Host::*)(const std::string&)>(&Host::Pick),
             Quick::overload<void (Host::*)(Host*)>(&Host::Pick), Quick::overload<void (Host::*)(double)>(&Host::Pick));
    c.method("Other", &Host::Other);
    c.method("Pos", &Host::Pos);
    c.method("Move", &Host::Move);
    // Host has no such member, so the lambda takes the object as its first parameter and stores
    // the argument in its Ref field.
    c.method("SetOther", [](Host& self, Host* o) { self.other = System::Ref<Host>(o); });
  }
};

class Vec3JsBinding : public Quick::QuickJsBinding {
public:
  explicit Vec3JsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Vec3>()) {}
  void Export() override {
    Quick::ClassBuilder<Vec3> c(*this, "Bench");
    // Scripts get just the three-float constructor; the C++ default constructor is not registered.
    c.constructors<Quick::Ctor<float, float, float>>();
    // Bound straight to the data member, with no getter or setter function as Host's value has.
    c.property("x", &Vec3::x);
    c.property("y", &Vec3::y);
    c.property("z", &Vec3::z);
  }
};

// Each row pairs a namespace and class name with the factory for its binding. Being inline, the
// array is one object across all sources that include this header.
inline const Quick::JsBindingEntry Table[] = {
    {"System", "Object", &Quick::MakeBinding<ObjectJsBinding>},
    {"Bench", "Host", &Quick::MakeBinding<HostJsBinding>},
    {"Bench", "Vec3", &Quick::MakeBinding<Vec3JsBinding>},
};

}  // namespace Bench
