// Quick.HttpManager: script arguments and callbacks over the scripts' HttpManager; outcomes reach the callbacks
// on the main thread.
#include "bindings/manual/JsBindingManualHttpManager.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "binding/NativeCall.h"
#include "host/handles/JsFunction.h"
#include "host/handles/JsObject.h"
#include "host/quickjs/QuickJs.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Exception.h"

namespace Quick {

namespace {

// Shared by GET and POST so both report a wrong count with the same error; as it never returns,
// callers can go straight on to reading arguments.
[[noreturn]] void ArgumentCountMismatch() { throw System::ArgumentException("Number of argument not match."); }

// Holds the script callback for as long as the request is pending.
ResponseHandler ResultHandler(System::Ref<JsFunction> callback) {
  return [callback = std::move(callback)](const System::Ref<ResponseResult>& result) {
    // A request may be made without a callback: it is still sent, and its result is dropped here.
    if (callback) callback->Call(result);
  };
}

// A form in the object's own key order, each value as text (a missing one stays missing, which sends it empty).
FormFields FormOf(JSContext* ctx, JSValue body) {
  FormFields fields;
  // A body that is not an object, such as null or a number, makes an empty form and not an error.
  if (!body.IsObject()) return fields;
  auto object = System::MakeRef<JsObject>(ctx, body);
  for (std::string& name : object->GetPropertyNames()) {
    std::optional<std::string> value = object->GetProperty<std::optional<std::string>>(name);
    fields.emplace_back(std::move(name), std::move(value));
  }
  return fields;
}

// Gives no headers at all for a value that is not an object or that yields no dictionary. That is
// different from an empty header list, which is what an empty dictionary gives.
std::optional<RequestHeaders> HeadersOf(ScriptRuntime& rt, JSValue value) {
  if (!value.IsObject()) return std::nullopt;
  std::optional<std::map<std::string, std::optional<std::string>>> map = rt.GetDictionary(value);
  if (!map) return std::nullopt;
  RequestHeaders headers;
  // The map is sorted by name, so headers follow that order and not the script object's. For
  // example, B set to "1" and A missing become A with empty text, then B with "1".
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
  static constexpr QuickFunctionEntry functions[] = {
      QuickFunction("GET", &JsHttpManagerGET, 0),
      QuickFunction("POST", &JsHttpManagerPOST, 0),
      QuickFunction("Download", &JsHttpManagerDownload, 5),
      QuickFunction("AbortAllRequests", &JsHttpManagerAbortAllRequests, 0),
  };
  // The functions sit on one plain object under the namespace of the host type, so scripts call
  // them without creating an instance.
  NativeCall::DefineObject(ctx, System::TypeOf<HttpManager>()->Namespace().c_str(), "HttpManager", functions);
}

JSValue JsBindingManualHttpManager::JsHttpManagerGET(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // The count picks the form: two or three arguments.
    if (call.argc() != 2 && call.argc() != 3) ArgumentCountMismatch();
    std::string url = call.Arg<std::string>(0);
    System::Ref<JsFunction> callback = call.Arg<System::Ref<JsFunction>>(1);
    // The count decides, not the value: an undefined passed as third argument still counts, so it
    // goes through the integer conversion and does not select the default.
    int32_t timeOut = call.argc() == 3 ? call.Arg<int32_t>(2) : HttpManager::DefaultTimeOutSeconds;
    httpManager().GET(url, ResultHandler(std::move(callback)), timeOut);
    return JSValue::Undefined;
  });
}

// Takes url, body and callback, then optionally a timeout and headers; arguments after the fifth
// are not read. The body's script type picks the request: a string is sent as text, anything else
// as a form.
JSValue JsBindingManualHttpManager::JsHttpManagerPOST(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    if (call.argc() < 3) ArgumentCountMismatch();
    std::string url = call.Arg<std::string>(0);
    JSValue body = call.Raw(1);  // read as the script value itself
    System::Ref<JsFunction> callback = call.Arg<System::Ref<JsFunction>>(2);
    int32_t timeOut = call.argc() >= 4 ? call.Arg<int32_t>(3) : HttpManager::DefaultTimeOutSeconds;
    if (body.IsString()) {
      std::string text = QuickJs::quick_to_cs_string(call.ctx(), body).value_or(std::string());
      // Headers are read only for a text body. With POST(url, "{}", cb, 10) the count is 4, so the
      // timeout is 10 and no headers are passed; a form request does not look at the fifth
      // argument.
      std::optional<RequestHeaders> headers =
          call.argc() >= 5 ? HeadersOf(call.runtime(), call.Raw(4)) : std::nullopt;
      httpManager().POST(url, text, ResultHandler(std::move(callback)), timeOut, headers);
    } else {
      httpManager().POST(url, FormOf(call.ctx(), body), ResultHandler(std::move(callback)), timeOut);
    }
    return JSValue::Undefined;
  });
}

JSValue JsBindingManualHttpManager::JsHttpManagerDownload(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                          JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall& call) {
    // Declared with 5 parameters: an argument a script leaves out reads as undefined.
    std::string url = call.Arg<std::string>(0);
    std::string path = call.Arg<std::string>(1);
    System::Ref<JsFunction> onProgress = call.Arg<System::Ref<JsFunction>>(2);
    System::Ref<JsFunction> onComplete = call.Arg<System::Ref<JsFunction>>(3);
    System::Ref<JsFunction> onError = call.Arg<System::Ref<JsFunction>>(4);
    DownloadProgress progress;
    // Each callback is optional by itself: one left out leaves its host function empty, so the
    // manager can see that there is nothing to call.
    if (onProgress) {
      progress = [onProgress](int64_t received, int64_t total) {
        // Byte counts go over as doubles, which hold whole numbers exactly up to 2^53; a 32-bit
        // integer would overflow on files of 2 GiB and more.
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
  });
}

// Acts on the one manager shared by all script calls, so it ends requests started anywhere in the
// scripts, not just the caller's.
JSValue JsBindingManualHttpManager::JsHttpManagerAbortAllRequests(JSContext* ctx, JSValue thisVal, int32_t argc,
                                                                  JSValue* argv) {
  return NativeCall::Run(ctx, thisVal, argc, argv, [](NativeCall&) {
    httpManager().AbortAllRequests();
    return JSValue::Undefined;
  });
}

}  // namespace Quick
