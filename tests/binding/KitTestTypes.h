// Host types and their bindings for the kit's tests: a root, a small class hierarchy, a struct and a toolkit class.
#pragma once

#include <cstdint>
#include <string>

#include "binding/ClassBuilder.h"
#include "binding/QuickJsBinding.h"
#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace KitTest {

using Quick::ClassBuilder;
using Quick::Ctor;
using Quick::overload;
using Quick::QuickJsBinding;

// Provides the host types that the binding tests share, with a binding class for each that
// describes it to scripts. A binding hands its type to the base constructor, and its Export fills
// a ClassBuilder with constructors, properties and methods under the same namespace that the
// type's own macro names. Node carries the widest mix of members, Leaf overrides one of them,
// Point is a value type, and others cover classes without script constructors. Many methods return
// a short text or number that tells which overload or override ran.
struct Point {
  DRUNE_STRUCT("KitTest", Point);
  float x = 0.0f;
  float y = 0.0f;
  Point() = default;
  Point(float x_, float y_) : x(x_), y(y_) {}
  explicit Point(float both) : x(both), y(both) {}
  bool operator==(const Point& o) const { return System::FloatEquals(x, o.x) && System::FloatEquals(y, o.y); }
  // Hashes the same two fields that operator== compares, through the matching float helper; a
  // field added to one must be added to the other, or equal points could hash differently.
  int32_t GetHashCode() const { return System::HashCombine(System::FloatHash(x), System::FloatHash(y)); }
  float Sum() const { return x + y; }
  // Changes the point in place and returns nothing, so a caller sees the effect only if the call
  // reaches its own point and not a copy.
  void Scale(float k) {
    x *= k;
    y *= k;
  }
  // Answers false for every value, so comparing equal points gives true only when the typed
  // overload below was chosen.
  bool Equals(const System::Any&) const { return false; }
  bool Equals(const Point& o) const { return *this == o; }
  static const Point zero;
  static Point Add(const Point& a, const Point& b) { return Point(a.x + b.x, a.y + b.y); }
};

// Defined after the struct because Point is still incomplete inside its own body; inline lets
// several source files include this header without duplicate definitions.
inline const Point Point::zero{0.0f, 0.0f};

class Node : public System::Object {
  DRUNE_CLASS("KitTest", Node, System::Object);

public:
  Node() = default;
  explicit Node(std::string n) : name(std::move(n)) {}
  Node(std::string n, int32_t c) : name(std::move(n)), count(c) {}

  std::string name;
  int32_t count = 0;
  // Being const, it gives the binding a member that can be read but not written.
  const int32_t fixed = 7;

  std::string Label() const { return "<" + name + ">"; }
  // Not the inverse of Label: setting "a" stores "a!" as the name, and Label then returns "<a!>".
  void SetLabel(const std::string& s) { name = s + "!"; }
  virtual std::string Kind() const { return "node"; }

  // Each overload returns the name of its parameter kind, so the result reveals the choice. Script
  // numbers have a single type, so the int32_t and float forms compete for the same kind of
  // argument.
  std::string Take(int32_t) const { return "int"; }
  std::string Take(float) const { return "float"; }
  std::string Take(bool) const { return "bool"; }
  std::string Take(const std::string&) const { return "string"; }
  std::string Take(Node*) const { return "node"; }
  std::string Take(const Point&) const { return "point"; }
  std::string Take(int32_t, int32_t) const { return "two"; }

  // Both Pair overloads take two arguments, so only their types separate them: (1, "a") gives "1a"
  // and ("a", 1) gives "a1".
  std::string Pair(int32_t a, const std::string& b) const { return std::to_string(a) + b; }
  std::string Pair(const std::string& a, int32_t b) const { return a + std::to_string(b); }
  void Fail() const { throw System::ArgumentException("bad node"); }

  // One value for the whole process and writable from scripts, so a write stays visible until
  // something sets it again.
  static inline int32_t counter = 0;
  static std::string Hello() { return "hello"; }
  static int32_t Twice(int32_t v) { return v * 2; }
};

class Leaf : public Node {
  DRUNE_CLASS("KitTest", Leaf, Node);

public:
  Leaf() : Node("leaf") {}
  std::string Kind() const override { return "leaf"; }
};

class Other : public System::Object {
  DRUNE_CLASS("KitTest", Other, System::Object);
};

class Shape : public System::Object {
  DRUNE_ABSTRACT_CLASS("KitTest", Shape, System::Object);
};

class Panel : public System::Object {
  DRUNE_CLASS("Lumerel", Panel, System::Object);

public:
  float px = 0.0f;
  // Stores the sum, so a single field shows that both arguments arrived: (1, 2) leaves px at 3.
  void SetXY(float x, float y) { px = x + y; }
  static int32_t GetCount() { return 3; }
};

// The root stands in for the base library's System.Object binding.
class TestObjectJsBinding : public QuickJsBinding {
public:
  explicit TestObjectJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<System::Object>()) {}
  void Export() override {
    ClassBuilder<System::Object> c(*this, "System");
    c.constructors<Ctor<>>();
    c.method("ToString", &System::Object::ToString);
  }
};

