// Scripts calling the sample binding: host objects, structs and their errors as the scripts see them.
#include <gtest/gtest.h>

#include "MarshalFixture.h"

namespace MarshalTest {
namespace {

using System::MakeRef;

// Runs script code against the sample classes and checks what both sides see afterwards. Objects
// keep their identity across calls, structs are copied, and conversion errors arrive as script
// exceptions whose message can be caught. The last test makes many short-lived objects and expects
// the cache and the host to be empty after a collection.
class ScriptCallTest : public MarshalFixture {};

TEST_F(ScriptCallTest, HostObjectsCrossBothWaysWithTheirIdentity) {
  Run("var rex = new MarshalTest.Animal('rex'); var tom = new MarshalTest.Cat('tom');"
      "var ok = rex.Befriend(tom);");
  EXPECT_EQ(EvalText("ok + ':' + (rex.friend === tom) + ':' + rex.friend.Sound()"), "true:true:meow");
  // Passing null clears the friend set above, and the call reports false.
  EXPECT_EQ(EvalText("rex.Befriend(null) + ':' + (rex.friend === null)"), "false:true");
  Run("rex.name = 'max';");
  Owned rex(ctx, Eval("rex"));
  EXPECT_EQ(rt->GetValue<Ref<Animal>>(rex)->name, "max");
}

TEST_F(ScriptCallTest, StructPropertiesAreCopies) {
  Run("var a = new MarshalTest.Animal('a'); var p = new MarshalTest.Vector3(1, 2, 3); a.position = p;");
  // The property holds a copy, yet the comparison is true: an equal struct finds the script object
  // that p keeps alive.
  EXPECT_EQ(EvalText("a.position === p"), "true");
  EXPECT_EQ(EvalText("a.position.Scaled(3).x"), "3");
  Owned a(ctx, Eval("a"));
  // The raw pointer adds no reference of its own; the animal lives on through the script object
  // held by a.
  Animal* host = rt->GetValue<Animal*>(a);
  ASSERT_NE(host, nullptr);
  // The host's struct is now (4, 2, 3) and no longer equal to p, so the getter gives another
  // object and p stays as it was.
  host->position.x = 4;
  EXPECT_EQ(EvalText("a.position === p"), "false");
  EXPECT_EQ(EvalText("p.x + ',' + a.position.x"), "1,4");
}

TEST_F(ScriptCallTest, ConversionErrorsReachScriptsAsErrors) {
  auto message = [&](const std::string& call) {
    // The call runs inside a function with a catch, so a failure comes back as text and a success
    // as 'no error'.
    return EvalText("(function () { try { " + call + "; return 'no error'; } catch (e) { return e.message; } })()")
        .value_or("?");
  };
  // Only the first line is compared; text without a line break is kept whole, since substr accepts
  // npos as a length.
  auto firstLine = [](const std::string& text) { return text.substr(0, text.find('\n')); };
  EXPECT_EQ(firstLine(message("new MarshalTest.Animal('a').Befriend({})")),
            "Exception: [quick_class] Zero pointer exception. (classId: 0)");
  // An object of the wrong class is read as none and the call goes on, whereas a struct of the
  // wrong type, below, is an error.
  EXPECT_EQ(firstLine(message("new MarshalTest.Animal('a').Befriend(new MarshalTest.Vector3(1, 2, 3))")), "no error");
  EXPECT_EQ(firstLine(message("new MarshalTest.Animal('a').position = new MarshalTest.Vector2(1, 2)")),
            "InvalidCastException: Unable to cast object of type 'HalvaneEngine.Vector2' to type "
            "'HalvaneEngine.Vector3'.");
  EXPECT_EQ(firstLine(message("new MarshalTest.Animal('a').position = 5")),
            "NotImplementedException: The method or operation is not implemented.");
  EXPECT_EQ(firstLine(message("MarshalTest.Vector3.prototype.Scaled.call({}, 2)")),
            "Exception: [quick_struct] Zero pointer exception. (Type: HalvaneEngine.Vector3)");
  // Spreading copies own properties into a plain object, which has no host object behind it; the
  // message still names the cat's class id.
  EXPECT_EQ(firstLine(message("MarshalTest.Animal.prototype.GetThis.call({ ...new MarshalTest.Cat() })")),
            "Exception: [quick_class] Zero pointer exception. (classId: " + std::to_string(B().cat.classId()) + ")");
  // A method of one class on an object of an unrelated one: the typed read gives none.
  EXPECT_EQ(firstLine(message("MarshalTest.Cat.prototype.Sound.call(new MarshalTest.Animal('a'))")), "no error");
  EXPECT_EQ(EvalText("MarshalTest.Cat.prototype.Sound.call(new MarshalTest.Animal('a'))"), "none");
}

TEST_F(ScriptCallTest, ManyShortLivedObjectsLeaveNothingBehind) {
  Run("for (var i = 0; i < 2000; i++) { var a = new MarshalTest.Animal('n' + i); a.position = "
      "new MarshalTest.Vector3(i, i, i); a.Befriend(new MarshalTest.Cat()); }");
  // The global keeps the last animal alive, along with its friend, so it has to be cleared before
  // the collection.
  Run("a = null;");
  Collect();
  rt->OnUpdate();
  EXPECT_EQ(Cache().Count(), 0u);
  EXPECT_EQ(AliveAnimals(), 0);
}

}  // namespace
}  // namespace MarshalTest
