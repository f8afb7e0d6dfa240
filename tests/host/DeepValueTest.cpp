// Deep values through the engine's walks and the host's in the default runtime, and JSON.stringify's cycle test
// and indentation.
#include <gtest/gtest.h>

#include "tests/host/DeepValues.h"

namespace {

using namespace HostTest;

class DeepValueTest : public HostFixture {};

TEST_F(DeepValueTest, EveryWalkEndsInAResultOrAScriptError) {
  Run(kDeepValues);
  Check(kDeepWalks);
  // The same walks as one script, as the background runtime runs them.
  EXPECT_EQ(EvalText(DeepWalksScript()), DeepWalksExpected());
}

// The cycle test keeps a set of the objects being written: the same object twice side by side, or at many places
// of a tree, is no cycle; an object inside itself is, at any depth, also after the set has grown and shrunk; and a
// stringify called from a toJSON keeps its own set.
TEST_F(DeepValueTest, StringifyFindsCyclesAndOnlyCycles) {
  Run(R"(
    var shared = { s: 1 };
    var tree = (function make(depth) {
      return depth === 0 ? [shared, shared] : { l: make(depth - 1), r: make(depth - 1), s: shared };
    })(10);
    var chain = { n: 0 }, end = chain;
    for (var i = 1; i < 500; i++) { end.next = { n: i, s: shared }; end = end.next; }
    var looped = { a: [{ b: {} }] }; looped.a[0].b.back = looped;
    var selfArray = [1, [2]]; selfArray[1].push(selfArray);
    var nested = { inner: { x: 1 } }, calls = 0;
    nested.inner.toJSON = function () { return calls++ ? 'again' : JSON.stringify(nested); };
  )");
  const ScriptCase cases[] = {
      {"JSON.stringify([shared, shared, [shared, { t: shared }]])", R"([{"s":1},{"s":1},[{"s":1},{"t":{"s":1}}]])"},
      {"JSON.stringify(tree).split('{\"s\":1}').length", "3072"},
      {"JSON.stringify(chain).split('{\"s\":1}').length", "500"},
      {"JSON.stringify(looped)", "error: circular reference"},
      {"JSON.stringify(selfArray)", "error: circular reference"},
      {"(end.next = chain, JSON.stringify(chain))", "error: circular reference"},
      {"(delete end.next, end.loop = [end], JSON.stringify(chain))", "error: circular reference"},
      {"(delete end.loop, JSON.stringify(chain).length > 0)", "true"},
      {"JSON.stringify(nested)", R"({"inner":"{\"inner\":\"again\"}"})"},
  };
  Check(cases);
  EXPECT_EQ(EvalText("(function () { try { JSON.stringify(looped); } catch (e) { return e.name; } })()"), "TypeError");
}

// Indentation is the gap repeated by depth (written as it goes, not kept as a string per level): the same text as
// the standard's, and a value nested thousands deep with a gap writes depth squared characters without holding as
// many again.
TEST_F(DeepValueTest, StringifyIndentsByTheGapAtEachDepth) {
  const ScriptCase cases[] = {
      {"JSON.stringify({a: [1, {b: []}, {}], c: 'x'}, null, 2)",
       "{\n  \"a\": [\n    1,\n    {\n      \"b\": []\n    },\n    {}\n  ],\n  \"c\": \"x\"\n}"},
      {"JSON.stringify([[[]], [1, [2, [3]]]], null, '--')",
       "[\n--[\n----[]\n--],\n--[\n----1,\n----[\n------2,\n------[\n--------3\n------]\n----]\n--]\n]"},
      {"JSON.stringify({a: {b: {c: 1}}}, null, 20)",
       "{\n          \"a\": {\n                    \"b\": {\n                              \"c\": 1\n                    }\n"
       "          }\n}"},
      {"JSON.stringify({a: [1, 2], b: {}}, ['a'], '\\t')", "{\n\t\"a\": [\n\t\t1,\n\t\t2\n\t]\n}"},
      {"JSON.stringify([{a: 1}, undefined, function () {}], null, 1)", "[\n {\n  \"a\": 1\n },\n null,\n null\n]"},
      {"JSON.stringify({a: [1]}, null, '')", "{\"a\":[1]}"},
      // 3,000 arrays, each "[", "]" and two line ends, and 3,000 squared gaps in all: 4n + n*n + 2.
      {"(function () { var d = []; for (var i = 0; i < 3000; i++) d = [d];"
       " var t = JSON.stringify(d, null, '\\t'); return t.length + ' ' + t.indexOf('[]'); })()",
       "9012002 4507500"},
  };
  Check(cases);
}

}  // namespace
