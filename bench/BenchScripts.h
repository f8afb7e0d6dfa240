// The script both sides of every benchmark run: the same loops over the same names, so only the crossing differs.
#pragma once

#include <string>

namespace Bench {

// Calls per loop-function run in the script-to-host benchmarks.
inline constexpr int kLoopCalls = 1000;

// Expects Bench.Host (constructor; static methods S0 S1 S3 B Str MakeVec Name Arr; property value; methods Add Take
// Pick Other Pos Move SetOther) and Bench.Host.MakeVec's objects with a field x.
inline constexpr const char* kLoopScript = R"JS(
var H = Bench.Host;
var h = new H();
var o = new H();
h.SetOther(o);
function empty(n) { for (var i = 0; i < n; i++); }
function s0(n) { for (var i = 0; i < n; i++) H.S0(); }
function s1(n) { for (var i = 0; i < n; i++) H.S1(i); }
function s3(n) { for (var i = 0; i < n; i++) H.S3(i, 1.5, 2.5); }
function bo(n) { for (var i = 0; i < n; i++) H.B((i & 1) == 0); }
function str(n) { for (var i = 0; i < n; i++) H.Str('hello, world'); }
function inst(n) { for (var i = 0; i < n; i++) h.Add(i); }
function take(n) { for (var i = 0; i < n; i++) h.Take(o); }
function pick(n) { for (var i = 0; i < n; i++) h.Pick(i); }
function other(n) { var r; for (var i = 0; i < n; i++) r = h.Other(); return r; }
function pos(n) { var r; for (var i = 0; i < n; i++) r = h.Pos(); return r; }
function vec(n) { var r; for (var i = 0; i < n; i++) r = H.MakeVec(i); return r; }
var v3 = H.MakeVec(1.5);
function move(n) { for (var i = 0; i < n; i++) h.Move(v3); }
function pset(n) { for (var i = 0; i < n; i++) h.value = i; }
function pget(n) { var r; for (var i = 0; i < n; i++) r = h.value; return r; }
function field(n) { var r; for (var i = 0; i < n; i++) r = v3.x; return r; }
function sres(n) { var r; for (var i = 0; i < n; i++) r = H.Name(); return r; }
function ares(n) { var r; for (var i = 0; i < n; i++) r = H.Arr(); return r; }
function f0() {}
function f2(a, b) { return a + b; }
var updates = 0;
function makeUpdate() { return function () { updates++; }; }
function makeHosts(n) { var a = new Array(n); for (var i = 0; i < n; i++) a[i] = new H(); return a; }
// Script components: objects of a script class whose update the frame calls with the object as `this`; each
// update crosses into the host twice, as a component that reads and moves something does.
function Comp() { this.t = 0; }
Comp.prototype.update = function () { H.S1(this.t); h.Add(this.t++); };
var comps = [];
function makeComps(n) { comps = new Array(n); for (var i = 0; i < n; i++) comps[i] = new Comp(); return comps; }
function makeVecs(n) { var a = new Array(n); for (var i = 0; i < n; i++) a[i] = H.MakeVec(i); return a; }
)JS";

// The common frame, on the real bindings (HalvaneEngine, Lumerel): scene objects moved through their transforms
// and Vector3 positions, toolkit widgets moved, and transforms read without being kept. Each scene object has a
// position of its own, so a position read and the new Vector3 meet no equal live value.
inline constexpr const char* kFrameScript = R"JS(
var HE = HalvaneEngine;
var scene = [];
var widgets = [];
var keptTransforms = [];
function makeScene(n) {
  scene = new Array(n);
  for (var i = 0; i < n; i++) {
    var o = new HE.SceneObject('Mover');
    o.transform.position = new HE.Vector3(i, 0.5 * i, 0);
    scene[i] = o;
  }
}
function makeWidgets(n) {
  var root = Lumerel.WidgetRoot.inst;
  widgets = new Array(n);
  for (var i = 0; i < n; i++) {
    var w = new Lumerel.Widget();
    root.addChild(w);
    widgets[i] = w;
  }
}
var frames = 0;
function frame() {
  var dx = (frames++ & 1) == 0 ? 0.25 : -0.25;
  for (var i = 0; i < scene.length; i++) {
    var t = scene[i].transform;
    var p = t.position;
    t.position = new HE.Vector3(p.x + dx, p.y, p.z);
  }
  for (var i = 0; i < widgets.length; i++) widgets[i].x = (frames + i) % 900;
}
// One transform read of each of the first n scene objects, none kept: each read drops the one before.
function readTransforms(n) { var t; for (var i = 0; i < n; i++) t = scene[i].transform; return t === undefined; }
// The same loop with a read of a primitive property instead: the crossing itself, which the wrapper's cost leaves out.
function readFlags(n) { var t; for (var i = 0; i < n; i++) t = scene[i].activeSelf; return t === undefined; }
function keepTransforms(n) { keptTransforms = new Array(n); for (var i = 0; i < n; i++) keptTransforms[i] = scene[i].transform; }
function dropTransforms() { keptTransforms = []; }
function clearFrame() { scene = []; widgets = []; keptTransforms = []; }
)JS";

// About 100 KB of CommonJS module text: many small exported functions.
inline std::string ModuleSource() {
  std::string text = "'use strict';\n";
  for (int i = 0; text.size() < 100 * 1024; ++i) {
    std::string n = std::to_string(i);
    text += "exports.f" + n + " = function (a, b) { var s = " + n +
            "; for (var i = 0; i < a; i++) { s += i * b; } return s; };\n";
  }
  return text;
}

// The wrapping require puts around a module's text.
inline std::string WrappedModule(const std::string& source) {
  return "(function(exports,require,module,__filename,__dirname){" + source + "\n})";
}

}  // namespace Bench
