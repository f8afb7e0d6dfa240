// Values nested as deep as JSON.parse makes them and deeper, and the walks of the engine and the host over them,
// for the default runtime and the background one: each walk gives its result or a script error, never a signal.
#pragma once

#include <string>

#include "tests/host/HostFixture.h"

namespace HostTest {

// Defines `parsed`, arrays as deep as JSON.parse accepts on this thread in this build (`parseLimit` levels: about
// 65,000 in the release build, a fifth of that with the sanitizers), as a server's answer could be; `arrays` and
// `objects` (70,000 levels, past what JSON.parse accepts, built by a loop); and a script's own deep freeze.
inline const char* const kDeepValues = R"(
  function nested(n) { return JSON.parse('['.repeat(n) + ']'.repeat(n)); }
  var parseLimit = 0;
  for (var lo = 1, hi = 100000; lo <= hi;) {
    var mid = (lo + hi) >> 1;
    try { nested(mid); parseLimit = mid; lo = mid + 1; } catch (e) { hi = mid - 1; }
  }
  var parsed = nested(parseLimit);
  var arrays = []; for (var i = 0; i < 70000; i++) arrays = [arrays];
  var objects = {}; for (var i = 0; i < 70000; i++) objects = { a: objects };
  function deepFreeze(o) { Object.values(o).forEach(deepFreeze); return Object.freeze(o); }
)";

// Each walk over a deep value, with what it gives (HostFixture::Value's form: the text, or "error: " and the
// message). The file API's byte write converts its data to text before it looks at the path, and an empty path
// is refused after that, so nothing is ever written.
inline constexpr ScriptCase kDeepWalks[] = {
    {"JSON.stringify(parsed)", "error: stack overflow"},
    {"JSON.stringify(arrays)", "error: stack overflow"},
    {"JSON.stringify(objects)", "error: stack overflow"},
    {"JSON.stringify(objects, function (k, v) { return v; })", "error: stack overflow"},
    {"JSON.stringify(arrays, ['a'])", "error: stack overflow"},
    {"String(parsed)", "error: stack overflow"},
    {"arrays.join()", "error: stack overflow"},
    {"arrays.toLocaleString()", "error: stack overflow"},
    {"parsed.flat(Infinity).length", "error: stack overflow"},
    {"arrays.flat(Infinity).length", "error: stack overflow"},
    {"arrays == 'x'", "error: stack overflow"},
    {"[parsed] < 1", "error: stack overflow"},
    {"objects == '[object Object]'", "true"},
    {"arrays == arrays", "true"},
    {"Object.isFrozen(Object.freeze(arrays)) && !Object.isFrozen(arrays[0])", "true"},
    {"deepFreeze(objects)", "error: stack overflow"},
    {"CS.File.writeAllBytes('', arrays)", "error: stack overflow"},
    // The console never throws into the script: a value without text prints as nothing.
    {"console.log(parsed)", "undefined"},
    // The values are whole afterwards, and a value of a thousand levels is written as ever.
    {"parseLimit > 5000 && parseLimit < 100000", "true"},
    {"(function () { var n = 0; for (var a = parsed; Array.isArray(a); a = a[0]) n++; return n === parseLimit; })()",
     "true"},
    {"JSON.stringify(JSON.parse('['.repeat(1000) + ']'.repeat(1000))) === '['.repeat(1000) + ']'.repeat(1000)",
     "true"},
};

// One script that runs every walk of kDeepWalks and gives their results one per line, for a runtime reached only
// through its own scripts.
inline std::string DeepWalksScript() {
  std::string source = std::string(kDeepValues) + "\n(function () { var results = [];\n";
  for (const ScriptCase& c : kDeepWalks) {
    source += "  try { results.push(String(" + std::string(c.expression) +
              ")); } catch (e) { results.push('error: ' + e.message); }\n";
  }
  return source + "  return results.join('\\n'); })()";
}

// The expected lines of DeepWalksScript.
inline std::string DeepWalksExpected() {
  std::string lines;
  for (const ScriptCase& c : kDeepWalks) lines += (lines.empty() ? "" : "\n") + std::string(c.expected);
  return lines;
}

}  // namespace HostTest
