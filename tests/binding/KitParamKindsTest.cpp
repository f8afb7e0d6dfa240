// The parameter and result kinds a binding list may name: raw script values, functions, Any, enums, arrays,
// host types, factories, static accessors and read-only fields.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/handles/JsFunction.h"
#include "tests/binding/BindingFixture.h"

namespace KitTest {

// Binds a small host class through the builder, then runs script expressions against it and
// compares each result as text. The fixture exports the root and Gadget bindings into its context,
// and the test creates one object g and one recording function f that the cases share. Gadget's
// methods return short strings or numbers that show how an argument arrived on the host side.
// Because state carries over from case to case, and the static hidden outlives a test, SetUp puts
// hidden back to 5.
enum class Mode : int32_t { Off = 0, On = 1 };
DRUNE_ENUM("KitTest", Mode);

class Gadget : public System::Object {
  DRUNE_CLASS("KitTest", Gadget, System::Object);

public:
  static System::Ref<Gadget> Make(int32_t level) {
    auto g = System::MakeRef<Gadget>();
    g->level = level;
    return g;
  }
  int32_t level = 0;
  const std::string tag = "t";
  Mode mode = Mode::Off;
  static inline int32_t hidden = 5;
  static int32_t GetHidden() { return hidden; }
  // Stores ten times the value, so a script write of 2 reads back as 20; a write that bypassed the
  // setter would read back as 2.
  static void SetHidden(int32_t v) { hidden = v * 10; }

  std::string Kind(Quick::JSValue) const { return "raw"; }
  std::string Call(const System::Ref<Quick::JsFunction>& f) const {
    // Passes level as the only argument, so with g.level at 3 the script function records 3. A
    // null function is a valid argument and skips the call.
    if (f) f->Call(level);
    return f ? "called" : "null";
  }
  std::string Describe(const System::Any& a) const { return a.IsNull() ? "null" : a.ToString(); }
  // Takes a plain vector, so a script null is expected to arrive as an empty one and sum to 0;
  // Count uses an optional to keep the two apart.
  int32_t Total(const std::vector<int32_t>& v) const {
    int32_t t = 0;
    for (int32_t x : v) t += x;
    return t;
  }
  std::vector<std::string> Words() const { return {"a", "b"}; }
  // Null and empty arrays differ both ways.
  std::string Count(const std::optional<std::vector<int32_t>>& v) const {
    // An empty array is an engaged optional of size 0 and gives "0", while null or undefined gives
    // "none".
    return v ? std::to_string(v->size()) : "none";
  }
  std::optional<std::vector<int32_t>> Maybe(int32_t n) const {
    // Must run before the cast below: -1 turned into size_t would ask for an enormous vector.
    if (n < 0) return std::nullopt;
    return std::vector<int32_t>(static_cast<size_t>(n), 1);
  }
  const System::Type* Type() const { return GetType(); }
  // Compares addresses, so the script's type object has to come back as the very pointer GetType
  // returns, not as an equal copy.
  bool Same(const System::Type* t) const { return t == GetType(); }
};

class GadgetJsBinding : public QuickJsBinding {
public:
  explicit GadgetJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Gadget>()) {}
  void Export() override {
    ClassBuilder<Gadget> c(*this, "KitTest");
    // Factories stand in for constructors: a number becomes the level, a string its length, so
    // 'abcd' gives level 4. A boolean fits neither and must be refused.
    c.constructors(&Gadget::Make, [](const std::string& s) { return Gadget::Make(static_cast<int32_t>(s.size())); });
    c.static_property("hidden", &Gadget::GetHidden, &Gadget::SetHidden);
    // Reads the field itself, so it shows what the setter stored: after hidden = 2, ro is 20.
    c.static_property("ro", Quick::readonly(&Gadget::hidden));
    // The field is writable on the host, so the wrapper is what keeps scripts from changing it;
    // tag below is const and needs none.
    c.property("level", Quick::readonly(&Gadget::level));
    c.property("tag", &Gadget::tag);
    c.property("mode", &Gadget::mode);
    c.method("Kind", &Gadget::Kind);
    c.method("Call", &Gadget::Call);
    c.method("Describe", &Gadget::Describe);
    c.method("Total", &Gadget::Total);
    c.method("Words", &Gadget::Words);
    c.method("Count", &Gadget::Count);
    c.method("Maybe", &Gadget::Maybe);
    c.method("Type", &Gadget::Type);
    c.method("Same", &Gadget::Same);
    // The first parameter receives the object, so a script passes the mode alone.
    c.method("SetMode", [](Gadget* self, Mode m) { self->mode = m; });
  }
};

namespace {

const Quick::JsBindingEntry GadgetTable[] = {
    {"System", "Object", &Quick::MakeBinding<TestObjectJsBinding>},
    {"KitTest", "Gadget", &Quick::MakeBinding<GadgetJsBinding>},
};

class ParamKindsTest : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    Quick::BindingExporter::Export(ctx, GadgetTable, {});
    Gadget::hidden = 5;
  }
};

TEST_F(ParamKindsTest, EveryKindCrosses) {
  Run("var g = new KitTest.Gadget(3); var seen = []; function f(v) { seen.push(v); }");
  // Keep the order of the last cases: hidden reads 5 only before the assignment, and the final
  // case still expects the 20 left by the one before it.
  const HostTest::ScriptCase cases[] = {
      {"g.level", "3"},
      {"(g.level = 9, g.level)", "3"},
      {"new KitTest.Gadget('abcd').level", "4"},
      {"new KitTest.Gadget(true)", "error: arguments not match."},
      {"(g.tag = 'x', g.tag)", "t"},
      {"(g.mode = 1, g.mode)", "1"},
      {"(g.SetMode(0), g.mode)", "0"},
      {"g.SetMode('1')", "error: arguments not match."},
      {"g.Kind(Symbol())", "raw"},
      {"g.Kind(undefined)", "raw"},
      {"g.Call(f) + ':' + seen.join()", "called:3"},
      {"g.Call(null)", "null"},
      {"g.Call(1)", "error: arguments not match."},
      {"g.Describe(2.5)", "2.5"},
      {"g.Describe(null)", "null"},
      {"g.Describe('s')", "s"},
      {"g.Total([1, 2, 3])", "6"},
      {"g.Total(null)", "0"},
      {"(function () { try { g.Total({ length: 2147483647 }); } catch (e) { return e.message.split('\\n')[0]; } })()",
       "ArgumentOutOfRangeException: An array of length 2147483647 is longer than the host reads (at most "
       "4194304 elements)."},
      {"g.Words().join('+')", "a+b"},
      {"g.Count(null)", "none"},
      {"g.Count(undefined)", "none"},
      {"g.Count([])", "0"},
      {"g.Count([4, 5])", "2"},
      {"g.Count(3)", "error: arguments not match."},
      {"g.Maybe(-1) === null", "true"},
      {"JSON.stringify(g.Maybe(0))", "[]"},
      {"JSON.stringify(g.Maybe(2))", "[1,1]"},
      {"g.Type() === KitTest.Gadget.TypeOf()", "true"},
      {"g.Same(KitTest.Gadget.TypeOf())", "true"},
      {"g.Same(System.Object.TypeOf())", "false"},
      {"KitTest.Gadget.hidden", "5"},
      {"(KitTest.Gadget.hidden = 2, KitTest.Gadget.ro)", "20"},
      {"(KitTest.Gadget.ro = 7, KitTest.Gadget.ro)", "20"},
  };
  Check(cases);
}

}  // namespace
}  // namespace KitTest
