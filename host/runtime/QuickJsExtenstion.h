// The services every new context gets before any game script runs, installed in a fixed order.
#pragma once

#include "host/quickjs/JSValue.h"

namespace Quick {

class QuickJsExtenstion {
public:
  QuickJsExtenstion() = delete;

  // console, then the CS file API, then require.
  static void Init(JSContext* ctx);
  // What the services keep per context goes before the context is freed.
  static void Dispose(JSContext* ctx);
};

}  // namespace Quick