class NodeJsBinding : public QuickJsBinding {
public:
  explicit NodeJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Node>()) {}
  void Export() override {
    ClassBuilder<Node> c(*this, "KitTest");
    // The three forms take zero, one and two arguments, so the argument count alone selects one.
    c.constructors<Ctor<>, Ctor<std::string>, Ctor<std::string, int32_t>>();
    // Declared out of group order on purpose: the builder defines the groups in their fixed order.
    c.method("Label", &Node::Label);
    c.static_property("counter", &Node::counter);
    c.property("name", &Node::name);
    c.static_method("Hello", &Node::Hello);
    c.property("count", &Node::count);
    // The const member is bound directly, without a read-only wrapper; its reflection entry has no
    // setter.
    c.property("fixed", &Node::fixed);
    // Differs from the method Label only in case, so the two names must stay distinct on the
    // script side.
    c.property("label", &Node::Label, &Node::SetLabel);
    // The getter throws on every read, which lets a test follow a host exception out of a property
    // access.
    c.property("boom", [](const Node&) -> int32_t { throw System::InvalidOperationException("no boom"); });
    c.constant("Limit", 1e-05f);
    c.static_method("Twice", &Node::Twice);
    c.method("Kind", &Node::Kind);
    // The casts are required: &Node::Take names seven functions, and without a signature the
    // compiler cannot deduce one. Their order is also the order of the reflection entries.
    c.method("Take", overload<std::string (Node::*)(int32_t) const>(&Node::Take),
             overload<std::string (Node::*)(float) const>(&Node::Take),
             overload<std::string (Node::*)(bool) const>(&Node::Take),
             overload<std::string (Node::*)(const std::string&) const>(&Node::Take),
             overload<std::string (Node::*)(Node*) const>(&Node::Take),
             overload<std::string (Node::*)(const Point&) const>(&Node::Take),
             overload<std::string (Node::*)(int32_t, int32_t) const>(&Node::Take));
    c.method("Pair", overload<std::string (Node::*)(int32_t, const std::string&) const>(&Node::Pair),
             overload<std::string (Node::*)(const std::string&, int32_t) const>(&Node::Pair));
    c.method("Fail", &Node::Fail);
    // Shares its name with the static Twice but multiplies by count: on a node with count 3, an
    // argument of 4 gives 12, where the static form gives 8.
    c.method("Twice", [](Node& self, int32_t v) { return self.count * v; });
  }
};

class LeafJsBinding : public QuickJsBinding {
public:
  explicit LeafJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Leaf>()) {}
  void Export() override {
    ClassBuilder<Leaf> c(*this, "KitTest");
    c.constructors<Ctor<>>();
    // Kind is virtual, so a Leaf answers "leaf" even when it is called through Node's own entry.
    c.method("Kind", &Leaf::Kind);
  }
};

// A class without constructors for scripts.
class Sealed : public System::Object {
  DRUNE_CLASS("KitTest", Sealed, System::Object);
};

class SealedJsBinding : public QuickJsBinding {
public:
  explicit SealedJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Sealed>()) {}
  void Export() override { ClassBuilder<Sealed> c(*this, "KitTest"); }
};

class OtherJsBinding : public QuickJsBinding {
public:
  explicit OtherJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Other>()) {}
  void Export() override {
    ClassBuilder<Other> c(*this, "KitTest");
    c.constructors<Ctor<>>();
    // Names of one overload that take host objects, borrowed and held, alone and after other arguments.
    c.method("KindOf", [](const Other&, Node* n) { return n ? n->Kind() : std::string("none"); });
    // Takes a Ref by value, which keeps the node referenced for the whole call, while the raw
    // pointers in the neighbouring methods only borrow it.
    c.method("Held", [](const Other&, System::Ref<Node> n) { return n ? n->Label() : std::string("none"); });
    // Null is allowed for either node and is spelled out in the result: 1, a leaf and null give
    // "1leafnone".
    c.method("Both", [](const Other&, int32_t k, Node* a, Node* b) {
      return std::to_string(k) + (a ? a->Kind() : "none") + (b ? b->Kind() : "none");
    });
    c.method("After", [](const Other&, const std::string& s, Node* n) { return s + (n ? n->Kind() : "none"); });
    // Null gives -1, which stays distinct from the count of 0 that a new node starts with.
    c.static_method("Count", [](Node* n) { return n ? n->count : -1; });
  }
};

class ShapeJsBinding : public QuickJsBinding {
public:
  explicit ShapeJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Shape>()) {}
  void Export() override { ClassBuilder<Shape> c(*this, "KitTest"); }
};

class PointJsBinding : public QuickJsBinding {
public:
  explicit PointJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Point>()) {}
  void Export() override {
    ClassBuilder<Point> c(*this, "KitTest");
    // Point's default constructor is left out, so scripts are offered the one-number and
    // two-number forms only; the single number fills both fields.
    c.constructors<Ctor<float, float>, Ctor<float>>();
    c.static_property("zero", &Point::zero);
    c.static_method("Add", &Point::Add);
    c.property("x", &Point::x);
    c.property("y", &Point::y);
    // A lone getter makes sum a value that is read, not called, and leaves nothing to assign
    // through.
    c.property("sum", &Point::Sum);
    c.method("Scale", &Point::Scale);
    // An Any can hold a Point as well, so both overloads can fit a point argument and the choice
    // between them matters.
    c.method("Equals", overload<bool (Point::*)(const System::Any&) const>(&Point::Equals),
             overload<bool (Point::*)(const Point&) const>(&Point::Equals));
  }
};

class PanelJsBinding : public QuickJsBinding {
public:
  explicit PanelJsBinding(JSContext* ctx) : QuickJsBinding(ctx, System::TypeOf<Panel>()) {}
  void Export() override {
    ClassBuilder<Panel> c(*this, "Lumerel");
    c.constructors<Ctor<>>();
    c.static_method("GetCount", &Panel::GetCount);
    c.property("px", &Panel::px);
    c.method("SetXY", &Panel::SetXY);
  }
};

}  // namespace KitTest
