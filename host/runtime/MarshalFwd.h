// The conversion seam between host and script values, declared for the headers that only name it.
#pragma once

namespace Quick {

// Marshal<T>::FromJs(ScriptRuntime&, JSValue) -> T reads a script value as a host T (the value stays the
// caller's); Marshal<T>::ToJs(ScriptRuntime&, const T&) -> JSValue makes a new script value the caller owns. The
// specializations live in host/Marshal.h; the object marshalling adds its own for host objects, structs and
// collections.
template <class T, class Enable = void>
struct Marshal;

}  // namespace Quick
