// The translator's failure and its reading of the root object type.
#include "marshal/ObjectTranslator.h"

#include "host/util/Log.h"
#include "platform/system/Exception.h"

namespace Quick {

void ObjectTranslator::GetFailed(const System::Type* type) {
  Log::Error("Get failed:", type->Name());
  throw System::NotImplementedException();
}

// Only the tag decides here, since no target type is known. Object, null and undefined values end
// in the empty Any of the default case and raise no error.
System::Any ObjectTranslator::GetObject(JSContext* ctx, JSValue value) {
  switch (value.Tag()) {
    case JSTag::Bool:
      return System::Any(value.int32() != 0);
    case JSTag::String: {
      std::optional<std::string> text = ToText(ctx, value);
      // Text the engine can't give stays an empty Any, whereas Get for std::string turns it into
      // an empty string.
      return text ? System::Any(std::move(*text)) : System::Any();
    }
    case JSTag::Int:
      return System::Any(ToInt32(ctx, value));
    case JSTag::Float64:
      return System::Any(ToDouble(ctx, value));
    default:
      return System::Any();
  }
}

}  // namespace Quick
