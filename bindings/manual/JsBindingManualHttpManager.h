// JsBindingManualHttpManager: the script object Quick.HttpManager (GET, POST, Download, AbortAllRequests).
#pragma once

#include <cstdint>

#include "app/HttpManager.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class JsBindingManualHttpManager {
public:
  JsBindingManualHttpManager() = delete;

  static void Export(JSContext* ctx);

  // The scripts' own manager over the shared client, made at first use and kept until the process ends; it is
  // not the one the frame-loop component owns, so AbortAllRequests reaches script requests only.
  static HttpManager& httpManager();

private:
  static JSValue JsHttpManagerGET(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsHttpManagerPOST(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsHttpManagerDownload(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsHttpManagerAbortAllRequests(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
