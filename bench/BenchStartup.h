// Start-up classes of the registration table's average shape, and their table for the exporter.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "bench/BenchTypes.h"

namespace Bench::Startup {

// The registration table measured by its export dump: per class about 7 methods, 4 read-only and 5 read-write
// properties, 3.6 static methods (TypeOf included) and 2.6 static properties. These classes keep that shape.
inline constexpr int kClasses = 180;
inline constexpr const char* kMethods[] = {"M0", "M1", "M2", "M3", "M4", "M5", "M6"};
inline constexpr const char* kReadOnly[] = {"r0", "r1", "r2", "r3"};
inline constexpr const char* kReadWrite[] = {"w0", "w1", "w2", "w3", "w4"};
inline constexpr const char* kStaticMethods[] = {"S0", "S1", "S2"};
inline constexpr const char* kStaticProperties[] = {"P0", "P1"};

// What every member of every start-up class binds: the class only has to exist.
class Base : public System::Object {
  DRUNE_CLASS("BenchStartup", Base, System::Object);

public:
  double value = 0.0;
  double Get() const { return value; }
  void Set(double v) { value = v; }
  double Method(double a) { return value + a; }
  static double Static() { return 1.0; }
};

template <int N>
struct ClassName {
  static inline const std::string value = "C" + std::to_string(N);
};

template <int N>
class Synth : public Base {
  DRUNE_CLASS_EX("BenchStartup", ClassName<N>::value, Synth<N>, Base, ::System::TypeFlags::None);
};

template <int N>
class SynthJsBinding : public Quick::QuickJsBinding {
public:
  explicit SynthJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Synth<N>>()) {}
  void Export() override {
    Quick::ClassBuilder<Synth<N>> c(*this, "BenchStartup");
    c.template constructors<Quick::Ctor<>>();
    for (const char* name : kStaticProperties) c.static_property(name, &Base::Static);
    for (const char* name : kStaticMethods) c.static_method(name, &Base::Static);
    for (const char* name : kReadOnly) c.property(name, &Base::Get);
    for (const char* name : kReadWrite) c.property(name, &Base::Get, &Base::Set);
    for (const char* name : kMethods) c.method(name, &Base::Method);
  }
};

template <std::size_t... I>
std::array<Quick::JsBindingEntry, sizeof...(I) + 1> MakeTable(std::index_sequence<I...>) {
  return {{{"System", "Object", &Quick::MakeBinding<ObjectJsBinding>},
           {"BenchStartup", ClassName<static_cast<int>(I)>::value.c_str(),
            &Quick::MakeBinding<SynthJsBinding<static_cast<int>(I)>>}...}};
}

// The root class and the start-up classes, in that order.
inline const std::array<Quick::JsBindingEntry, kClasses + 1>& Table() {
  static const auto table = MakeTable(std::make_index_sequence<kClasses>{});
  return table;
}

}  // namespace Bench::Startup
