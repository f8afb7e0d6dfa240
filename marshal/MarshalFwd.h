// The conversion seam between host and script values, declared for the headers that only name it.
#pragma once

#include <vector>

#include "host/quickjs/JSValue.h"

namespace Quick {

// Marshal<T>::FromJs(ScriptRuntime&, JSValue) -> T reads a script value as a host T (the value stays the
// caller's); Marshal<T>::ToJs(ScriptRuntime&, const T&) -> JSValue makes a new script value the caller owns. The
// specializations live in host/Marshal.h; the object marshalling adds its own for host objects, structs and
// collections.
template <class T, class Enable = void>
struct Marshal;

class ScriptRuntime;

// The collection conversions that ScriptRuntime forwards to, defined with the object marshalling
// (marshal/MarshalObjects.h). Results are the caller's.
namespace MarshalDetail {
template <class E>
std::vector<E> GetArray(ScriptRuntime& rt, JSValue value);
template <class Range>
JSValue NewJsArray(ScriptRuntime& rt, const Range& items);
template <class Map>
JSValue NewJsMap(ScriptRuntime& rt, const Map& map);
}  // namespace MarshalDetail

}  // namespace Quick
