// Tavork.Tweening from scripts: the facade's settings and argument forms, tweens and tweeners, sequences built by
// script, To, the chaining functions and the transform shortcuts, on the virtual frame clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bindings/manual/JsBindingManualVexotanShortExtensions.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/bindings/TweenBindingFixture.h"

namespace {

using TweenBindingTest::TweenBindingFixture;

// Runs script snippets against the tween bindings and compares what they evaluate to, as text,
// with expected strings. The tables of pairs share one script context within a test, so a row sees
// the globals, tweens and settings left by the rows above it, and moving a row can change later
// results. Time passes only through Frames, where one tick is 1/30 second: 15 ticks bring a
// one-second tween to its midpoint. The fixture's SetUp resets the frame loop and clears the tween
// system, so no test inherits tweens from the one before.
class TweenBindingsTest : public TweenBindingFixture {};

// Needs no script runtime, hence plain TEST: it looks only at the table rows and the exporter
// entry that the fixture later passes to Export.
TEST(TweenBindingTable, ClassesAndExporterAreRegistered) {
  for (const char* name : {"Tavork.Tweening.TweenSystem", "Tavork.Tweening.Tween", "Tavork.Tweening.Sequence",
                           "Tavork.Tweening.Tweener"}) {
    EXPECT_NE(RegistrationTable::Row(name).create, nullptr) << name;
  }
  EXPECT_EQ(RegistrationTable::Exporter("JsBindingManualVexotanShortExtensions").exportTo,
            &Quick::JsBindingManualVexotanShortExtensions::Export);
}

// Checks the shape that scripts see: prototype links, which class carries which method, what can
// be constructed, and the length each bound function reports.
TEST_F(TweenBindingsTest, ClassesChainsAndConstructors) {
  Run("globalThis.tr = new H.SceneObject('A').transform;"
      "globalThis.tw = tr.VexoLocalMoveX(5, 1, false); globalThis.sq = TS.Sequence();");
  // Methods are compared by identity with the prototype's own, so a copy placed on the instance or
  // on a derived class would fail. SetId is found on a sequence but not on a tweener, which gives
  // "functionundefined". RectTransform has VexoAnchorPos of its own and still reaches VexoMove,
  // while Transform lacks the former.
  const Case cases[] = {
      {"tw instanceof T.Tweener && tw instanceof T.Tween", "true"},
      {"Object.getPrototypeOf(T.Tweener.prototype) === T.Tween.prototype", "true"},
      {"Object.getPrototypeOf(T.Sequence.prototype) === T.Tween.prototype", "true"},
      {"Object.getPrototypeOf(T.Tween.prototype) === System.Object.prototype", "true"},
      {"tw.ChangeEndValue === T.Tweener.prototype.ChangeEndValue", "true"},
      {"tw.SetEase === T.Tween.prototype.SetEase && tw.Kill === T.Tween.prototype.Kill", "true"},
      {"typeof tw.GetType", "function"},
      {"sq instanceof T.Sequence && sq.Append === T.Sequence.prototype.Append", "true"},
      {"typeof sq.SetId + typeof tw.SetId", "functionundefined"},
      {"new T.Tween()", "error: Tween cannot be instantiated."},
      {"new T.Tweener(1)", "error: Tweener cannot be instantiated."},
      {"new T.Sequence(1, 2)", "error: Sequence no constructor available."},
      {"new TS().GetType() === TS.TypeOf()", "true"},
      {"new TS(1)", "error: arguments not match."},
      {"TS.To.length + ',' + T.Tween.prototype.SetLoops.length + ',' + T.Tween.prototype.SetAutoKill.length",
       "4,2,0"},
      {"T.Sequence.prototype.InsertCallback.length + ',' + H.Transform.prototype.VexoLocalJump.length", "2,5"},
      {"typeof H.RectTransform.prototype.VexoAnchorPos + typeof H.RectTransform.prototype.VexoMove",
       "functionfunction"},
      {"typeof H.Transform.prototype.VexoAnchorPos", "undefined"},
      {"TS.Kill.length + ',' + TS.KillAll.length + ',' + TS.Restart.length", "2,0,0"},
  };
  Check(cases);
}

TEST_F(TweenBindingsTest, SettingsAndInstance) {
  // Row order carries the test. The instance is null until the first Sequence() call creates it,
  // and Clear(true) makes it null again. The same Clear undoes the 99 stored in defaultEaseType
  // several rows earlier, so it reads 6 once more; the 99 itself is accepted without a range
  // check. Assigning Version leaves it unchanged, while assigning instance raises an error.
  const Case cases[] = {
      {"TS.instance", "null"},
      {"[TS.logBehaviour, TS.useSafeMode, TS.showHalvaneEditorReport, TS.timeScale, TS.useSmoothDeltaTime].join()",
       "2,true,false,1,false"},
      {"[TS.maxSmoothUnscaledTime.toFixed(2), TS.drawGizmos, TS.defaultUpdateType, TS.defaultTimeScaleIndependent,"
       " TS.defaultAutoPlay, TS.defaultAutoKill, TS.defaultLoopType, TS.defaultRecyclable].join()",
       "0.15,true,0,false,3,true,0,false"},
      {"[TS.defaultEaseType, TS.defaultEaseOvershootOrAmplitude.toFixed(5), TS.defaultEasePeriod].join()",
       "6,1.70158,0"},
      {"typeof TS.Version", "string"},
      {"(TS.defaultEaseType = 99, TS.defaultEaseType)", "99"},
      {"(TS.logBehaviour = 1, TS.logBehaviour)", "1"},
      {"(TS.Version = 'x', TS.Version === 'x')", "false"},
      {"TS.instance = 5", "error: *"},
      {"(TS.Sequence(), TS.instance instanceof H.FrameBehaviour)", "true"},
      {"TS.instance === TS.instance", "true"},
      {"(TS.Clear(true), TS.instance)", "null"},
      {"TS.defaultEaseType", "6"},
      {"TS.Sequence(1)", "error: arguments not match."},
      {"TS.TotalPlayingTweens()", "0"},
  };
  Check(cases);
}

TEST_F(TweenBindingsTest, ArgumentFormsOfTheFacade) {
  // mk makes a one-second tween that touches nothing, with an id and, if given, a target. No frame
  // is run in this test, so tweens end or change state only through the calls in the table.
  Run("globalThis.o = new H.SceneObject('O');"
      "globalThis.mk = (id, target) => { const t = TS.To(() => 0, v => {}, 1, 1); t.id = id;"
      "  if (target) t.target = target; return t; };");
  // The numbers returned count the tweens affected, and they depend on what earlier rows left
  // alive. The refused Kill('a', 1) kills nothing, so the next row still finds 'a'. Ids 5 and '5'
  // are distinct, each killing one. Of 's', 3 and 'x', the exclusion list spares the first two, so
  // KillAll returns 1 and the following KillAll with null returns 2. After PauseAll, Play(o, 'p')
  // resumes one tween, and Play(o) then counts only the one still paused.
  const Case cases[] = {
      {"(mk('a'), TS.Kill('a', 1))", "error: arguments not match."},
      {"TS.Kill('a', undefined)", "1"},
      {"(mk(5), mk('5'), TS.Kill(5, false) + ',' + TS.Kill('5', false))", "1,1"},
      {"(mk(1), mk(2), TS.KillAll(true))", "2"},
      {"(mk('s'), mk(3), mk('x'), TS.KillAll(true, ['s', 3]))", "1"},
      {"TS.KillAll(true, null)", "2"},
      {"(mk('t'), TS.KillAll(true, {}))", "1"},
      {"TS.KillAll(true, 1)", "error: arguments not match."},
      {"TS.KillAll()", "error: arguments not match."},
      {"(mk('p', o), mk('q', o), TS.PauseAll(), TS.Play(o, 'p'))", "1"},
      {"TS.Play(o)", "1"},
      {"TS.Play()", "error: arguments not match."},
      {"TS.Restart(o, true, -1)", "2"},
      {"TS.Restart(o, 'q', true, -1)", "1"},
      {"TS.Restart(o, true)", "error: arguments not match."},
      {"TS.Restart(o, 'q', true, -1, 5)", "error: arguments not match."},
      {"TS.IsTweening(o, true) + ',' + TS.IsTweening('nobody', false)", "true,false"},
      {"TS.Pause(o, 1)", "error: arguments not match."},
      {"TS.Goto(o, 0.5, false) + ',' + TS.Flip(o) + ',' + TS.Complete(o, true)", "2,2,2"},
      {"TS.CompleteAll(1)", "error: arguments not match."},
      {"TS.Validate()", "0"},
  };
  Check(cases);
}

TEST_F(TweenBindingsTest, ToDrivesAScriptValueOnTheFrameClock) {
  // The getter supplies the start value 2 and the setter records what each frame writes, so seen
  // doubles as a count of updates.
  Run("globalThis.seen = []; globalThis.t = TS.To(() => 2, v => seen.push(v), 10, 1).SetEase(1);"
      "t.OnComplete(() => log.push('done'));");
  Frames(15);
  EXPECT_EQ(Value("seen.length"), "15");
  // Fifteen ticks are 0.5 s, and with ease 1 the value follows time evenly: 2 + (10 - 2) * 0.5 =
  // 6.
  EXPECT_EQ(Value("seen[14].toFixed(2)"), "6.00");
  // Brings the total to 31 ticks, just past the one-second end. The last value written must be
  // exactly 10, not an overshoot, and the completion callback must have run once.
  Frames(16);
  EXPECT_EQ(Value("seen[seen.length - 1] + ',' + log.join() + ',' + t.active"), "10,done,false");
  // A killed tween still reads.
  EXPECT_EQ(Value("t.fullPosition + ',' + t.position + ',' + t.playedOnce"), "1,1,true");

  // Failing getters and setters are logged and the tween goes on; missing functions make no tween.
  Run("globalThis.calls = 0;"
      "TS.To(() => { throw new Error('get'); }, v => { calls++; throw new Error('set'); }, 1, 1);");
  Frames(3);
  // One setter call per frame, although the getter throws and the setter throws after counting.
  EXPECT_EQ(Value("calls"), "3");
  EXPECT_FALSE(LinesWith("CallFunc").empty());
  EXPECT_FALSE(LinesWith("Call_T").empty());
  // The last row counts one playing tween: the failing one above. The finished tween is gone, and
  // the three refused To calls added none.
  const Case cases[] = {
      {"TS.To()", "error: ArgumentNullException: TweenSystem.To needs a getter function.*"},
      {"TS.To(() => 1, null, 1, 1)", "error: ArgumentNullException: TweenSystem.To needs a setter function.*"},
      {"TS.To(1, 2, 3, 4)", "error: *"},
      {"TS.TotalPlayingTweens()", "1"},
  };
  Check(cases);
}

TEST_F(TweenBindingsTest, TweenFieldsAndTweenerChanges) {
  // t runs over a plain number and v over a vector, so the table can try end values of matching
  // and mismatching types on both.
  Run("globalThis.o = new H.SceneObject('O'); globalThis.t = TS.To(() => 0, v => {}, 1, 1);"
      "globalThis.v = new H.SceneObject('V').transform.VexoMove(new H.Vector3(1, 2, 3), 1, false);");
  // id keeps whatever it is given, including object identity, while intId cuts 2.7 to 2.
  // ChangeEndValue takes an end with a boolean, or an end, a duration and a boolean; a number in
  // the boolean's place is refused. Returning the same tween shows only that the call was
  // accepted, not that the end changed, which is why the values are checked again after frames
  // have run.
  const Case cases[] = {
      {"(t.id = 7, t.id === 7)", "true"},
      {"(t.id = o, t.id === o)", "true"},
      {"(t.id = 2.5, t.id)", "2.5"},
      {"(t.id = null, t.id)", "null"},
      {"(t.intId = 2.7, t.intId)", "2"},
      {"(t.stringId = 'x', t.stringId)", "x"},
      {"(t.timeScale = 3, t.timeScale)", "3"},
      {"(t.target = o, t.target === o)", "true"},
      {"t.isRelative + ',' + t.active + ',' + t.isBackwards", "false,true,false"},
      {"t.easeOvershootOrAmplitude.toFixed(5) + ',' + t.easePeriod", "1.70158,0"},
      {"t.ChangeEndValue(2, 1)", "error: arguments not match."},
      {"t.ChangeEndValue(2, 1, false) === t", "true"},
      {"t.ChangeEndValue(2.5, 1, false) === t", "true"},
      {"t.ChangeEndValue(null, false)", "error: NullReferenceException*"},
      {"v.ChangeEndValue(new H.Vector3(4, 5, 6), true) === v", "true"},
      {"v.ChangeValues(new H.Vector3(0, 0, 0), 2, 1) === v", "true"},
      {"T.Tweener.prototype.ChangeValues.call(TS.Sequence(), 1, 2, 3)", "error: NullReferenceException*"},
      {"t.SetEase(1).SetLoops(2, 1).OnComplete(() => {}) === t", "true"},
      {"TS.Sequence().SetId('s').SetDelay(1).OnUpdate(null) instanceof T.Sequence", "true"},
  };
  Check(cases);
  // The tweener of To is over doubles: an integer end is refused, a fraction taken.
  Run("globalThis.ends = {};"
      "TS.To(() => 0, x => ends.integer = x, 1, 1).ChangeEndValue(4, 1, false);"
      "TS.To(() => 0, x => ends.fraction = x, 1, 1).ChangeEndValue(4.5, 1, false);");
  Frames(31);
  // The end set by ChangeEndValue holds: the later ChangeValues call, which passed the number 2 as
  // the end of a vector tween, returned v but did not alter where it goes.
  EXPECT_EQ(Value("[v.target.position.x, v.target.position.y, v.target.position.z].join()"), "4,5,6");
  // The refused integer leaves the original end of 1 in place, whereas 4.5 replaces it.
  EXPECT_EQ(Value("ends.integer + ',' + ends.fraction"), "1,4.5");
  Run("v.Kill()");
  EXPECT_EQ(Value("v.active + ',' + v.SetEase(5) === v"), "false");
  // Chaining on a killed tween still hands back the same object, so a script's call chain does not
  // break.
  EXPECT_EQ(Value("v.SetEase(5) === v"), "true");
}

TEST_F(TweenBindingsTest, SequencesBuiltByScript) {
  // part animates o.v to 1 over d seconds and logs its name on completion. The timeline is: a from
  // 0 to 1 s, b joined at a's start and done at 0.5 s, a callback at 0.5 s, then an interval that
  // puts 'end' at 1.5 s.
  Run("globalThis.a = { v: 0 }; globalThis.b = { v: 0 };"
      "globalThis.part = (o, d, name) => TS.To(() => o.v, x => o.v = x, 1, d).SetEase(1)"
      "  .OnComplete(() => log.push(name));"
      "globalThis.s = TS.Sequence();"
      "s.Append(part(a, 1, 'a')).Join(part(b, 0.5, 'b')).AppendInterval(0.5).AppendCallback(() => log.push('end'))"
      " .InsertCallback(0.5, () => log.push('at 0.5')).SetId('seq');"
      "s.OnComplete(() => log.push('sequence'));");
  Frames(9);
  // Nine ticks are 0.3 s: a is 0.3 of the way through its second, b is 0.3 / 0.5 = 0.6 through its
  // half second, and no callback is due yet.
  EXPECT_EQ(Value("a.v.toFixed(2) + ',' + b.v.toFixed(2) + ',' + log.join()"), "0.30,0.60,");
  Frames(40);
  // By 49 ticks, about 1.63 s, everything has fired. At 0.5 s b's own completion precedes the
  // inserted callback, and the sequence's completion comes last.
  EXPECT_EQ(Value("log.join()"), "b,at 0.5,a,end,sequence");
  // A finished sequence takes nothing more; the tween it refused stays a tween of its own.
  EXPECT_EQ(Value("(function () { const p = part(a, 1, 'late'); const same = s.Insert(0, p) === s;"
                  "  const alone = p.active; p.Kill(); return same + ',' + alone; })()"),
            "true,true");

  // Insert starts a tween at its place; a replaced completion callback cleared with undefined fires nothing.
  Run("log.length = 0; globalThis.c = { v: 0 }; globalThis.q = TS.Sequence();"
      "q.Insert(0.5, part(c, 0.5, 'c')).InsertCallback(0.5, () => log.push('cb'));"
      "q.OnComplete(() => log.push('q')); q.OnComplete(undefined);");
  // Fourteen ticks are about 0.47 s, just short of the 0.5 s insertion point, so c is untouched;
  // the next two ticks cross it.
  Frames(14);
  EXPECT_EQ(Value("c.v + ',' + log.join()"), "0,");
  Frames(2);
  EXPECT_EQ(Value("log.join()"), "cb");
  Frames(20);
  // 36 ticks are 1.2 s, past the end at 1 s. The log has no 'q', since the completion callback was
  // cleared.
  EXPECT_EQ(Value("c.v + ',' + log.join() + ',' + q.active"), "1,cb,c,false");
  // The finished sequence can no longer be found by its id, so there is nothing to kill.
  EXPECT_EQ(Value("TS.Kill('seq', false)"), "0");
}

TEST_F(TweenBindingsTest, ShortcutsMoveRealTransforms) {
  Run("globalThis.o = new H.SceneObject('Mover'); globalThis.tr = o.transform;"
      "globalThis.ui = new H.SceneObject('Panel', [H.RectTransform.TypeOf()]); globalThis.rt = ui.transform;"
      "tr.VexoLocalMove(new H.Vector3(10, 20, 0), 1, false).SetEase(1);"
      "tr.VexoScale(new H.Vector3(2, 2, 2), 1).SetEase(1);"
      "rt.VexoAnchorPos(new H.Vector2(30, 60), 1, false).SetEase(1);"
      "rt.VexoSizeDelta(new H.Vector2(200, 200), 1, true).SetEase(1);"
      "rt.VexoLocalMoveX(50, 1, false).SetEase(1);");
  Frames(15);
  // At the midpoint each value is half way, so a sizeDelta.x of 150 implies a start of 100.
  // VexoKill returns how many tweens it ended: two on tr, then none. With true it also moves them
  // to their ends; VexoAnchorPos and VexoLocalMoveX both drive rt's x, and the 50 of the one made
  // later stands over the 30.
  const Case cases[] = {
      {"[tr.localPosition.x, tr.localPosition.y].map(x => x.toFixed(2)).join()", "5.00,10.00"},
      {"tr.localScale.x.toFixed(2)", "1.50"},
      {"rt.anchoredPosition.y.toFixed(2)", "30.00"},
      {"rt.sizeDelta.x", "150"},
      {"TS.IsTweening(tr, true)", "true"},
      {"tr.VexoKill() + ',' + tr.VexoKill()", "2,0"},
      {"rt.VexoKill(true) + ',' + rt.anchoredPosition.x + ',' + rt.sizeDelta.x", "3,50,200"},
      {"tr.VexoLocalJump(new H.Vector3(4, 0, 0), 1, 2, 1, false) instanceof T.Sequence", "true"},
      {"tr.VexoRotate(new H.Vector3(0, 90, 0), 1, 0) instanceof T.Tweener", "true"},
      {"tr.VexoKill(true)", "2"},
      {"tr.localPosition.x + ',' + Math.round(tr.eulerAngles.y)", "4,90"},
      {"H.Transform.prototype.VexoScale.call(TS.Sequence(), new H.Vector3(1, 1, 1), 1)",
       "error: NullReferenceException*"},
      {"H.Transform.prototype.VexoScale.call({}, new H.Vector3(1, 1, 1), 1)",
       "error: Exception: [quick_class] Zero pointer exception. (classId: 0)*"},
      {"tr.VexoMoveY", "undefined"},
  };
  Check(cases);
  // Further frames must not move the transform: the killed jump has stopped writing, so x stays at
  // its end value of 4.
  Frames(2);
  EXPECT_EQ(Value("tr.localPosition.x"), "4");
}

}  // namespace
