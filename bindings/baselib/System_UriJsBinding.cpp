// System.Uri: parsed, resolved and compared URIs, their components and the escaping helpers.
#include "bindings/baselib/System_UriJsBinding.h"

namespace Quick {
}  // namespace Quick
