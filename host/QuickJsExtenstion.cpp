// The context set-up sequence.
#include "host/QuickJsExtenstion.h"

#include "host/QuickJsFile.h"
#include "host/QuickJsPrint.h"
#include "host/QuickJsRequire.h"

namespace Quick {

// Print, file and require are set up in this order on the same context.
void QuickJsExtenstion::Init(JSContext* ctx) {
  QuickJsPrint::Init(ctx);
  QuickJsFile::Init(ctx);
  QuickJsRequire::Init(ctx);
}

// Only require gets a teardown call.
void QuickJsExtenstion::Dispose(JSContext* ctx) {
  QuickJsRequire::Dispose(ctx);
}

}  // namespace Quick
