// HttpManager: GET, form and raw POST, downloads into files and shared downloads, each ending in a ResponseResult.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ResponseResult.h"
#include "platform/net/HttpClient.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

using ResponseHandler = std::function<void(const System::Ref<ResponseResult>& result)>;
// Form fields in the order they are sent; a missing value is sent as the empty text.
using FormFields = std::vector<std::pair<std::string, std::optional<std::string>>>;
// Request headers in the order they are sent.
using RequestHeaders = std::vector<std::pair<std::string, std::string>>;
// (bytes received, total bytes or -1 while unknown).
using DownloadProgress = std::function<void(int64_t received, int64_t total)>;
using DownloadComplete = std::function<void()>;
// (status code or ResponseResult::NETWORK_ERROR, error message).
using DownloadError = std::function<void(int32_t statusCode, const std::string& message)>;
// (success, the path the file is at; empty on failure).
using SpriteCallback = std::function<void(bool success, const std::string& path)>;

// Every callback runs on the thread that polls the client (the main thread, through the frame loop), never
// inside the call that sends. No request is retried and none throws once sent: each completes exactly once,
// through its handler. Destroying the manager aborts its requests; their handlers are not called.
class HttpManager : public System::Object {
  DRUNE_CLASS("Quick", HttpManager, System::Object);

public:
  static constexpr int32_t DefaultTimeOutSeconds = 15;

  // Over the platform's shared client, which the player loop polls.
  HttpManager();
  // Over a client the caller polls (tests, tools); it must outlive the manager.
  explicit HttpManager(Platform::Net::HttpClient& client);
  ~HttpManager() override;

  // The sending calls throw System::ArgumentException for a URL the client cannot take (nothing is sent).
  // A time-out of 0 or less means DefaultTimeOutSeconds; it covers the wait for a free connection. Failure lines show URLs with their user information
  // and query values as "***", and at most a short prefix of an error body, with its length.
  Platform::Net::RequestId GET(const std::string& url, ResponseHandler handler, int32_t timeOutSeconds);
  // A URL-encoded form, the fields in the given order.
  Platform::Net::RequestId POST(const std::string& url, const FormFields& fields, ResponseHandler handler,
                                int32_t timeOutSeconds);
  // A raw body with exactly the given headers and those the protocol needs (Host, Content-Length): libcurl's
  // own Accept, Content-Type and Expect are left out unless given. A given Content-Length, Transfer-Encoding or
  // Host is left out with a warning (the client writes those); a name or value with a control byte or a line
  // separator fails the call with System::ArgumentException.
  Platform::Net::RequestId POST(const std::string& url, const std::string& body, ResponseHandler handler,
                                int32_t timeOutSeconds, const std::optional<RequestHeaders>& headers);

  // Replaces the file with the body; missing folders are created. The body streams to a temporary file that
  // takes the path only once complete with a success status, so a failed download leaves the file that was
  // there (or none). The time-out bounds the wait for a free connection, the connect and any stall (nothing
  // arriving for that long); a body sent compressed may decode to a bounded multiple of what arrived
  // (HttpClient::SetMaxInflateRatio), past which the download fails.
  // Throws System::ArgumentException for an empty path, System::IOException when the path is a folder.
  void Download(const std::string& url, const std::string& filePath, DownloadProgress progress,
                DownloadComplete complete, DownloadError error, int32_t timeOutSeconds = DefaultTimeOutSeconds);
  // Downloads the URL once for every caller waiting on it: a file already at the path answers at once (before
  // the call returns); a second caller of a URL in progress waits for the first one's download and gets its
  // path.
  void DownloadSprite(const std::string& url, const std::string& filePath, SpriteCallback callback);

  // Each request in flight completes with NETWORK_ERROR and "Aborted", through its handler.
  void AbortAllRequests();

  // "<url>?k1=v1&k2=v2": the fields as they stand, not encoded.
  static std::string GetUrlLog(const std::string& url, const FormFields& fields);
  // The URL as log lines show it: "https://***@host/p?a=***&b=***#f".
  static std::string RedactedUrl(const std::string& url);

  // The completion of every request sent through this manager; the body moves into the record.
  void OnRequestFinished(Platform::Net::HttpResult result);

  size_t PendingCount() const { return _requestHandlers.size(); }

private:
  struct Pending {
    ResponseHandler handler;
    std::string url;
    // What the error line shows after the address: for a form, the field names (values can be secrets).
    std::string logQuery;
  };
  struct SpriteWait {
    std::string path;
    std::vector<SpriteCallback> callbacks;
  };

  Platform::Net::RequestId Send(Platform::Net::HttpRequest request, ResponseHandler handler, std::string logQuery);
  void FinishSprite(const std::string& url, bool success);

  Platform::Net::HttpClient& _client;
  bool _sharedClient;
  // Lets the client's callbacks find out that the manager is gone.
  std::shared_ptr<HttpManager*> _self;
  std::map<Platform::Net::RequestId, Pending> _requestHandlers;
  std::map<std::string, SpriteWait> _inProcessing;
};

}  // namespace Quick
