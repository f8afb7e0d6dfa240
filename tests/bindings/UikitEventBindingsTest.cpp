// The bound event classes from scripts: dispatcher and listener forms, the event context and the input record.
#include <gtest/gtest.h>

#include "tests/bindings/UikitBindingFixture.h"

namespace {

using UikitBindingTest::UikitBindingFixture;

// Checks from script how events travel and what they carry. The cases pair a script expression
// with the text it must give, and the rows of one test share the globals its Run made, so a row
// can rest on state an earlier one left. In the first test the rows that read the log empty it
// with splice(0), which keeps their output apart.
class UikitEventBindingsTest : public UikitBindingFixture {};

TEST_F(UikitEventBindingsTest, DispatcherAndListenerForms) {
  // w is a child of c, so the log shows the direction: bubbling from w logs w and then c, a
  // broadcast from c logs c and then w.
  Run("globalThis.w = W(0, 0, 1, 1); globalThis.d = new L.WidgetEventDispatcher();"
      "globalThis.c = L.CompositeWidget ? C(0, 0, 5, 5) : null; c.addChild(w);"
      "c.addEventListener('up', function (e) { log.push('c:' + (e.sender === c)); });"
      "w.addEventListener('up', function (e) { log.push('w'); });");
  const Case cases[] = {
      {"d.removeEventListeners(), d.removeEventListeners('x'), 'ok'", "ok"},
      {"d.removeEventListeners(1)", "error: arguments not match."},
      {"d.hasEventListeners.length + ',' + d.bubbleEvent.length", "1,2"},
      {"w.hasEventListeners('up') + ',' + w.isDispatching('up')", "true,false"},
      {"w.bubbleEvent('up', null), log.splice(0).join()", "w,c:true"},
      {"c.broadcastEvent('up', 1), log.splice(0).join()", "c:true,w"},
      {"w.onClick.call() + ',' + w.onClick.call(undefined)", "false,false"},
      {"w.onClick.bubbleCall(1) + ',' + w.onClick.broadcastCall()", "false,false"},
      {"globalThis.l = new L.WidgetEventListener(w, 'custom'), l instanceof L.WidgetEventListener && l.type",
       "custom"},
      {"l.add(function () { log.push('custom'); }), w.dispatchEvent('custom'), log.splice(0).join()", "custom"},
      {"new L.WidgetEventListener(w)", "error: arguments not match."},
      {"new L.WidgetEventListener(1, 'x')", "error: arguments not match."},
      {"l.isEmpty + ',' + l.isDispatching", "false,false"},
  };
  Check(cases);
}

TEST_F(UikitEventBindingsTest, ContextAndInputRecord) {
  Run("globalThis.w = W(0, 0, 1, 1); globalThis.ctxs = [];"
      "w.onClick.add(function (e) { ctxs.push(e); log.push(e.sender === w, e.initiator === w, e.inputEvent, e.type); });"
      "w.onClick.call('d');");
  // The plain call has no input event, and join writes null and undefined as nothing, hence the
  // two commas. Writes to sender, isDefaultPrevented and x are dropped without an error; the flag
  // changes through preventDefault. A fresh character is one char of code 0, so its length is 1.
  const Case cases[] = {
      {"log.join()", "true,true,,onClick"},
      {"ctxs[0] instanceof L.EventContext", "true"},
      {"globalThis.e = new L.EventContext(), e.type = 'abc', e.type", "abc"},
      {"e.sender = w, e.sender", "null"},
      {"e.isDefaultPrevented = true, e.isDefaultPrevented", "false"},
      {"e.preventDefault(), e.isDefaultPrevented", "true"},
      {"e.data = 5, e.data", "5"},
      {"e.stopPropagation.length + e.captureTouch.length", "0"},
      {"globalThis.i = new L.InputEvent(), i.character.length + ',' + i.character.charCodeAt(0)", "1,0"},
      {"i.keyCode + ',' + i.touchId + ',' + i.isDoubleClick + ',' + i.ctrlOrCmd", "0,-1,false,false"},
      {"i.position instanceof H.Vector2", "true"},
      {"i.x = 5, i.x", "0"},
  };
  Check(cases);
}

}  // namespace
