// The context set-up sequence.
#include "host/QuickJsExtenstion.h"

#include "host/QuickJsPrint.h"

namespace Quick {

void QuickJsExtenstion::Init(JSContext* ctx) {
  QuickJsPrint::Init(ctx);
  // Next in this order: the CS file API (QuickJsFile::Init) and CommonJS require (QuickJsRequire::Init), both
  // with the same context, once the modules subsystem provides them.
}

void QuickJsExtenstion::Dispose(JSContext* ctx) {
  // QuickJsRequire::Dispose(ctx) goes here: it releases the module cache and the require function it keeps.
  (void)ctx;
}

}  // namespace Quick
