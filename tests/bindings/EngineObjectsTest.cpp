// Scene objects, components, transforms and rectangle transforms from scripts, through the real bindings.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/engine/PlayerLoop.h"
#include "platform/engine/SceneObject.h"
#include "tests/bindings/EngineBindingFixture.h"

namespace {

using EngineBindingTest::EngineBindingFixture;
using HalvaneEngine::PlayerLoop;

// Root > Mid (a rectangle transform) > Leaf.
class EngineObjectsTest : public EngineBindingFixture {
protected:
  // Run belongs to the base fixture, so the base SetUp has to finish before the scene is built.
  // GoogleTest calls this before each test, so root, mid and leaf name new objects every time,
  // while a change made by one row stays visible to the later rows of the same test.
  void SetUp() override {
    EngineBindingFixture::SetUp();
    // The objects are stored on globalThis so that later scripts can use them by bare name. Mid
    // gets its rectangle transform from the list of component types, while Root and Leaf are given
    // no list and have a plain transform. That mix lets the rows tell base from derived class:
    // from Root down, H.Transform has three matches and H.RectTransform one.
    Run("globalThis.root = new H.SceneObject('Root');"
        "globalThis.mid = new H.SceneObject('Mid', [H.RectTransform.TypeOf()]);"
        "globalThis.leaf = new H.SceneObject('Leaf');"
        "mid.transform.SetParent(root.transform);"
        "leaf.transform.SetParent(mid.transform);");
  }
};

// Values given to a reflective call cross as the values they hold, as its target does.
TEST_F(EngineObjectsTest, ReflectiveCallsTakeStructArguments) {
  // The inputs give whole results: b - a is (3, 4, 0), so the distance is 5, and the dot product
  // is 1*4 + 2*6 + 2*2 = 20.
  Run("globalThis.V3 = H.Vector3.TypeOf(); globalThis.a = new H.Vector3(1, 2, 2);"
      "globalThis.b = new H.Vector3(4, 6, 2);");
  // The static calls pass 280, which is 256 + 16 + 8; the instance row has 4 in place of the 8 and
  // gives its target, a, as the fourth argument. Five, six or eight arguments are accepted. The
  // member's own arguments have to come in an array: a bare struct in that place is a mismatch,
  // while an empty object inside the array gets as far as the zero-pointer error.
  const Case cases[] = {
      {"V3.InvokeMember('Distance', 280, null, null, [a, b])", "5"},
      {"V3.InvokeMember('Dot', 280, null, null, [a, b])", "20"},
      {"V3.InvokeMember('Scale', 280, null, null, [a, b]).ToString()", "(4.0, 12.0, 4.0)"},
      {"V3.InvokeMember('Max', 280, null, null, [a, new H.Vector3(0, 3, 1)]).ToString()", "(1.0, 3.0, 2.0)"},
      {"V3.InvokeMember('Normalize', 280, null, null, [new H.Vector3(0, 0, 5)]).ToString()", "(0.0, 0.0, 1.0)"},
      {"V3.InvokeMember('Dot', 280, null, null, [a, b], null)", "20"},
      {"V3.InvokeMember('Dot', 280, null, null, [a, b], null, null, null)", "20"},
      // The instance form: the target is a struct too.
      {"V3.InvokeMember('Equals', 256 | 16 | 4, null, a, [new H.Vector3(1, 2, 2)])", "true"},
      {"V3.InvokeMember('Distance', 280, null, null, [a, {}])",
       "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
      {"V3.InvokeMember('Distance', 280, null, null, a)", "error: arguments not match."},
  };
  Check(cases);
}

// One row per kind of parameter, each given every kind of value that is not of its kind: a struct parameter
// names its struct in the zero-pointer error, a class or text parameter gives the class lookup's, a host object
// of another class fails the test of a class parameter, and boolean and numeric parameters test the value's tag.
TEST_F(EngineObjectsTest, ValuesOfTheWrongKindGetTheErrorOfTheirParameter) {
  // The function each calls f with every entry of kinds and joins the outcomes as key:outcome. A
  // returned value becomes text through the concatenation, so undefined and null show up as words.
  // A thrown error gives the first line of its message, which keeps whatever follows a newline out
  // of the comparison. The items come in the order in which kinds lists its keys.
  Run("globalThis.kinds = { plain: {}, array: [], bytes: new Uint8Array(2), buffer: new ArrayBuffer(2),"
      "  fn: function () {}, nul: null, other: root };"
      "globalThis.each = function (f) { return Object.keys(kinds).map(function (k) {"
      "  try { return k + ':' + f(kinds[k]); } catch (e) { return k + ':' + String(e.message).split('\\n')[0]; } })"
      "  .join(' | '); };");
  // These four texts are compared in full with the first line of the caught message, so a change
  // of wording in the bindings has to be repeated here.
  const std::string classZero = "Exception: [quick_class] Zero pointer exception. (classId: 0)";
  const std::string structZero = "Exception: [quick_struct] Zero pointer exception. (Type: HalvaneEngine.Vector3)";
  const std::string cast = "InvalidCastException: Specified cast is not valid.";
  const std::string noMatch = "arguments not match.";
  // Builds the expected line for one kind of parameter in the format that each produces. Values
  // are paired with names by position, so a call passes at most seven. For example, the values x
  // and y give "plain:x | array:y".
  auto row = [](std::initializer_list<std::string> values) {
    // These names repeat the keys of kinds in the same order. A kind added, removed or moved there
    // needs the same change here and in every call of row, or the two lines no longer correspond.
    const char* const names[] = {"plain", "array", "bytes", "buffer", "fn", "nul", "other"};
    std::string s;
    size_t i = 0;
    for (const std::string& v : values) {
      if (i > 0) s += " | ";
      s += std::string(names[i]) + ":" + v;
      ++i;
    }
    return s;
  };
  // A class parameter accepts null, so SetParent returns normally and its undefined stands in the
  // nul place. The last value is root, a scene object where a transform is wanted, and that ends
  // as a mismatch, not as a failed cast.
  const std::string classParam = row({classZero, classZero, classZero, classZero, cast, "undefined", noMatch});
  // The vector text in the nul place is not the product computed by Scale. The script goes on with
  // && to a fixed vector and prints that, so (1.0, 2.0, 3.0) just marks that Scale accepted null
  // and returned an object. Unlike a class parameter, a struct parameter reports a host object of
  // another class as a failed cast that names both types.
  const std::string structParam =
      row({structZero, structZero, structZero, structZero, cast, "(1.0, 2.0, 3.0)",
           "InvalidCastException: Unable to cast object of type 'HalvaneEngine.SceneObject' to type "
           "'HalvaneEngine.Vector3'."});
  // Text accepts null as well. Find then returns null because nothing matches, so the word null
  // here is the result of a search and not an error.
  const std::string textParam = row({classZero, classZero, classZero, classZero, cast, "null", noMatch});
  // The tag test for a boolean lets null through, and SetActive returns undefined. The test for a
  // number is stricter and refuses null too, which is why the numeric row has the same text in all
  // seven places.
  const std::string boolParam = row({noMatch, noMatch, noMatch, noMatch, noMatch, "undefined", noMatch});
  const std::string numberParam = row({noMatch, noMatch, noMatch, noMatch, noMatch, noMatch, noMatch});
  // The expected texts are passed as pointers into the strings above. Those strings are named
  // locals so that they outlive the Check call; a pointer taken from a temporary result of row
  // would dangle by then.
  const Case cases[] = {
      {"each(function (v) { return leaf.transform.SetParent(v); })", classParam.c_str()},
      {"each(function (v) { return H.Vector3.Scale(v, new H.Vector3(1, 1, 1)) && "
       "new H.Vector3(1, 2, 3).ToString(); })",
       structParam.c_str()},
      {"each(function (v) { return H.SceneObject.Find(v); })", textParam.c_str()},
      {"each(function (v) { return root.SetActive(v); })", boolParam.c_str()},
      {"each(function (v) { return new H.Vector3(1, 2, 3).Set(v, 1, 1); })", numberParam.c_str()},
  };
  Check(cases);
}

// Many rows compare with ===, which holds that a host object reached by different routes comes
// back as the same script object. Without that identity, scripts could not compare objects or keep
// their own properties on them.
TEST_F(EngineObjectsTest, SceneObjectLookupsAcrossTheHierarchy) {
  // The searches through children and parents count the starting object, so three transforms are
  // found both from Root down and from Leaf up. Rows run on shared state and their order matters:
  // CompareTag needs the tag set one row earlier. In the activity rows null counts as false, and
  // Leaf then keeps its own flag true while the inactive Mid makes activeInHierarchy false.
  const Case cases[] = {
      {"root.sceneObject === root", "true"},
      {"root.transform instanceof H.Transform && !(root.transform instanceof H.RectTransform)", "true"},
      {"mid.transform instanceof H.RectTransform", "true"},
      {"leaf.GetComponent(H.Transform.TypeOf()) === leaf.transform", "true"},
      {"root.GetComponent(H.FrameBehaviour.TypeOf())", "null"},
      {"root.GetComponentInChildren(H.RectTransform.TypeOf()) === mid.transform", "true"},
      {"root.GetComponentsInChildren(H.Transform.TypeOf()).length", "3"},
      {"root.GetComponentsInChildren(H.RectTransform.TypeOf(), true)[0] === mid.transform", "true"},
      {"root.GetComponentsInChildren()", "error: arguments not match."},
      {"root.GetComponentsInChildren(H.Transform.TypeOf(), 1)", "error: arguments not match."},
      {"leaf.GetComponentInParent(H.RectTransform.TypeOf()) === mid.transform", "true"},
      {"leaf.GetComponentsInParent(H.Transform.TypeOf()).length", "3"},
      {"leaf.GetComponents(H.Transform.TypeOf()).length", "1"},
      {"root.ExistComponent(H.RectTransform.TypeOf())", "false"},
      {"mid.ExistComponent(H.RectTransform.TypeOf())", "true"},
      {"H.SceneObject.Find('Leaf') === leaf", "true"},
      {"H.SceneObject.Find('Root/Mid/Leaf') === leaf", "true"},
      {"H.SceneObject.Find('Nobody')", "null"},
      {"H.SceneObject.FindSceneObjectsWithTag('none').length", "0"},
      {"(root.tag = 'Player', H.SceneObject.FindWithTag('Player') === root)", "true"},
      {"root.CompareTag('Player')", "true"},
      {"H.SceneObject.FindSceneObjectWithTag(5)", "error: arguments not match."},
      {"(root.layer = 5, root.layer)", "5"},
      {"(root.layer = '7', root.layer)", "7"},
      {"(root.layer = 40, root.layer)",
       "error: ArgumentException: A game object can only be in one layer. The layer needs to be in the range [0...31]"},
      {"root.scene === leaf.scene", "true"},
      {"(leaf.SetActive(null), leaf.activeSelf + ',' + leaf.activeInHierarchy)", "false,false"},
      {"(leaf.SetActive(true), mid.SetActive(false), leaf.activeSelf + ',' + leaf.activeInHierarchy)", "true,false"},
      {"leaf.SetActive()", "error: arguments not match."},
      {"(root.isStatic = true, root.isStatic)", "true"},
      {"H.SceneObject.prototype.GetComponent.length", "1"},
      {"typeof H.SceneObject.Instantiate", "function"},
  };
  Check(cases);
}

// The second constructor argument has to be an array of types, as SetUp passes it; one bare type
// or several in a row are a mismatch. An empty array still gives an object with one transform.
TEST_F(EngineObjectsTest, SceneObjectConstructionAndComponentsByType) {
  // Adding a rectangle transform replaces the plain one, so o.transform is the added component
  // afterwards. AddComponentIfNotExists returns the component already there on its second call.
  // Instantiate copies the whole branch, which is why the copy of Root has a child and a
  // grandchild, and given a component it returns the matching component of the copy, not the scene
  // object.
  const Case cases[] = {
      {"new H.SceneObject() instanceof H.SceneObject", "true"},
      {"new H.SceneObject('A').transform.childCount", "0"},
      {"new H.SceneObject('A', []).GetComponents(H.Transform.TypeOf()).length", "1"},
      {"new H.SceneObject('A', H.RectTransform.TypeOf())", "error: arguments not match."},
      {"new H.SceneObject('A', H.RectTransform.TypeOf(), H.Transform.TypeOf())", "error: arguments not match."},
      {"new H.SceneObject(1)", "error: arguments not match."},
      {"H.SceneObject()", "error: must be called with new"},
      {"(function () { const o = new H.SceneObject('R'); const r = o.AddComponent(H.RectTransform.TypeOf());"
       "  return (r instanceof H.RectTransform) && o.transform === r; })()",
       "true"},
      {"(function () { const o = new H.SceneObject('X'); const a = o.AddComponentIfNotExists(H.RectTransform.TypeOf());"
       "  return a === o.AddComponentIfNotExists(H.RectTransform.TypeOf()) && a === o.transform; })()",
       "true"},
      {"(function () { const c = H.SceneObject.Instantiate(root);"
       "  return c !== root && c.transform.childCount === 1 && c.transform.GetChild(0).GetChild(0) instanceof H.Transform;"
       "})()",
       "true"},
      {"H.SceneObject.Instantiate(mid.transform) instanceof H.RectTransform", "true"},
  };
  Check(cases);
}

// The first rows build on one another. Leaf is at local x 1 under parents at the origin, so its
// world x is 1; moving Root to x 10 makes it 11 and leaves the local value at 1. The
// TransformPoint rows have to stay ahead of the scaling row: with Root scaled by 2, the point (1,
// 0, 0) would land at x 12 and not 11.
TEST_F(EngineObjectsTest, TransformsMovedFromScriptsAndReadBack) {
  // An undefined second argument of SetParent counts as false, so the local position 0 is kept and
  // the world x becomes 5, while the number 0 in that place is a mismatch. The Translate calls add
  // up to x 1 + 1 + 0 = 2 and y 0 + 2 + 1 = 3. The rotated values are rounded because the angles
  // go through floating-point arithmetic. The length rows fix what the bindings report, which need
  // not be the argument count: SetParent reports 0.
  const Case cases[] = {
      {"(leaf.transform.localPosition = new H.Vector3(1, 2, 3), leaf.transform.position.x)", "1"},
      {"(root.transform.position = new H.Vector3(10, 0, 0), leaf.transform.position.x)", "11"},
      {"leaf.transform.localPosition.x", "1"},
      {"root.transform.TransformPoint(new H.Vector3(1, 0, 0)).x", "11"},
      {"root.transform.TransformPoint(1, 0, 0).x", "11"},
      {"root.transform.InverseTransformPoint(11, 0, 0).x", "1"},
      {"(root.transform.localScale = new H.Vector3(2, 2, 2), leaf.transform.lossyScale.y)", "2"},
      {"leaf.transform.parent === mid.transform", "true"},
      {"leaf.transform.root === root.transform", "true"},
      {"root.transform.parent", "null"},
      {"root.transform.childCount + ',' + root.transform.hierarchyCount", "1,3"},
      {"root.transform.GetChild(0) === mid.transform", "true"},
      {"root.transform.GetChild()", "error: arguments not match."},
      {"root.transform.Find('Mid/Leaf') === leaf.transform", "true"},
      {"root.transform.Find('Nothing')", "null"},
      {"root.transform.Find(3)", "error: arguments not match."},
      {"leaf.transform.IsChildOf(root.transform)", "true"},
      {"root.transform.IsChildOf(leaf.transform)", "false"},
      {"new H.Transform()", "error: Transform no constructor available."},
      {"new H.Transform(1, 2)", "error: Transform no constructor available."},
      {"root.transform.DetachChildren(1)", "error: arguments not match."},
      {"root.transform.SetParent(mid.transform, 0)", "error: arguments not match."},
      {"root.transform.RotateAround(new H.Vector3(), new H.Vector3())", "error: arguments not match."},
      {"(function () { const t = new H.SceneObject('T').transform;"
       "  t.Translate(new H.Vector3(1, 0, 0), 0); t.Translate(1, 2, 3); t.Translate(new H.Vector3(0, 1, 0), null);"
       "  return t.position.x + ',' + t.position.y; })()",
       "2,3"},
      {"(function () { const t = new H.SceneObject('R').transform; t.Rotate(0, 90, 0);"
       "  return Math.round(t.eulerAngles.y) + ',' + Math.round(t.forward.x); })()",
       "90,1"},
      {"(function () { const t = new H.SceneObject('S').transform; const p = new H.SceneObject('P').transform;"
       "  p.position = new H.Vector3(5, 0, 0); t.SetParent(p, undefined);"
       "  return t.localPosition.x + ',' + t.position.x; })()",
       "0,5"},
      {"(function () { const a = new H.SceneObject('a').transform; const b = new H.SceneObject('b').transform;"
       "  const c = new H.SceneObject('c').transform; b.SetParent(a); c.SetParent(a); c.SetAsFirstSibling();"
       "  return c.GetSiblingIndex() + ',' + b.GetSiblingIndex() + ',' + (a.GetChild(0) === c); })()",
       "0,1,true"},
      {"root.transform.worldToLocalMatrix instanceof System.Object", "true"},
      {"(root.transform.hasChanged = false, root.transform.hasChanged)", "false"},
      {"H.Transform.prototype.SetParent.length + ',' + H.Transform.prototype.RotateAround.length", "0,3"},
      {"H.Transform.prototype.SetPositionAndRotation.length + ',' + H.Transform.prototype.GetChild.length", "2,1"},
      {"Object.getPrototypeOf(H.Transform.prototype) === H.Component.prototype", "true"},
  };
  Check(cases);
}

// A rectangle transform can be constructed from a script, unlike the plain transform it derives
// from. The last row checks that its own members stay off the base prototype, where every plain
// transform would inherit them.
TEST_F(EngineObjectsTest, RectTransformLayoutFromScripts) {
  // The size rows change one axis at a time: SetHeight(50) has to leave the width at 200, and axis
  // 1 of SetSizeWithCurrentAnchors is the vertical one, so 70 is read from sizeDelta.y. That axis
  // has to be a number; true is refused.
  const Case cases[] = {
      {"new H.RectTransform() instanceof H.RectTransform", "true"},
      {"new H.RectTransform(1)", "error: arguments not match."},
      {"(mid.transform.SetWidth(200), mid.transform.sizeDelta.x)", "200"},
      {"(mid.transform.SetHeight(50), mid.transform.sizeDelta.x + ',' + mid.transform.sizeDelta.y)", "200,50"},
      {"(mid.transform.anchoredPosition = new H.Vector2(3, 4), mid.transform.localPosition.y)", "4"},
      {"(mid.transform.pivot = new H.Vector2(0, 0), mid.transform.pivot.x)", "0"},
      {"mid.transform.GetWorldCorners([])", "undefined"},
      {"mid.transform.GetLocalCorners(5)", "error: arguments not match."},
      {"mid.transform.SetSizeWithCurrentAnchors(true, 3)", "error: arguments not match."},
      {"mid.transform.SetInsetAndSizeFromParentEdge(0, 1)", "error: arguments not match."},
      {"(mid.transform.SetSizeWithCurrentAnchors(1, 70), mid.transform.sizeDelta.y)", "70"},
      {"(mid.transform.position = new H.Vector3(9, 9, 0), mid.transform.position.x)", "9"},
      {"mid.transform.parent === root.transform", "true"},
      {"H.RectTransform.prototype.SetWidth.length", "1"},
      {"H.RectTransform.prototype.GetLocalCorners.length + ',' + "
       "H.RectTransform.prototype.SetInsetAndSizeFromParentEdge.length",
       "1,3"},
      {"H.Transform.prototype.SetWidth", "undefined"},
  };
  Check(cases);
}

// Components made with new belong to no scene object, so sceneObject reads as null without an
// error. Reading transform on the prototype does fail, because the getter then runs with a
// receiver that holds no host object. A tag set through a component is the tag of its scene
// object, as the UI rows show.
TEST_F(EngineObjectsTest, ComponentBehaviourAndRoutineClasses) {
  const Case cases[] = {
      {"new H.Component().sceneObject", "null"},
      {"new H.Component(1)", "error: arguments not match."},
      {"new H.Behaviour().enabled", "true"},
      {"new H.FrameBehaviour() instanceof H.Behaviour", "true"},
      {"new H.FrameBehaviour().useGUILayout", "true"},
      {"new H.Coroutine()", "error: Coroutine no constructor available."},
      {"typeof H.FrameBehaviour.print + ',' + typeof H.FrameBehaviour.Find", "function,undefined"},
      {"mid.transform.GetComponent(H.Transform.TypeOf()) === mid.transform", "true"},
      {"mid.transform.GetComponent('RectTransform') === mid.transform", "true"},
      {"mid.transform.sceneObject === mid", "true"},
      {"leaf.transform.GetComponentInParent(H.RectTransform.TypeOf()) === mid.transform", "true"},
      {"(mid.transform.tag = 'UI', mid.tag)", "UI"},
      {"mid.transform.CompareTag('UI')", "true"},
      {"H.Component.prototype.transform", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
      {"H.Behaviour.TypeOf() === H.Behaviour.TypeOf(1, 2)", "true"},
      {"Object.getPrototypeOf(H.FrameBehaviour.prototype) === H.Behaviour.prototype", "true"},
  };
  Check(cases);
}

// The component is fetched through its scene object because one made with new H.FrameBehaviour()
// would be attached to nothing, and the rows on sceneObject and isActiveAndEnabled need an
// attached one.
TEST_F(EngineObjectsTest, FrameBehaviourInvokesAndRoutinesFromScripts) {
  // A script component is a frame behaviour of a host class without a binding of its own.
  Run("globalThis.holder = new H.SceneObject('F'); holder.AddJsComponent(class Plain {});"
      "globalThis.fb = holder.GetComponent(H.FrameBehaviour.TypeOf());");
  // Starting a missing method or routine does not throw: Invoke returns undefined and
  // StartCoroutine returns null. Arguments of the wrong type are refused first, such as a delay
  // given as the text '1', and a repeat rate of 0 passes the match but is rejected as too small.
  const Case cases[] = {
      {"fb instanceof H.FrameBehaviour", "true"},
      {"fb.enabled + ',' + fb.isActiveAndEnabled + ',' + (fb.sceneObject === holder)", "true,true,true"},
      {"fb.IsInvoking() + ',' + fb.IsInvoking('x')", "false,false"},
      {"fb.IsInvoking('a', 'b')", "error: arguments not match."},
      {"fb.Invoke('missing', 1)", "undefined"},
      {"fb.Invoke('missing', '1')", "error: arguments not match."},
      {"fb.InvokeRepeating('missing', 1, 0)", "error: ArgumentException: Invoke repeat rate has to be larger than 0.00001F"},
      {"fb.CancelInvoke()", "undefined"},
      // null passes the name overload's string test, which is tried first: a routine of no name, none found.
      {"fb.StartCoroutine(null)", "null"},
      {"fb.StartCoroutine(5)", "error: arguments not match."},
      {"fb.StartCoroutine('none')", "null"},
      {"fb.StopCoroutine(null)", "undefined"},
      {"fb.StopCoroutine('none')", "undefined"},
      {"fb.StopAllCoroutines()", "undefined"},
      {"(fb.useGUILayout = false, fb.useGUILayout)", "false"},
      {"H.FrameBehaviour.print('hello')", "undefined"},
      {"H.FrameBehaviour.print()", "error: arguments not match."},
      {"H.FrameBehaviour.prototype.Invoke.length + ',' + H.FrameBehaviour.prototype.StartCoroutine.length", "2,0"},
  };
  Check(cases);
  // The log can be read after Check has run the rows, since their calls write these lines. For the
  // missing method and the missing routine the log is where the failure shows, as the script saw
  // no error.
  EXPECT_TRUE(log.Contains("hello"));
  EXPECT_TRUE(log.Contains("Trying to Invoke method: JsBehaviour.missing couldn't be called."));
  EXPECT_TRUE(log.Contains("Coroutine 'none' couldn't be started!"));
}

TEST_F(EngineObjectsTest, ScriptComponentsReceiveTheEnginesCallbacks) {
  // The scene object is stored in s before the component is added, because awake runs inside
  // AddJsComponent and compares its own so with that global. The hooks write to events by global
  // name, so a later script can replace the array and they go on with the new one.
  Run("globalThis.events = [];"
      "globalThis.Mover = class Mover {"
      "  constructor(so) { this.so = so; events.push('ctor'); }"
      "  awake() { events.push('awake:' + (this.so === s)); }"
      "  onEnable() { events.push('enable'); }"
      "  start() { events.push('start'); }"
      "  fixedUpdate() { events.push('fixed'); }"
      "  update() { events.push('update'); }"
      "  lateUpdate() { events.push('late'); }"
      "  onDisable() { events.push('disable'); }"
      "  onDestroy() { events.push('destroy'); }"
      "};"
      "globalThis.s = new H.SceneObject('S');"
      "globalThis.inst = s.AddJsComponent(Mover);");
  // Construction, awake and enable have all happened by the time AddJsComponent returns, before a
  // frame has run.
  EXPECT_EQ(Value("events.join()"), "ctor,awake:true,enable");
  // The first frame adds start ahead of the fixed and late steps. The expected text has no entry
  // for update in this frame.
  PlayerLoop::Tick();
  EXPECT_EQ(Value("events.join()"), "ctor,awake:true,enable,start,fixed,late");
  // Switching the object off and on repeats the enable pair alone: awake and start belong to the
  // first activation and do not come again.
  Run("events = []; s.SetActive(false); s.SetActive(true);");
  EXPECT_EQ(Value("events.join()"), "disable,enable");

  // Lookup goes by the name of the class. A class expression passed directly is named '', so it is
  // found under '' and not under NONAME, the name used when a function's name is undefined. An
  // arrow function cannot be constructed and is refused like a number. A constructor that throws
  // passes its error to the script and leaves no component behind. The row that adds a second
  // Mover leaves it on s, and the destruction below counts on that.
  const Case cases[] = {
      {"inst.so === s", "true"},
      {"s.GetJsComponent(Mover) === inst", "true"},
      {"s.GetJsComponent(class Other {})", "null"},
      {"(function () { const second = s.AddJsComponent(Mover); return s.GetJsComponent(Mover) === inst && second !== inst; })()",
       "true"},
      {"s.AddJsComponent(5)", "error: ArgumentException: JsSceneObjectAddJsComponent: argument is not constructable."},
      {"s.AddJsComponent(() => 1)", "error: ArgumentException: JsSceneObjectAddJsComponent: argument is not constructable."},
      {"s.GetJsComponent({})", "error: Exception: not found name of Component."},
      {"(function () { const o = new H.SceneObject('N'); const i = o.AddJsComponent(class {});"
       "  return o.GetJsComponent({ name: '' }) === i && o.GetJsComponent({ name: 'NONAME' }) === null; })()",
       "true"},
      {"(function () { function F() {} Object.defineProperty(F, 'name', { value: undefined });"
       "  const o = new H.SceneObject('M'); const i = o.AddJsComponent(F);"
       "  return o.GetJsComponent({ name: 'NONAME' }) === i; })()",
       "true"},
      {"(function () { const o = new H.SceneObject('E');"
       "  try { o.AddJsComponent(class { constructor() { throw new Error('ctor failed'); } }); }"
       "  catch (e) { return e.message + ':' + o.GetComponents(H.FrameBehaviour.TypeOf()).length; } })()",
       "ctor failed:0"},
      {"s.ExistComponent(H.FrameBehaviour.TypeOf())", "true"},
      {"s.GetComponent(H.FrameBehaviour.TypeOf()) instanceof H.FrameBehaviour", "true"},
  };
  Check(cases);

  // The second Mover wrote its own constructor, awake and enable entries while the rows ran, so
  // the list is emptied before the destruction is observed.
  Run("events = [];");
  // The host destroys the object itself, so the hooks have to be finished when the call returns;
  // no frame runs before the check. The reference returned by Find lives until the end of the
  // statement and so outlasts the raw pointer taken from it.
  HalvaneEngine::EngineObject::DestroyImmediate(HalvaneEngine::SceneObject::Find("S").get());
  // Both components go: each sends its disable hook, then each its destroy hook, once.
  EXPECT_EQ(Value("events.join()"), "disable,disable,destroy,destroy");
}

}  // namespace

namespace {

// What a host-backed object is comes from the engine's own class: a script that writes another class's id into
// the hidden property cannot make the host read the object as that class, and derived classes still pass where
// their base class is asked for.
TEST_F(EngineObjectsTest, AForgedClassIdCannotRetypeAnObject) {
  // The doubled backslash leaves the escape for the script engine, which turns it into the first
  // character of the hidden property's name. The helper tries reduces a failure to the word error,
  // so the rows depend on a call being refused and not on the wording.
  Run("globalThis.idOf = function (o) { return o['\\u00ffclassId']; };"
      "globalThis.tries = function (f) { try { return 'ok ' + f(); } catch (e) { return 'error'; } };");
  // The last row depends on an earlier one: Leaf is child 0 of Mid, the object x was added as
  // child 1, and so w comes in at index 2. A new row that parents something to Mid before it would
  // change that number.
  const Case cases[] = {
      // A rectangle transform as receiver and as argument of its base class's members.
      {"mid.transform.GetSiblingIndex()", "0"},
      {"(function () { const t = new H.SceneObject('x').transform; t.SetParent(mid.transform);"
       "  return t.parent === mid.transform; })()",
       "true"},
      // A transform labelled as a vector stays a transform, and keeps the label a script gave it.
      {"(function () { const t = new H.SceneObject('y').transform; t['\\u00ffclassId'] = idOf(new H.Vector3(0, 0, 0));"
       "  t.SetParent(root.transform); return (t.parent === root.transform) + ',' + (idOf(t) === idOf(new H.Vector3(0, 0, 0)));"
       "})()",
       "true,true"},
      {"(function () { const t = new H.SceneObject('z').transform; t['\\u00ffclassId'] = idOf(new H.Vector3(0, 0, 0));"
       "  return tries(function () { return H.Vector3.Distance(t, new H.Vector3(0, 0, 0)); }); })()",
       "error"},
      // A vector labelled as a transform stays a vector: no transform member takes it.
      {"(function () { const v = new H.Vector3(1, 2, 3); v['\\u00ffclassId'] = idOf(root.transform);"
       "  return H.Vector3.Distance(v, new H.Vector3(1, 2, 3)); })()",
       "0"},
      {"(function () { const v = new H.Vector3(1, 2, 3); v['\\u00ffclassId'] = idOf(root.transform);"
       "  return tries(function () { return leaf.transform.SetParent(v); }); })()",
       "error"},
      {"(function () { const v = new H.Vector3(1, 2, 3); v['\\u00ffclassId'] = idOf(root.transform);"
       "  return tries(function () { return root.transform.GetSiblingIndex.call(v); }); })()",
       "error"},
      // A plain object with a transform's id holds no transform.
      {"tries(function () { return leaf.transform.SetParent({ '\\u00ffclassId': idOf(root.transform) }); })",
       "error"},
      // A deleted label changes nothing either.
      {"(function () { const t = new H.SceneObject('w').transform; delete t['\\u00ffclassId'];"
       "  t.SetParent(mid.transform); return (t.parent === mid.transform) + ',' + t.GetSiblingIndex(); })()",
       "true,2"},
  };
  Check(cases);
}

}  // namespace
