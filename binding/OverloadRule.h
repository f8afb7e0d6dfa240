// The overload rule, written once for the dispatcher and the direct functions: which overload a call takes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "binding/BindingConvert.h"
#include "host/quickjs/JSValue.h"

// A lambda that the compiler must inline where it is called.
#define DRUNE_INLINE_LAMBDA __attribute__((always_inline))

namespace Quick::BindingKit {

// A call takes the first overload in trial order whose parameter count is the argument count and whose every
// argument passes its test, tested left to right up to the first that fails. Nothing is converted while choosing
// and no test raises. The tests are PassesTest, read from the record, and PassesInPlace, with what the
// parameter's C++ type decides compiled in: numbers and booleans by the value's tag, the rest as
// QuickJs::quick_type_match answers.
//
// Candidates holds the overloads and their tests, at run time for the dispatcher (RecordCandidates) or compiled
// in for a direct function (ClassBuilderDirect.h); o names an overload and i a parameter, as an index or a
// compile-time constant:
//   Each(f)                        f(o) for each overload in trial order until one answers true; whether one did
//   Arity(o)                       the overload's parameter count
//   Reads(o)                       where its tests keep what they read, for its conversions
//   All(o, f)                      f(i) for each of its parameters in order until one answers false; whether none did
//   Passes(o, i, ctx, argv, reads) argument i against parameter i's test
// take(o, reads) runs for the overload chosen. False when none takes the call.
template <class Candidates, class Take>
[[gnu::always_inline]] inline bool ChooseOverload(const Candidates& c, JSContext* ctx, int32_t argc, JSValue* argv,
                                                  Take&& take) {
  // Laid out for the call that its first overload takes, the usual one.
  return c.Each([&](auto o) DRUNE_INLINE_LAMBDA {
    if (c.Arity(o) != argc) [[unlikely]]
      return false;
    // Made in place: gcc stores zeros for a copy of records left unset.
    decltype(c.Reads(o)) reads;
    if (!c.All(o, [&](auto i) DRUNE_INLINE_LAMBDA { return c.Passes(o, i, ctx, argv, reads); })) [[unlikely]]
      return false;
    take(o, reads);
    return true;
  });
}

// The overloads of a record with the tests it keeps, for the dispatcher: nothing read is kept, as its thunks
// convert every argument afresh.
struct RecordCandidates {
  const MethodRecord& record;

  struct NoReads {};

  template <class F>
  [[gnu::always_inline]] bool Each(F&& f) const {
    // One overload, the usual case: no loop over the list.
    if (record.overloads.size() == 1) [[likely]]
      return f(size_t{0});
    for (size_t o = 0; o < record.overloads.size(); ++o) {
      if (f(o)) return true;
    }
    return false;
  }
  int32_t Arity(size_t o) const { return record.overloads[o].arity; }
  NoReads Reads(size_t) const { return {}; }
  template <class F>
  [[gnu::always_inline]] bool All(size_t o, F&& f) const {
    for (int32_t i = 0; i < Arity(o); ++i) {
      if (!f(i)) return false;
    }
    return true;
  }
  [[gnu::always_inline]] bool Passes(size_t o, int32_t i, JSContext* ctx, JSValue* argv, NoReads&) const {
    ArgRecord unused;
    return PassesTest(ctx, argv, i, record.tests[record.overloads[o].firstTest + static_cast<uint32_t>(i)], unused);
  }
};

}  // namespace Quick::BindingKit
