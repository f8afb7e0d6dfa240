// The base library's enumerator interface, which routines and child-transform enumeration implement.
#pragma once

#include "platform/system/Any.h"
#include "platform/system/Type.h"

// Declared here, under its base-library name, until the base library's collections live in platform/system.
namespace System::Collections {

class IEnumerator {
  DRUNE_INTERFACE("System.Collections", IEnumerator);

public:
  virtual ~IEnumerator() = default;
  // Advances to the next item; false once the sequence is over.
  virtual bool MoveNext() = 0;
  // The item MoveNext moved to; Null before the first MoveNext and after the end.
  virtual Any Current() const = 0;
  // Back to before the first item; enumerators that cannot start over throw NotSupportedException.
  virtual void Reset() = 0;
};

}  // namespace System::Collections
