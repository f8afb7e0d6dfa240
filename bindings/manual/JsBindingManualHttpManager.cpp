// Quick.HttpManager: script arguments and callbacks over the scripts' HttpManager; outcomes reach the callbacks
// on the main thread.
#include "bindings/manual/JsBindingManualHttpManager.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "binding/QuickJsBinding.h"
#include "host/runtime/JsEngine.h"
#include "host/handles/JsFunction.h"
#include "host/handles/JsObject.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Exception.h"

namespace Quick {

namespace {

[[noreturn]] void ArgumentCountMismatch() { throw System::ArgumentException("Number of argument not match."); }

ScriptRuntime& CallingRuntime(JSContext* ctx) {
  System::Ref<ScriptRuntime> rt = JsEngine::GetRuntime(ctx);
  if (!rt) throw System::InvalidOperationException("No script runtime is registered for this context.");
  return *rt;
}

// Holds the script callback for as long as the request is pending.
ResponseHandler ResultHandler(System::Ref<JsFunction> callback) {
  return [callback = std::move(callback)](const System::Ref<ResponseResult>& result) {
    if (callback) callback->Call(result);
  };
}

// A form in the object's own key order, each value as text (a missing one stays missing, which sends it empty).
FormFields FormOf(JSContext* ctx, JSValue body) {
  FormFields fields;
  if (!body.IsObject()) return fields;
  auto object = System::MakeRef<JsObject>(ctx, body);
  for (std::string& name : object->GetPropertyNames()) {
    std::optional<std::string> value = object->GetProperty<std::optional<std::string>>(name);
    fields.emplace_back(std::move(name), std::move(value));
  }
  return fields;
}

std::optional<RequestHeaders> HeadersOf(ScriptRuntime& rt, JSValue value) {
  if (!value.IsObject()) return std::nullopt;
  std::optional<std::map<std::string, std::optional<std::string>>> map = rt.GetDictionary(value);
  if (!map) return std::nullopt;
  RequestHeaders headers;
  for (auto& [name, text] : *map) headers.emplace_back(name, text.value_or(std::string()));
  return headers;
}

}  // namespace

HttpManager& JsBindingManualHttpManager::httpManager() {
  // Never destroyed: requests may still be in flight when the process ends.
  static HttpManager* manager = new HttpManager();
  return *manager;
}

void JsBindingManualHttpManager::Export(JSContext* ctx) {
  JSValue ns = QuickJsBinding::quick_namespace(ctx, System::TypeOf<HttpManager>()->Namespace().c_str());
  JSValue object = QuickJs::JS_NewObject(ctx);
  QuickJs::quick_set_prop_function(ctx, object, "GET", &JsHttpManagerGET, 0);
  QuickJs::quick_set_prop_function(ctx, object, "POST", &JsHttpManagerPOST, 0);
  QuickJs::quick_set_prop_function(ctx, object, "Download", &JsHttpManagerDownload, 5);
  QuickJs::quick_set_prop_function(ctx, object, "AbortAllRequests", &JsHttpManagerAbortAllRequests, 0);
  QuickJs::JS_SetPropertyStr(ctx, ns, "HttpManager", object);
  QuickJs::JS_FreeValue(ctx, ns);
}

JSValue JsBindingManualHttpManager::JsHttpManagerGET(JSContext* ctx, JSValue, int32_t argc, JSValue* argv) {
  try {
    // The count is checked before reading: slots past argc do not exist.
    if (argc != 2 && argc != 3) ArgumentCountMismatch();
    ScriptRuntime& rt = CallingRuntime(ctx);
    std::string url = rt.GetValue<std::string>(argv[0]);
    System::Ref<JsFunction> callback = rt.GetValue<System::Ref<JsFunction>>(argv[1]);
    int32_t timeOut = argc == 3 ? rt.GetValue<int32_t>(argv[2]) : HttpManager::DefaultTimeOutSeconds;
    httpManager().GET(url, ResultHandler(std::move(callback)), timeOut);
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

JSValue JsBindingManualHttpManager::JsHttpManagerPOST(JSContext* ctx, JSValue, int32_t argc, JSValue* argv) {
  try {
    if (argc < 3) ArgumentCountMismatch();
    ScriptRuntime& rt = CallingRuntime(ctx);
    std::string url = rt.GetValue<std::string>(argv[0]);
    JSValue body = argv[1];  // read as the script value itself
    System::Ref<JsFunction> callback = rt.GetValue<System::Ref<JsFunction>>(argv[2]);
    int32_t timeOut = argc >= 4 ? rt.GetValue<int32_t>(argv[3]) : HttpManager::DefaultTimeOutSeconds;
    if (body.IsString()) {
      std::string text = QuickJs::quick_to_cs_string(ctx, body).value_or(std::string());
      std::optional<RequestHeaders> headers = argc >= 5 ? HeadersOf(rt, argv[4]) : std::nullopt;
      httpManager().POST(url, text, ResultHandler(std::move(callback)), timeOut, headers);
    } else {
      httpManager().POST(url, FormOf(ctx, body), ResultHandler(std::move(callback)), timeOut);
    }
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

JSValue JsBindingManualHttpManager::JsHttpManagerDownload(JSContext* ctx, JSValue, int32_t, JSValue* argv) {
  try {
    // Declared with 5 parameters: the engine fills the slots a script leaves out with undefined.
    ScriptRuntime& rt = CallingRuntime(ctx);
    std::string url = rt.GetValue<std::string>(argv[0]);
    std::string path = rt.GetValue<std::string>(argv[1]);
    System::Ref<JsFunction> onProgress = rt.GetValue<System::Ref<JsFunction>>(argv[2]);
    System::Ref<JsFunction> onComplete = rt.GetValue<System::Ref<JsFunction>>(argv[3]);
    System::Ref<JsFunction> onError = rt.GetValue<System::Ref<JsFunction>>(argv[4]);
    DownloadProgress progress;
    if (onProgress) {
      progress = [onProgress](int64_t received, int64_t total) {
        onProgress->Call(static_cast<double>(received), static_cast<double>(total));
      };
    }
    DownloadComplete complete;
    if (onComplete) complete = [onComplete] { onComplete->Call(); };
    DownloadError error;
    if (onError) {
      error = [onError](int32_t statusCode, const std::string& message) { onError->Call(statusCode, message); };
    }
    httpManager().Download(url, path, std::move(progress), std::move(complete), std::move(error));
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

JSValue JsBindingManualHttpManager::JsHttpManagerAbortAllRequests(JSContext* ctx, JSValue, int32_t, JSValue*) {
  try {
    httpManager().AbortAllRequests();
    return JSValue::Undefined;
  } catch (...) {
    return QuickJs::quick_throw_current_exception(ctx);
  }
}

}  // namespace Quick
