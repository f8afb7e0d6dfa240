// How the kit defines a class's members in the engine: methods and accessors whose functions are made on first
// use, and the collector held off while a table is exported.
#include <gtest/gtest.h>

#include <string>

#include "host/quickjs/QuickJs.h"
#include "tests/binding/BindingFixture.h"

namespace KitTest {
namespace {

using HostTest::ScriptCase;
using Quick::JSValue;
using Quick::QuickJs;

class DefinitionTest : public BindingFixture {};

// A method nobody has touched yet looks and behaves exactly like one made at once, and stays one function.
TEST_F(DefinitionTest, MethodsMadeOnFirstUseLookAsIfMadeAtOnce) {
  Run("function describe(o, k) { var d = Object.getOwnPropertyDescriptor(o, k);"
      " return [typeof d.value, d.writable, d.enumerable, d.configurable, d.value.name, d.value.length].join(); }");
  const ScriptCase cases[] = {
      {"describe(KitTest.Node.prototype, 'Kind')", "function,true,false,true,Kind,0"},
      {"describe(KitTest.Node.prototype, 'Pair')", "function,true,false,true,Pair,2"},
      {"describe(KitTest.Node.prototype, 'Take')", "function,true,false,true,Take,0"},
      {"describe(KitTest.Node, 'Twice')", "function,true,false,true,Twice,1"},
      {"describe(KitTest.Node, 'TypeOf')", "function,true,false,true,TypeOf,0"},
      {"describe(Lumerel.Panel.prototype, 'setXY')", "function,true,false,true,setXY,2"},
      {"describe(Lumerel.Panel, 'getCount')", "function,true,false,true,getCount,0"},
      // Listed in definition order, none enumerable.
      {"Object.getOwnPropertyNames(KitTest.Node.prototype).join()",
       "constructor,name,count,fixed,label,boom,Label,Kind,Take,Pair,Fail,Twice"},
      {"Object.getOwnPropertyNames(KitTest.Node).join()", "length,name,prototype,TypeOf,counter,Limit,Hello,Twice"},
      {"Object.keys(KitTest.Node.prototype).length", "0"},
      {"KitTest.Point.prototype.Scale === KitTest.Point.prototype.Scale", "true"},
      {"new KitTest.Leaf().Label === KitTest.Node.prototype.Label", "true"},
      {"new KitTest.Node('a').Kind()", "node"},
      {"KitTest.Node.Twice(4)", "8"},
      {"typeof KitTest.Node.TypeOf()", "object"},
      {"new KitTest.Node('a').Pair(1)", "error: arguments not match."},
  };
  Check(cases);
}

// Accessor functions made from the engine's shared function shape: each its own length and name, with the
// engine's flags, and a change to one function's own properties leaves the others alone.
TEST_F(DefinitionTest, AccessorFunctionsHaveTheirOwnLengthAndName) {
  Run("function fn(o, k, side) { return Object.getOwnPropertyDescriptor(o, k)[side]; }"
      "function own(f) { return Object.getOwnPropertyNames(f).map(function (k) {"
      " var d = Object.getOwnPropertyDescriptor(f, k); return k + '=' + d.value + ':' + d.writable + d.enumerable"
      " + d.configurable; }).join(); }");
  const ScriptCase cases[] = {
      {"own(fn(KitTest.Node.prototype, 'label', 'get'))", "length=0:falsefalsetrue,name=label:falsefalsetrue"},
      {"own(fn(KitTest.Node.prototype, 'label', 'set'))", "length=1:falsefalsetrue,name=label:falsefalsetrue"},
      {"own(fn(KitTest.Node.prototype, 'fixed', 'get'))", "length=0:falsefalsetrue,name=fixed:falsefalsetrue"},
      {"own(fn(KitTest.Node, 'counter', 'set'))", "length=1:falsefalsetrue,name=counter:falsefalsetrue"},
      {"fn(KitTest.Node.prototype, 'fixed', 'set')", "undefined"},
      {"fn(KitTest.Node.prototype, 'name', 'get') !== fn(KitTest.Node.prototype, 'count', 'get')", "true"},
      {"(delete fn(KitTest.Node.prototype, 'count', 'get').name, fn(KitTest.Node.prototype, 'count', 'get').name)",
       ""},
      {"(Object.defineProperty(fn(KitTest.Node.prototype, 'name', 'get'), 'extra', {value: 1}),"
       " own(fn(KitTest.Node.prototype, 'label', 'get')))",
       "length=0:falsefalsetrue,name=label:falsefalsetrue"},
      {"fn(KitTest.Node.prototype, 'name', 'set').name", "name"},
      {"(function () { var n = new KitTest.Node('a'); n.label = 'b'; return n.name + ' ' + n.count; })()", "b! 0"},
  };
  Check(cases);
}

// Scripts change a method before its first use as they would any other property.
TEST_F(DefinitionTest, MethodsChangeBeforeFirstUse) {
  const ScriptCase cases[] = {
      {"delete KitTest.Point.prototype.Scale", "true"},
      {"'Scale' in new KitTest.Point(1, 2)", "false"},
      {"(KitTest.Node.Hello = 5, KitTest.Node.Hello)", "5"},
      {"(Object.defineProperty(KitTest.Node.prototype, 'Pair', {value: 7}), KitTest.Node.prototype.Pair)", "7"},
      {"Object.getOwnPropertyDescriptor(KitTest.Node.prototype, 'Pair').writable", "true"},
      {"(Object.freeze(KitTest.Leaf.prototype), typeof KitTest.Leaf.prototype.Kind)", "function"},
      {"Object.isFrozen(KitTest.Leaf.prototype)", "true"},
      {"new KitTest.Leaf().Kind()", "leaf"},
  };
  Check(cases);
}

// Accessors nobody has touched yet are read, written, replaced and removed as if their functions were made at
// once; each case below is the first use of its property.
TEST_F(DefinitionTest, AccessorsChangeBeforeFirstUse) {
  Run("function fn(o, k, side) { return Object.getOwnPropertyDescriptor(o, k)[side]; }");
  const ScriptCase cases[] = {
      {"'count' in KitTest.Node.prototype", "true"},
      // Written through an instance before it was ever read: the setter found on the prototype.
      {"(function () { var n = new KitTest.Node('a'); n.label = 'b'; return n.label; })()", "<b!>"},
      {"(function () { 'use strict'; var n = new KitTest.Node('a'); n.fixed = 3; })()",
       "error: no setter for property"},
      {"(KitTest.Node.counter = 5, KitTest.Node.counter)", "5"},
      {"(Object.defineProperty(KitTest.Node.prototype, 'boom', {value: 7}), new KitTest.Node('a').boom)", "7"},
      {"delete KitTest.Node.prototype.count", "true"},
      {"'count' in new KitTest.Node('a')", "false"},
      {"(Object.freeze(KitTest.Node.prototype), new KitTest.Node('x').name)", "x"},
      {"Object.isFrozen(KitTest.Node.prototype)", "true"},
      {"typeof fn(KitTest.Node.prototype, 'name', 'get')", "function"},
      {"fn(KitTest.Node.prototype, 'name', 'get') === fn(KitTest.Node.prototype, 'name', 'get')", "true"},
      {"new KitTest.Leaf().name", "leaf"},
  };
  Check(cases);
}

JSValue ReturnMagic(JSContext*, JSValue, int32_t, JSValue*, int32_t magic) {
  return JSValue::JS_MKVAL(Quick::JSTag::Int, magic);
}

// The glue's lazy list takes the eager road where it must: a name the object has, an object that takes no new
// properties.
TEST_F(DefinitionTest, TheLazyListFallsBackWhereItMust) {
  Run("var plain = {taken: 1}; var closed = Object.preventExtensions({});");
  JSValue plain = Eval("plain");
  JSValue closed = Eval("closed");
  const Quick::QuickFunctionEntry entries[] = {
      Quick::QuickMagicFunction("taken", &ReturnMagic, 1, 3),
      Quick::QuickMagicAccessor("held", &ReturnMagic, nullptr, 4),
      Quick::QuickMagicFunction("small", &ReturnMagic, 2, 32767),
  };
  EXPECT_GE(QuickJs::quick_set_function_list_lazy(ctx, plain, entries, 3), 0);
  EXPECT_GE(QuickJs::quick_set_function_list_lazy(ctx, closed, entries + 1, 2), 0);
  QuickJs::JS_FreeValue(ctx, plain);
  QuickJs::JS_FreeValue(ctx, closed);
  const ScriptCase cases[] = {
      {"[plain.taken(), plain.taken.name, plain.taken.length].join()", "3,taken,1"},
      {"[plain.small(), plain.small.name, plain.small.length].join()", "32767,small,2"},
      {"plain.held", "4"},
      {"Object.getOwnPropertyNames(plain).join()", "taken,held,small"},
      {"'small' in closed || 'held' in closed", "false"},
  };
  Check(cases);
}

// Room for atoms made ahead joins the slots that atoms freed before it left: names made afterwards, more than the
// room, all stay distinct.
TEST_F(DefinitionTest, AtomsReservedAheadStayDistinct) {
  Run("(function () { var t = {}; for (var i = 0; i < 300; i++) t['gone' + i] = i; })();");
  JSRuntime* rt = QuickJs::JS_GetRuntime(ctx);
  QuickJs::JS_RunGC(rt);
  EXPECT_EQ(QuickJs::quick_reserve_atoms(rt, 2000), 0);
  Run("var o = {}; for (var i = 0; i < 6000; i++) o['name' + i] = i;"
      "var bad = 0; for (var i = 0; i < 6000; i++) if (o['name' + i] !== i) bad++;");
  const ScriptCase cases[] = {
      {"bad", "0"},
      {"Object.keys(o).length", "6000"},
      {"Object.keys(o)[5999]", "name5999"},
  };
  Check(cases);
}

// The collector is held off only while a table is exported: cyclic garbage made afterwards is collected as
// the heap grows.
TEST_F(DefinitionTest, TheCollectorRunsAgainAfterAnExport) {
  Run("for (var i = 0; i < 200000; i++) { var a = {}; var b = {a: a}; a.b = b; }");
  Quick::JSMemoryUsage usage;
  QuickJs::JS_ComputeMemoryUsage(QuickJs::JS_GetRuntime(ctx), &usage);
  EXPECT_LT(usage.obj_count, 100000);
}

}  // namespace
}  // namespace KitTest
