// The toolkit's script listeners: add, remove and clear on listeners, addEventListener and removeEventListener on
// dispatchers, dispatching with data, a throwing listener, and the registry's handles at teardown.
#include <gtest/gtest.h>

#include "bindings/manual/JsBindingManualLumerel.h"
#include "tests/bindings/RegistrationTable.h"
#include "tests/bindings/UikitBindingFixture.h"

namespace {

using UikitBindingTest::UikitBindingFixture;

// Follows script listeners from the moment they are added until their handles are released.
// Listeners are held as pairs of a function and a this value, reached either through an event
// property or by a type name on a dispatcher, and removal has to match both halves. The tests read
// the effects in a script log, and the last one counts the registry's entries natively after
// adding and after disposing. The rows share their widget or dispatcher, so the listeners left by
// one row are the starting point of the next.
class UikitListenerRegistryTest : public UikitBindingFixture {};

// Runs without the fixture, so the classes and the exporter have to be in the registration table
// before a script engine is set up.
TEST(UikitBindingTable, ClassesAndExporterAreRegistered) {
  for (const char* name : {"Lumerel.InputEvent", "Lumerel.EventContext", "Lumerel.WidgetEventListener",
                           "Lumerel.WidgetEventDispatcher", "Lumerel.DragDropManager", "Lumerel.WidgetTweener",
                           "Lumerel.Relations", "Lumerel.Controller", "Lumerel.Widget", "Lumerel.CompositeWidget",
                           "Lumerel.Window", "Lumerel.WidgetRoot", "Lumerel.GroupWidget", "Lumerel.ShapeWidget",
                           "Lumerel.ImageWidget"}) {
    EXPECT_NE(RegistrationTable::Row(name).create, nullptr) << name;
  }
  EXPECT_EQ(RegistrationTable::Exporter("JsBindingManualLumerel").exportTo, &Quick::JsBindingManualLumerel::Export);
}

TEST_F(UikitListenerRegistryTest, ListenerAddRemoveAndClear) {
  // f logs the n of its this value, which tells a pair bound to o from one without; the guard
  // keeps an undefined this from throwing.
  Run("globalThis.w = W(0, 0, 10, 10); globalThis.f = function (c) { log.push('f:' + c.type + ':' + (this && this.n)); };"
      "globalThis.g = function () { log.push('g'); }; globalThis.o = {n: 1};");
  const Case cases[] = {
      {"L.WidgetEventListener.prototype.add.length + ',' + L.WidgetEventListener.prototype.clear.length", "2,0"},
      {"w.onClick === w.onClick && w.onClick.type", "onClick"},
      // A pair added twice runs twice; one remove leaves one.
      {"w.onClick.add(f, o), w.onClick.add(f, o), w.onClick.call(), log.splice(0).join()", "f:onClick:1,f:onClick:1"},
      {"w.onClick.remove(f, o), w.onClick.call(), log.splice(0).join()", "f:onClick:1"},
      // Unknown removals change nothing.
      {"w.onClick.remove(g, o), w.onClick.remove(f, {n: 1}), w.onTouchBegin.remove(f, o), w.onClick.call(), "
       "log.splice(0).join()", "f:onClick:1"},
      // Clear detaches; adding again after it runs once.
      {"w.onClick.clear(), w.onClick.call(), log.length", "0"},
      {"w.onClick.isEmpty", "true"},
      {"w.onClick.add(f, o), w.onClick.call(), log.splice(0).join()", "f:onClick:1"},
      {"w.onClick.clear(), w.onClick.clear(), w.onClick.add(g), w.onClick.call(), log.splice(0).join()", "g"},
      // `this` undefined matches only undefined; two strings made apart do not match each other.
      {"w.onClick.remove(g, null), w.onClick.call(), w.onClick.remove(g), w.onClick.call(), log.splice(0).join()", "g"},
      {"w.onRollOver.add(f, 'a' + String(1)), w.onRollOver.remove(f, 'a' + String(1)), w.onRollOver.call(),"
       "log.splice(0).join()", "f:onRollOver:undefined"},
  };
  Check(cases);
}

TEST_F(UikitListenerRegistryTest, DispatcherListenersByTypeAndPair) {
  Run("globalThis.d = new L.WidgetEventDispatcher(); globalThis.f = function (c) { log.push(c.type); };");
  // After the removal for B, the pair on A must still run in the next row. Clearing the dispatcher
  // has to release the pair as well: adding it again then logs a single A and not two.
  const Case cases[] = {
      {"L.WidgetEventDispatcher.prototype.addEventListener.length + ',' + "
       "L.WidgetEventDispatcher.prototype.dispatchEvent.length", "3,0"},
      // One pair on two types: removing it for B leaves A.
      {"d.addEventListener('A', f), d.addEventListener('B', f), d.removeEventListener('B', f),"
       "d.dispatchEvent('A'), d.dispatchEvent('B'), log.splice(0).join()", "A"},
      {"d.removeEventListener('B', f), d.removeEventListener('C', f), d.dispatchEvent('A'), log.splice(0).join()", "A"},
      {"d.removeEventListener('A', f), d.dispatchEvent('A'), d.hasEventListeners('A')", "false"},
      // The toolkit's own removal drops the entries behind it.
      {"d.addEventListener('A', f), d.removeEventListeners(), d.addEventListener('A', f), d.dispatchEvent('A'),"
       "log.splice(0).join()", "A"},
      {"d.addEventListener(null, f)", "error: ArgumentNullException: An event type is needed.*"},
      {"d.dispatchEvent()", "undefined"},
      {"d.dispatchEvent(1)", "undefined"},
      {"d.isDispatching('A')", "false"},
  };
  Check(cases);
}

TEST_F(UikitListenerRegistryTest, DispatchCarriesTheScriptValueItself) {
  // A dispatch pushes four values, so seen[0] is the data and seen[3] the prevented flag as the
  // listener found it. Setting the length to 0 makes those indices belong to the next dispatch.
  Run("globalThis.d = new L.WidgetEventDispatcher(); globalThis.payload = {k: 1}; globalThis.seen = [];"
      "d.addEventListener('e', function (c) { seen.push(c.data, c.sender, c.type, c.isDefaultPrevented); "
      "c.preventDefault(); });");
  // Without a data argument dispatchEventWith delivers null, and its second argument does not
  // count as data. An undefined passed to dispatchEvent arrives as undefined. The flag is false in
  // the last row although the listener prevented the default on the dispatches before, so it does
  // not carry over.
  const Case cases[] = {
      {"d.dispatchEvent('e', payload), seen[0] === payload && seen[1] === d && seen[2]", "e"},
      {"seen.length = 0, d.dispatchEventWith('e', true), seen[0]", "null"},
      {"seen.length = 0, d.dispatchEventWith('e', 'x', payload), seen[0] === payload", "true"},
      {"seen.length = 0, d.dispatchEvent('e', undefined), seen[0]", "undefined"},
      {"seen[3]", "false"},
  };
  Check(cases);
}

TEST_F(UikitListenerRegistryTest, AThrowingListenerIsLoggedAndTheNextRuns) {
  Run("globalThis.w = W(0, 0, 1, 1);"
      "w.onClick.add(function () { throw new Error('bad listener'); });"
      "w.onClick.add(function () { log.push('next'); }, 1);"
      "w.onClick.call();");
  // The error stops the first listener alone, and the call itself returns normally to the script.
  EXPECT_EQ(Value("log.join()"), "next");
  EXPECT_FALSE(LinesWith("Call_T").empty());
  EXPECT_FALSE(LinesWith("bad listener").empty());
}

TEST_F(UikitListenerRegistryTest, EntriesGoWithTheirWidgetAndAtTeardown) {
  Run("globalThis.w = W(0, 0, 1, 1); w.onClick.add(function () {}); w.addEventListener('x', function () {});"
      "w.data = {big: true};");
  EXPECT_EQ(Quick::JsBindingManualLumerel::RegisteredEntries(), 2u);
  EXPECT_EQ(Quick::JsBindingManualLumerel::WidgetsWithData(), 1u);
  Run("w.dispose();");
  // Disposing the widget drops both ways of listening, the event property and the named type.
  EXPECT_EQ(Quick::JsBindingManualLumerel::RegisteredEntries(), 0u);
  // What is left at the end goes with the teardown (the engine's own check finds no live value).
  Run("globalThis.v = W(0, 0, 1, 1); v.onClick.add(function () { return v; }); v.data = v;"
      "L.WidgetRoot.inst.addChild(v);");
  // v refers to itself through its listener and its data, and it is left on the root without being
  // disposed, so that teardown has a real cycle to release.
  EXPECT_EQ(Quick::JsBindingManualLumerel::RegisteredEntries(), 1u);
}

}  // namespace
