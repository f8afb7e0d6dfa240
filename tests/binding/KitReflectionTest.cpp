// The member tables a binding list fills: one entry per overload, accessor and constructor, callable over Any.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/binding/BindingFixture.h"

namespace KitTest {
namespace {

using System::Any;
using System::MemberKind;

using ReflectionTest = BindingFixture;

// Looks up the reflection entries that the bindings fill and calls them from host code with boxed
// values, without running any script. Find walks the entries of one name and returns the first
// with the wanted kind and parameter count, or null, so overloads of equal count cannot be told
// apart through it. The tests cover what entries record, how they are invoked, and how the list of
// names relates to the built table.
const System::MemberEntry* Find(const System::Type* type, const std::string& name, MemberKind kind, size_t params) {
  for (const System::MemberEntry* e : type->FindMembers(name)) {
    if (e->kind == kind && e->parameterTypes.size() == params) return e;
  }
  return nullptr;
}

TEST_F(ReflectionTest, EntriesDescribeTheMembers) {
  const System::Type* node = System::TypeOf<Node>();
  std::vector<const System::Type*> takes;
  for (const System::MemberEntry* e : node->FindMembers("Take")) {
    EXPECT_EQ(e->kind, MemberKind::Method);
    EXPECT_FALSE(e->isStatic);
    EXPECT_EQ(e->resultType, System::TypeOf<std::string>());
    // Keeps one type for each overload in table order; null marks an overload that does not take
    // exactly one parameter.
    takes.push_back(e->parameterTypes.size() == 1 ? e->parameterTypes[0] : nullptr);
  }
  // The order is that of the overloads in NodeJsBinding, so reordering them there breaks this
  // check. Pointers and const references appear as their bare types, and the closing null is the
  // two-integer form.
  EXPECT_EQ(takes, (std::vector<const System::Type*>{System::TypeOf<int32_t>(), System::TypeOf<float>(),
                                                     System::TypeOf<bool>(), System::TypeOf<std::string>(),
                                                     System::TypeOf<Node>(), System::TypeOf<Point>(), nullptr}));
  const System::MemberEntry* hello = Find(node, "Hello", MemberKind::Method, 0);
  ASSERT_NE(hello, nullptr);
  EXPECT_TRUE(hello->isStatic);
  // A property bound to a data member is entered as a Field, one bound to accessor functions as a
  // Property, and a constant as a Field.
  EXPECT_NE(Find(node, "name", MemberKind::Field, 0), nullptr);
  EXPECT_NE(Find(node, "label", MemberKind::Property, 0), nullptr);
  EXPECT_NE(Find(node, "Limit", MemberKind::Field, 0), nullptr);
  EXPECT_NE(Find(node, ".ctor", MemberKind::Constructor, 2), nullptr);
  // Script names of the toolkit's methods are lower-cased; reflection keeps the host's.
  EXPECT_NE(Find(System::TypeOf<Panel>(), "SetXY", MemberKind::Method, 2), nullptr);
}

TEST_F(ReflectionTest, InvokersGettersAndSetters) {
  const System::Type* node = System::TypeOf<Node>();
  // A constructor needs no target, hence the empty Any; the new object comes back boxed as a Ref.
  Any made = Find(node, ".ctor", MemberKind::Constructor, 2)->invoke(Any(), std::vector<Any>{Any("n"), Any(3)});
  ASSERT_TRUE(made.Is<System::Ref<Node>>());
  EXPECT_EQ(made.As<System::Ref<Node>>()->count, 3);
  const System::MemberEntry* take = Find(node, "Take", MemberKind::Method, 2);
  // The int16_t widens to the int32_t parameter, while the 1.5 in the next check must be refused
  // rather than cut to 1.
  EXPECT_EQ(take->invoke(made, std::vector<Any>{Any(1), Any(int16_t{2})}).As<std::string>(), "two");
  EXPECT_THROW(take->invoke(made, std::vector<Any>{Any(1.5), Any(2)}), System::ArgumentException);
  EXPECT_THROW(take->invoke(made, std::vector<Any>{Any(1)}), Quick::TargetParameterCountException);
  // Take is an instance method, so an empty target is an error even though both arguments fit.
  EXPECT_THROW(take->invoke(Any(), std::vector<Any>{Any(1), Any(2)}), Quick::TargetException);
  const System::MemberEntry* name = Find(node, "name", MemberKind::Field, 0);
  name->set(made, Any("m"));
  EXPECT_EQ(name->get(made).As<std::string>(), "m");
  // A const member gets an entry without a setter, so callers have to test set before calling it.
  EXPECT_FALSE(static_cast<bool>(Find(node, "fixed", MemberKind::Field, 0)->set));
  // Node binds Twice both as a static and as an instance method, each with one argument. An empty
  // target and the result 8 show that the static entry is found first.
  EXPECT_EQ(Find(node, "Twice", MemberKind::Method, 1)->invoke(Any(), std::vector<Any>{Any(4)}).As<int32_t>(), 8);
  const System::MemberEntry* sum = Find(System::TypeOf<Point>(), "sum", MemberKind::Property, 0);
  EXPECT_EQ(sum->get(Any(Point(1, 2))).As<float>(), 3.0f);
}

// A second export (a later runtime, or a second binding) does not enter its members again, whether the table was
// built (read) before it or still waits for its first read.
TEST_F(ReflectionTest, ExportingAgainAddsNothing) {
  size_t before = System::TypeOf<Node>()->Members().size();
  QuickJsBinding::Create<NodeJsBinding>(ctx).Export();
  size_t names = System::TypeOf<Node>()->MemberNames().size();
  QuickJsBinding::Create<NodeJsBinding>(ctx).Export();
  EXPECT_EQ(System::TypeOf<Node>()->MemberNames().size(), names);
  EXPECT_EQ(System::TypeOf<Node>()->Members().size(), before);
  // Names repeat for each overload, which is why their number can equal the number of entries.
  EXPECT_EQ(names, before);
}

// The names a table lists before it is built are those of the entries it builds, overloads included.
TEST_F(ReflectionTest, NamesBeforeTheBuildMatchTheEntries) {
  for (const System::Type* type : {System::TypeOf<Node>(), System::TypeOf<Point>(), System::TypeOf<Panel>()}) {
    // Names are read before Members(), because reading the entries builds the table and the list
    // taken before the build is the one under test.
    std::vector<std::pair<std::string, MemberKind>> names = type->MemberNames();
    std::vector<const System::MemberEntry*> entries = type->Members();
    // Stops the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(names.size(), entries.size()) << type->FullName();
    for (size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ(names[i].first, entries[i]->name) << type->FullName();
      EXPECT_EQ(names[i].second, entries[i]->kind) << type->FullName() << " " << names[i].first;
    }
  }
}

}  // namespace
}  // namespace KitTest
