// Lumerel.WidgetTween, WidgetTweener, TweenValue and Transition from scripts, with the hand-written play, setHook,
// onUpdate and onComplete, over virtual frames.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "marshal/Marshal.h"
#include "platform/uikit/Transition.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/bindings/UikitBindingFixture.h"

namespace {

using Lumerel::CompositeWidget;
using Lumerel::Transition;
using System::Ref;

// The toolkit's table with the tween and transition classes at their places in start-up order.
const std::vector<Quick::JsBindingEntry>& Table() {
  // Built once, on the first call, and kept for the whole run, so the reference handed out stays
  // valid for every test that exports it.
  static const std::vector<Quick::JsBindingEntry> table = [] {
    std::vector<Quick::JsBindingEntry> t;
    // The shared table's order is kept and the extra rows are placed relative to known neighbours.
    // A neighbour's name that no longer matches would drop its extra row without an error here,
    // and the scripts would then lack that class.
    for (const auto& e : UikitBindingTest::Table) {
      std::string name = e.className;
      // Rows pushed before the copy of e come ahead of it and rows pushed after it follow, so
      // around WidgetTweener the order is WidgetTween, WidgetTweener, TweenValue.
      if (name == "WidgetTweener") t.push_back(RegistrationTable::Row("Lumerel.WidgetTween"));
      if (name == "Controller") t.push_back(RegistrationTable::Row("Lumerel.Transition"));
      t.push_back(e);
      if (name == "Vector3") t.push_back(RegistrationTable::Row("HalvaneEngine.Vector4"));
      if (name == "WidgetTweener") t.push_back(RegistrationTable::Row("Lumerel.TweenValue"));
    }
    return t;
  }();
  return table;
}

// Exports the extended table in place of the shared one, and gives scripts short names and helpers
// for making widgets.
class UikitTweenBindingsTest : public UikitBindingTest::UikitBindingFixture {
protected:
  void SetUp() override {
    // Goes straight to HostFixture and not through UikitBindingFixture::SetUp, so the steps below
    // have to reset the engine and toolkit, size the screen and export the classes themselves.
    HostFixture::SetUp();
    HalvaneEngine::PlayerLoop::Reset();
    Lumerel::ResetToolkitForTests();
    HalvaneEngine::Screen::SetSize(1000, 600);
    Quick::JsBindingExport::Export(ctx, Table(), UikitBindingTest::Manual);
    // Runs after the export because L and H are aliases of the exported namespaces. W makes a
    // plain widget and C a composite one, each with a position and size; the Transition
    // constructor accepts only the second kind.
    Run("globalThis.L = Lumerel; globalThis.H = HalvaneEngine; globalThis.log = [];"
        "globalThis.W = (x, y, w, h) => { const r = new L.Widget(); r.setXY(x, y); r.setSize(w, h); return r; };"
        "globalThis.C = (x, y, w, h) => { const r = new L.CompositeWidget(); r.setXY(x, y); r.setSize(w, h); "
        "return r; };");
    firstErrorLine = true;
  }
  // The host object as the script global `name`.
  template <class T>
  void Global(const std::string& name, const Ref<T>& object) {
    // The global object comes back as a counted reference and must be freed, while the marshalled
    // value passes to the property and must not be. The short names JSValue and QuickJs are
    // declared further down the class, which is allowed because member bodies are compiled once
    // the class is complete.
    JSValue global = QuickJs::JS_GetGlobalObject(ctx);
    QuickJs::JS_SetProperty(ctx, global, name, Quick::Marshal<Ref<T>>::ToJs(*rt, object));
    QuickJs::JS_FreeValue(ctx, global);
  }
  using JSValue = Quick::JSValue;
  using QuickJs = Quick::QuickJs;
};

TEST_F(UikitTweenBindingsTest, TheFacadeChoosesItsFormsAsTheOverloadTestsSay) {
  const Case cases[] = {
      {"Object.getPrototypeOf(L.WidgetTween.prototype) === System.Object.prototype", "true"},
      {"L.WidgetTween.TypeOf() instanceof System.Type", "true"},
      {"new L.WidgetTween() instanceof L.WidgetTween", "true"},
      {"L.WidgetTween.catchCallbackExceptions", "true"},
      {"L.WidgetTween.catchCallbackExceptions = false, L.WidgetTween.catchCallbackExceptions", "false"},
      {"L.WidgetTween.catchCallbackExceptions = true", "true"},
      {"[L.WidgetTween.to.length, L.WidgetTween.kill.length, L.WidgetTween.isTweening.length, "
       "L.WidgetTween.shake.length].join()",
       "3,0,0,3"},
      {"globalThis.n = L.WidgetTween.to(0, 1, 0.5), n instanceof L.WidgetTweener", "true"},
      {"n.endValue.x + ',' + n.duration", "1,0.5"},
      {"L.WidgetTween.to(0, 1)", "error: arguments not match."},
      {"L.WidgetTween.to(0, 1, 0.5, 0)", "error: arguments not match."},
      {"L.WidgetTween.to(0, 1, '1')", "error: arguments not match."},
      {"L.WidgetTween.toDouble(0, 1e12, 1).endValue.d", "1000000000000"},
      {"L.WidgetTween.shake(new H.Vector3(5, 6, 0), 2, 1).startValue.vec3.x", "5"},
      {"L.WidgetTween.shake(new H.Vector2(5, 6), 2, 1)", "error: InvalidCastException*"},
      {"L.WidgetTween.delayedCall(1).delay", "1"},
      {"L.WidgetTween.isTweening(null) + ',' + L.WidgetTween.getTween(null)", "false,null"},
      {"globalThis.w = W(0, 0, 10, 10), w.tweenMoveX(100, 1), L.WidgetTween.isTweening(w)", "true"},
      {"L.WidgetTween.isTweening(w, 1) + ',' + L.WidgetTween.isTweening(w, 2)", "true,false"},
      {"L.WidgetTween.getTween(w, 1) === L.WidgetTween.getTween(w)", "true"},
      {"L.WidgetTween.kill(w, 3)", "error: arguments not match."},
      {"L.WidgetTween.kill(w, 1, true), w.x + ',' + L.WidgetTween.isTweening(w)", "100,false"},
      {"w.tweenFade(0, 1), L.WidgetTween.kill(w, true), w.alpha", "0"},
      {"w.tweenFade(1, 1), L.WidgetTween.kill(w), w.alpha + ',' + L.WidgetTween.isTweening(w)", "0,false"},
      {"L.WidgetTween.clean(), n.value.x", "0"},
  };
  Check(cases);
}

// Every host-backed object passes the struct test of the Vector2 form, which then takes the first two components
// of any vector or colour; the forms of the wider types are never chosen.
TEST_F(UikitTweenBindingsTest, TheVector2FormOfToTakesTheFirstTwoComponentsOfVectorsAndColours) {
  // Puts both ends and the duration in one string, so a row shows which components were taken: a
  // Vector3 (1, 2, 3) going to (4, 5, 6) in 1 second reads 1,2,4,5,1, with both z values gone.
  Run("globalThis.ends = tw => [tw.startValue.vec2.x, tw.startValue.vec2.y, tw.endValue.vec2.x, tw.endValue.vec2.y,"
      " tw.duration].join();");
  // A null or undefined end counts as the zero vector. In the half-way row, seek(1) on a 2 second
  // linear tween is half of it: x goes from 0 to 1 and gives 0.5, y goes from 2 to 0 and gives 1.
  // Passing the test for the form is not enough by itself: a Widget or a Rect chooses it and then
  // fails in the conversion.
  const Case cases[] = {
      {"ends(L.WidgetTween.to(new H.Vector2(1, 2), new H.Vector2(3, 4), 1))", "1,2,3,4,1"},
      {"ends(L.WidgetTween.to(new H.Vector3(1, 2, 3), new H.Vector3(4, 5, 6), 1))", "1,2,4,5,1"},
      {"ends(L.WidgetTween.to(new H.Vector4(1, 2, 3, 4), new H.Vector4(5, 6, 7, 8), 2))", "1,2,5,6,2"},
      {"ends(L.WidgetTween.to(new H.Color(0.25, 0.5, 0.75, 1), new H.Color(1, 0.75, 0, 0), 1))", "0.25,0.5,1,0.75,1"},
      {"ends(L.WidgetTween.to(new H.Vector3(1, 2, 3), new H.Color(0.5, 1, 0, 0), 1))", "1,2,0.5,1,1"},
      {"ends(L.WidgetTween.to(null, undefined, 1))", "0,0,0,0,1"},
      {"ends(L.WidgetTween.to(null, new H.Vector4(7, 8, 9, 10), 1))", "0,0,7,8,1"},
      // The value the tween runs is the pair: half way from the Vector3 to the Color.
      {"globalThis.half = L.WidgetTween.to(new H.Vector3(0, 2, 9), new H.Color(1, 0, 0, 1), 2).setEase(0), "
       "half.seek(1), half.value.vec2.x + ',' + half.value.vec2.y",
       "0.5,1"},
      // Any other object converts as a Vector2 argument does.
      {"L.WidgetTween.to({x: 0, y: 0}, {x: 1, y: 1}, 1)",
       "error: Exception: [quick_struct] Zero pointer exception. (Type: HalvaneEngine.Vector2)"},
      {"L.WidgetTween.to(new H.Vector2(0, 0), () => 1, 1)", "error: InvalidCastException*"},
      {"L.WidgetTween.to(W(0, 0, 1, 1), W(0, 0, 1, 1), 1)",
       "error: InvalidCastException: Unable to cast object of type 'Lumerel.Widget' to type 'HalvaneEngine.Vector2'."},
      {"L.WidgetTween.to(new H.Rect(1, 2, 3, 4), new H.Vector2(0, 0), 1)",
       "error: InvalidCastException: Unable to cast object of type 'HalvaneEngine.Rect' to type "
       "'HalvaneEngine.Vector2'."},
      // Numbers take only the float form.
      {"L.WidgetTween.to(1, new H.Vector2(1, 1), 1)", "error: arguments not match."},
      {"L.WidgetTween.to(new H.Color(1, 1, 1, 1), 0, 1)", "error: arguments not match."},
  };
  Check(cases);
  // Reflection still lists the Vector2 form with Vector2 parameters, among the five forms in their order.
  std::string forms;
  // Overload choice in the binding and reflection are separate: forms that a script call never
  // reaches must still be listed.
  const auto* type = System::TypeOf<Lumerel::WidgetTween>();
  for (const auto& m : System::Reflection::FindMethods(type, "to", true, false, false)) {
    forms += m->ToString() + ";";
  }
  // Comparing one joined string catches a missing, extra or reordered form as well as a wrong
  // signature.
  EXPECT_EQ(forms,
            "WidgetTweener to(Single, Single, Single);WidgetTweener to(Vector2, Vector2, Single);"
            "WidgetTweener to(Vector3, Vector3, Single);WidgetTweener to(Vector4, Vector4, Single);"
            "WidgetTweener to(Color, Color, Single);");
}

TEST_F(UikitTweenBindingsTest, TweenersChainReadTheirStateAndRunScriptCallbacks) {
  // steps records 'other' unless the callback is handed the very object the script holds, so a new
  // wrapper for each call would show up. The onComplete arrow takes its this from the top level of
  // the script.
  Run("globalThis.w = W(0, 0, 10, 10); globalThis.tw = L.WidgetTween.to(0, 10, 1);"
      "globalThis.steps = []; globalThis.done = [];"
      "tw.onUpdate(t => steps.push(t === tw ? Math.round(t.value.x) : 'other'))"
      "  .onComplete(t => done.push(t.completed, t.allCompleted, this === globalThis));");
  // These rows also set up the run below: linear ease, a delay of 0.5, one repeat that plays
  // backwards, time scale 2, snapping, and property 1 of w as the target, which the later checks
  // read as x. The closing onUpdate(null) returns the tweener but leaves the earlier callback in
  // place, since steps still fills afterwards.
  const Case cases[] = {
      {"tw.setDelay(0.5) === tw", "true"},
      {"tw.setEase(4) === tw && tw.setEase(3, null) === tw", "true"},
      {"tw.setEase(0).setRepeat(1, true).setTimeScale(2).setSnapping(true).setBreakpoint(-1) === tw", "true"},
      {"[tw.delay, tw.repeat, tw.completed].join()", "0.5,1,false"},
      {"tw.setTarget(w) === tw && tw.target === w", "true"},
      {"tw.setTarget(w, 1), tw.setUserData(w), tw.userData === w", "true"},
      {"tw.setUserData({a: 1})", "error: *"},
      {"tw.setUserData(5), tw.userData", "5"},
      {"tw.setListener(null)", "error: arguments not match."},
      {"tw.setListener({})", "error: arguments not match."},
      {"tw.setPath(null) === tw && tw.setIgnoreEngineTimeScale(true) === tw", "true"},
      {"tw.setEasePeriod(0.3).setEaseOvershootOrAmplitude(1) === tw", "true"},
      {"tw.kill()", "error: arguments not match."},
      {"tw.value === tw.value && tw.startValue !== tw.endValue", "true"},
      {"tw.onUpdate.length + ',' + tw.onComplete.length", "1,1"},
      {"tw.onUpdate(null) === tw", "true"},
  };
  Check(cases);
  // The tweener's own time scale runs its delay too: it starts after a quarter of a second.
  Frames(7);
  // Thirty frames make a second. The delay of 0.5 at scale 2 lasts 0.25 s, and seven frames are
  // about 0.23 s, so no update has been reported yet.
  EXPECT_EQ(Value("steps.length"), "0");
  Frames(16);  // just into the return pass
  // 23 frames are about 0.767 s. The forward pass takes 0.5 s and ends at 0.75 s, so the return
  // has just begun at about 9.67, which snapping turns into 10.
  EXPECT_EQ(Value("w.x + ',' + steps[steps.length - 1]"), "10,10");
  Frames(15);
  // The return pass ends at 1.25 s and 38 frames are about 1.267 s. The repeat runs backwards, so
  // w finishes at 0, and exactly three values in done mean that the completion callback ran once.
  EXPECT_EQ(Value("w.x + ',' + done.join()"), "0,true,true,true");
  // A finished tweener lets go of its target but keeps its user data, and the script's reference
  // to it can still be read.
  EXPECT_EQ(Value("tw.allCompleted + ',' + tw.target + ',' + tw.userData"), "true,null,5");
  // Seeking or killing after the end is accepted and returns nothing, and no tween is left active.
  EXPECT_EQ(Value("tw.seek(0) + ',' + tw.kill(false)"), "undefined,undefined");
  EXPECT_EQ(Lumerel::WidgetTween::activeCount(), 0u);
}

TEST_F(UikitTweenBindingsTest, TweenValuesAreTheTweenersOwnObjects) {
  // x is a float, so 0.1 comes back as 0.10000000149011612, while d keeps a double. The vector and
  // colour properties are views of the same x, y, z and w, read as copies: tv.vec2.x = 5 is lost,
  // but assigning a whole Vector2 sets x and y. Unlike the arguments of to, they accept only their
  // own type; after the refused assignments x is still the 0.5 set through color. A tweener's
  // value is a live object, so writing tw.value.x lasts.
  const Case cases[] = {
      {"globalThis.tv = new L.TweenValue(), tv instanceof L.TweenValue", "true"},
      {"new L.TweenValue(1)", "error: arguments not match."},
      {"tv.x = 0.1, tv.x", "0.10000000149011612"},
      {"tv.d = 0.1, tv.d", "0.1"},
      {"tv.vec2.x = 5, tv.x", "0.10000000149011612"},
      {"tv.vec2 = new H.Vector2(3, 4), tv.x + ',' + tv.y", "3,4"},
      {"tv.vec3 = new H.Vector3(1, 2, 3), tv.z", "3"},
      {"tv.vec4 = new H.Vector4(1, 2, 3, 4), tv.w + ',' + tv.vec4.w", "4,4"},
      {"tv.color = new H.Color(0.5, 0.25, 1, 0), tv.y + ',' + tv.color.b", "0.25,1"},
      {"tv.vec2 = new H.Vector3(7, 8, 9)", "error: InvalidCastException*"},
      {"tv.vec4 = new H.Vector2(7, 8)", "error: InvalidCastException*"},
      {"tv.color = new H.Vector4(1, 1, 1, 1)", "error: InvalidCastException*"},
      {"tv.vec3 = W(0, 0, 1, 1)", "error: InvalidCastException*"},
      {"tv.x", "0.5"},
      {"tv.vec2 = {x: 1, y: 2}", "error: Exception: [quick_struct] Zero pointer exception.*"},
      {"tv.vec4 = null, [tv.x, tv.y, tv.z, tv.w].join()", "0,0,0,0"},
      {"tv.d = 2, tv.setZero(), tv.d", "0"},
      {"tv.setZero(0)", "error: arguments not match."},
      {"globalThis.tw = L.WidgetTween.to(0, 10, 1), tw.value === tw.value", "true"},
      {"tw.value.x = 3, tw.value.x", "3"},
  };
  Check(cases);
}

TEST_F(UikitTweenBindingsTest, TransitionsFromScripts) {
  Ref<CompositeWidget> owner(new CompositeWidget());
  Ref<Lumerel::Widget> a(new Lumerel::Widget());
  // The transition's items find their target by this name, so it has to match the "a" in the JSON
  // below.
  a->name = "a";
  owner->AddChild(a.get());
  Ref<Transition> t(new Transition(owner.get()));
  // move is a tween with a label at each end, moved being its end label, and half is a single step
  // at 0.48 s. Hooks can be attached to a start, an end or a plain step through these labels.
  t->Setup(nlohmann::json::parse(R"({"name": "show", "items": [
    {"time": 0, "target": "a", "type": "XY", "label": "move", "value": {"x": 0, "y": 0},
     "tween": {"duration": 1, "ease": "Linear", "endLabel": "moved", "endValue": {"x": 100, "y": 50}}},
    {"time": 0.48, "target": "a", "type": "Alpha", "label": "half", "value": {"alpha": 0.5}}]})"));
  // Lets the script fetch the transition from its owner by the name show.
  owner->AddTransition(t.get());
  Global("owner", owner);
  // The third argument of setHook becomes this inside the hook, so the half hook is a plain
  // function; an arrow function would ignore it.
  Run("globalThis.t = owner.getTransition('show'); globalThis.a = owner.getChild('a');"
      "globalThis.hooks = []; globalThis.ends = [];"
      "t.setHook('half', function () { hooks.push('half:' + this.tag); }, {tag: 'h'});"
      "t.setHook('moved', () => hooks.push('moved'));");
  // Several rows change the playback tested below. setValue('move', [10, null]) makes x start at
  // 10, with its values given as one array and not as loose arguments. setDuration moves the end
  // label from 1 to 2 seconds but leaves half at 0.48, shown with a float's rounding. Assigning
  // name has no effect.
  const Case cases[] = {
      {"t instanceof L.Transition && Object.getPrototypeOf(L.Transition.prototype) === System.Object.prototype",
       "true"},
      {"t.name + ',' + t.playing + ',' + t.timeScale", "show,false,1"},
      {"t.name = 'x', t.name", "show"},
      {"t.invalidateBatchingEveryFrame = true, t.invalidateBatchingEveryFrame", "true"},
      {"[t.play.length, t.setHook.length, t.playReverse.length, t.stop.length, t.setValue.length].join()",
       "2,3,0,0,2"},
      {"t.stop(true)", "error: arguments not match."},
      {"t.stop(1, 0)", "error: arguments not match."},
      {"t.setAutoPlay(1, 1, 0)", "error: arguments not match."},
      {"t.playReverse(1)", "error: arguments not match."},
      {"t.setValue('move', 10, 20)", "error: arguments not match."},
      {"t.setValue('move')", "error: arguments not match."},
      {"t.setValue('nothing', [1, 2])", "error: ArgumentException*"},
      {"t.setValue('move', [10, null]), t.getLabelTime('moved')", "1"},
      {"t.setDuration('move', 2), t.getLabelTime('moved') + ',' + t.getLabelTime('half')",
       "2,0.47999998927116394"},
      {"t.setTarget('move', null)", "undefined"},
      {"new L.Transition(owner) instanceof L.Transition", "true"},
      {"new L.Transition(W(0, 0, 1, 1))", "error: arguments not match."},
      {"new L.Transition()", "error: arguments not match."},
      {"t.onTweenUpdate(L.WidgetTween.to(0, 1, 1))", "undefined"},
      {"L.WidgetTween.to(0, 1, 1).setListener(t) instanceof L.WidgetTweener", "true"},
      {"L.WidgetTween.clean()", "undefined"},
  };
  Check(cases);
  // The second argument of play is this for the completion function, and String turns the wrapped
  // value back into 'me'.
  Run("t.play(function () { ends.push(this === globalThis ? 'global' : String(this)); }, 'me');");
  // The start value is applied by play itself, before any frame runs.
  EXPECT_EQ(Value("t.playing + ',' + a.x"), "true,10");
  Frames(30);
  // Thirty frames are 1 s of the 2 s tween, so x is 10 + 90 / 2 = 55. The step at 0.48 s has
  // passed, which called its hook and set alpha.
  EXPECT_EQ(Value("hooks.join() + ',' + a.alpha + ',' + Math.round(a.x)"), "half:h,0.5,55");
  Frames(31);
  // At 61 frames the 2 s are over: the end label's hook ran, the completion function ran once, and
  // the end values are exact.
  EXPECT_EQ(Value("hooks.join() + '|' + ends.join() + '|' + a.x + ',' + a.y + ',' + t.playing"),
            "half:h,moved|me|100,50,false");
  // play without a function, then reverse, then a pause and a stop with its completion.
  Run("hooks.length = 0; t.play(); t.setPaused(true);");
  // While paused, frames do not move the widget, yet playing still reads true.
  Frames(10);
  EXPECT_EQ(Value("a.x + ',' + t.playing"), "10,true");
  Run("t.setPaused(false); t.stop(true, true);");
  // Stopping with completion jumps x to its end value, 100. ends stays at 1 because this play was
  // given no function, and the one from the first play is not called again.
  EXPECT_EQ(Value("a.x + ',' + t.playing + ',' + ends.length"), "100,false,1");
  Run("t.play(null); t.stop();");
  // Clears the hooks first, so that the reverse run passes both labels with nothing to call.
  Run("t.clearHooks(); t.playReverse();");
  Frames(61);
  // The reverse run takes the same 2 s and ends at the start value, 10. hooks was emptied before
  // the paused play, so a length of 0 also shows that neither of the stops called a hook.
  EXPECT_EQ(Value("a.x + ',' + hooks.length"), "10,0");
  // Removing a hook with null is accepted even though clearHooks has already taken it away, and
  // playing can still be read after dispose.
  Run("t.setHook('half', null); t.dispose();");
  EXPECT_EQ(Value("t.playing"), "false");
}

}  // namespace
