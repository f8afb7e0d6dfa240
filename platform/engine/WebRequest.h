// EngineWebRequest: the engine's web request (http://, https://, file:// and local paths) over the platform's
// HTTP client, answered on the main thread by the frame loop.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/WebRequestAsyncOperation.h"
#include "platform/engine/WebRequestHandlers.h"
#include "platform/net/HttpRequest.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

enum class WebRequestResult : int32_t {
  InProgress = 0,
  Success = 1,
  ConnectionError = 2,    // no complete response: refused, timed out, cut off, aborted, unreadable file
  ProtocolError = 3,      // the server answered with a status of 400 or more
  DataProcessingError = 4,  // the download handler could not use the body
};
DRUNE_ENUM("HalvaneEngine", WebRequestResult);

// Configure, SendWebRequest, then wait for isDone (or yield the operation in a routine, or add a completed
// handler): the request travels while the player loop polls the shared HTTP client, and it completes in a
// later frame, never inside SendWebRequest, also for file:// URLs. A URL without a scheme that is an absolute
// path ("/data/game/StreamingAssets/ab.dat") is read as a local file.
//
// Errors (`error`, null on success): "HTTP/1.1 <code> <reason>" for a status of 400 or more; otherwise
// "Cannot resolve destination host", "Cannot connect to destination host", "Request timeout",
// "Redirect limit exceeded", "Unable to complete SSL connection", "Received no data in response",
// "Failed to receive data", "Request aborted", "Cannot read file <path>", the download handler's own error,
// or "Unknown Error" with the transfer's own text. `responseCode` is the HTTP status, 0 when none arrived and
// for local files.
class EngineWebRequest : public System::Object {
  DRUNE_CLASS("HalvaneEngine", EngineWebRequest, System::Object);

public:
  EngineWebRequest() = default;
  explicit EngineWebRequest(std::string url, std::string method = "GET");
  EngineWebRequest(std::string url, std::string method, System::Ref<DownloadHandler> downloadHandler,
                   System::Ref<UploadHandler> uploadHandler);
  ~EngineWebRequest() override;

  // A GET with a buffering download handler.
  static System::Ref<EngineWebRequest> Get(std::string url);
  // A POST of the fields as a URL-encoded form, in order, with a buffering download handler.
  static System::Ref<EngineWebRequest> Post(std::string url,
                                            const std::vector<std::pair<std::string, std::string>>& form);
  // A POST of the text as it is, with that content type.
  static System::Ref<EngineWebRequest> Post(std::string url, std::string postData, std::string contentType);
  static System::Ref<EngineWebRequest> Head(std::string url);

  // Settings: changeable until the request is sent (then InvalidOperationException).
  const std::string& url() const { return _url; }
  void set_url(std::string value);
  const std::string& method() const { return _method; }
  void set_method(std::string value);
  // Whole seconds for the whole request; 0 for none. Negative raises ArgumentOutOfRangeException.
  int32_t timeout() const { return _timeout; }
  void set_timeout(int32_t seconds);
  void set_chunkedTransfer(bool value);
  int32_t redirectLimit() const { return _redirectLimit; }
  void set_redirectLimit(int32_t value);
  const System::Ref<DownloadHandler>& downloadHandler() const { return _downloadHandler; }
  void set_downloadHandler(System::Ref<DownloadHandler> handler);
  const System::Ref<UploadHandler>& uploadHandler() const { return _uploadHandler; }
  void set_uploadHandler(System::Ref<UploadHandler> handler);
  // A header set again replaces the earlier value. Names or values with line breaks raise ArgumentException.
  void SetRequestHeader(std::string name, std::string value);
  std::optional<std::string> GetRequestHeader(std::string_view name) const;
  bool isModifiable() const { return !_sent; }

  // Sends once; a second call raises InvalidOperationException. An URL the client cannot take (an unknown
  // scheme, a malformed address) raises ArgumentException and leaves the request unsent.
  System::Ref<WebRequestAsyncOperation> SendWebRequest();
  // The request completes as ConnectionError "Request aborted" on the next poll, unless it has completed.
  void Abort();
  // Aborts a request in flight; the object stays readable.
  void Dispose();

  // State, read on the main thread.
  bool isDone() const { return _isDone; }
  WebRequestResult result() const { return _result; }
  const std::optional<std::string>& error() const { return _error; }
  int64_t responseCode() const { return _responseCode; }
  bool isNetworkError() const { return _result == WebRequestResult::ConnectionError; }
  bool isHttpError() const { return _result == WebRequestResult::ProtocolError; }
  // 0 to 1; while the total size is unknown it stays 0 until the end.
  float downloadProgress() const;
  float uploadProgress() const;
  uint64_t downloadedBytes() const { return _downloadedBytes; }
  std::optional<std::string> GetResponseHeader(std::string_view name) const;

private:
  void CheckModifiable() const;
  Platform::Net::HttpRequest BuildRequest() const;
  void OnFragment(const Platform::Net::ResponseHead& head, std::string_view fragment);
  void OnComplete(const Platform::Net::HttpResult& result, WebRequestAsyncOperation& operation);

  std::string _url;
  std::string _method = "GET";
  int32_t _timeout = 0;
  bool _chunkedTransfer = false;
  int32_t _redirectLimit = 32;
  std::vector<std::pair<std::string, std::string>> _headers;
  System::Ref<DownloadHandler> _downloadHandler;
  System::Ref<UploadHandler> _uploadHandler;

  bool _sent = false;
  Platform::Net::RequestId _requestId = 0;
  bool _handlerFailed = false;
  bool _isDone = false;
  WebRequestResult _result = WebRequestResult::InProgress;
  std::optional<std::string> _error;
  int64_t _responseCode = 0;
  uint64_t _downloadedBytes = 0;
  int64_t _downloadTotal = -1;
  uint64_t _uploadedBytes = 0;
  uint64_t _uploadTotal = 0;
  bool _headSeen = false;
  Platform::Net::HttpHeaders _responseHeaders;
};

}  // namespace HalvaneEngine
