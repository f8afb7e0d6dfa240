// The context set-up sequence.
#include "host/runtime/QuickJsExtenstion.h"

#include "host/services/QuickJsFile.h"
#include "host/services/QuickJsPrint.h"
#include "host/services/QuickJsRequire.h"

namespace Quick {

// Gives a context its console, file API and require; Dispose undoes only require, which holds
// script values that must go before the context.
void QuickJsExtenstion::Init(JSContext* ctx) {
  QuickJsPrint::Init(ctx);
  QuickJsFile::Init(ctx);
  QuickJsRequire::Init(ctx);
}

void QuickJsExtenstion::Dispose(JSContext* ctx) {
  QuickJsRequire::Dispose(ctx);
}

}  // namespace Quick
