// The reflection side's errors, in the base library's words.
#include "binding/BindingReflection.h"

namespace Quick::BindingKit {

// The value's own type names the source. A null value has no type, so it is reported as 'null',
// while target is dereferenced unchecked and must not be null.
void ThrowCannotConvert(const System::Any& value, const System::Type* target) {
  const System::Type* from = value.GetType();
  throw System::ArgumentException("Object of type '" + (from ? from->FullName() : std::string("null")) +
                                  "' cannot be converted to type '" + target->FullName() + "'.");
}

void ThrowNotReflectable(const System::Type* type) {
  throw System::NotSupportedException("The type '" + type->FullName() + "' cannot be passed through reflection.");
}

}  // namespace Quick::BindingKit
