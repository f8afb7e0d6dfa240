// VazizUDI::HttpRequest and Network::SendRequest.
#include "app/vazizudi/HttpRequest.h"

#include <climits>
#include <exception>

#include "app/vazizudi/PalvoDcs.h"
#include "app/vazizudi/Settings.h"
#include "platform/engine/WebRequest.h"
#include "platform/engine/WebRequestHandlers.h"
#include "platform/system/Exception.h"

namespace VazizUDI {

namespace {

// Makes the analytics client's web requests and runs one as a coroutine. A request takes its
// time-out from the client's settings as it is constructed, and the caller may change it before
// sending. SendRequest copies the record into an engine request, waits for the operation and
// reports once through the handler, turning set-up exceptions into an ordinary failed result.
int32_t CollectTimeout() {
  System::Ref<PalvoDcs> client = PalvoDcs::Instance();
  // After quit there is no client: the record's own default stands.
  if (!client || !client->settings()) return Settings().HttpRequestCollectTimeoutSeconds;
  return client->settings()->HttpRequestCollectTimeoutSeconds;
}

}  // namespace

HttpRequest::HttpRequest(std::string url) : URL(std::move(url)), TimeoutSeconds(CollectTimeout()) {}

// Names are compared exactly, so two spellings that differ in case stay two headers.
void HttpRequest::setHeader(std::string name, std::string value) {
  for (auto& header : _headers) {
    if (header.first == name) {
      header.second = std::move(value);
      return;
    }
  }
  _headers.emplace_back(std::move(name), std::move(value));
}

HalvaneEngine::Routine Network::SendRequest(System::Ref<HttpRequest> request, RequestCompleted completed) {
  using namespace HalvaneEngine;
  auto download = System::MakeRef<DownloadHandlerBuffer>();
  System::Ref<EngineWebRequest> www;
  System::Ref<WebRequestAsyncOperation> operation;
  std::optional<std::string> refused;
  try {
    www = System::MakeRef<EngineWebRequest>(request->URL, "GET", download, nullptr);
    www->set_timeout(request->TimeoutSeconds > 0 ? request->TimeoutSeconds : 0);
    if (request->HTTPMethod == HTTPMethodType::POST) {
      www->set_method("POST");
      for (const auto& [name, value] : request->getHeaders()) www->SetRequestHeader(name, value);
      www->set_uploadHandler(System::MakeRef<UploadHandlerRaw>(request->HTTPBody));
      www->set_chunkedTransfer(false);
    }
    operation = www->SendWebRequest();
  } catch (const System::Exception& e) {
    refused = e.Message();
  } catch (const std::exception& e) {
    refused = e.what();
  }
  // A refused request has no operation to wait for; its error text was kept because a coroutine
  // cannot yield inside a catch handler.
  if (operation) co_yield System::Any(operation);

  if (!completed) co_return;
  if (refused) {
    completed(0, std::nullopt, refused);
    co_return;
  }
  const int64_t status = www->responseCode();
  // Code 0 stands for no response: a status of 0, a negative one or one too large for int32 all
  // become 0, and the text is then left out.
  const int32_t code = status > 0 && status <= INT32_MAX ? static_cast<int32_t>(status) : 0;
  std::optional<std::string> text;
  if (code != 0) text = download->text();
  completed(code, text, www->error());
}

}  // namespace VazizUDI
