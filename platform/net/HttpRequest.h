// One HTTP (or local file) request as the platform's client takes it, and the record of how it ended.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform::Net {

using RequestId = uint64_t;

// The life of a request; the five final states are the names callers show to users ("TimedOut", "Aborted", ...).
enum class RequestState : int32_t {
  Initial = 0,
  Queued = 1,
  Processing = 2,
  Finished = 3,  // a response arrived complete (whatever its status)
  Error = 4,     // the transfer failed: connection refused, cut off, TLS, write failure, ...
  Aborted = 5,   // the caller aborted it
  ConnectionTimedOut = 6,  // the connect phase did not finish in time
  TimedOut = 7,            // the whole request did not finish in time
};

// "Initial", "Queued", "Processing", "Finished", "Error", "Aborted", "ConnectionTimedOut", "TimedOut".
std::string_view ToString(RequestState state);

// Response headers in arrival order; names as the server spelled them.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// What a response said about itself before its body: available to fragment callbacks.
struct ResponseHead {
  int32_t status = 0;  // 0 for file:// and until the status line arrived
  std::string statusMessage;  // the reason phrase ("Not Found"); empty for HTTP/2 and file://
  HttpHeaders headers;        // of the final response (after redirects)
};

struct HttpResult {
  RequestId id = 0;
  RequestState state = RequestState::Initial;
  // libcurl's code (CURLE_OK = 0) and the failure's text; the text is empty when the state is Finished or
  // Aborted, and never empty in the other final states. A transfer that fails after its head arrived (a broken
  // chunk, endless trailers, a body past a limit) ends as Error with the head's status kept in `response`: the
  // text, not the status, says what went wrong. An aborted request carries CURLE_ABORTED_BY_CALLBACK (42).
  int32_t curlCode = 0;
  std::string curlError;
  bool timedOut = false;         // state TimedOut
  bool connectTimedOut = false;  // state ConnectionTimedOut
  bool aborted = false;          // state Aborted
  ResponseHead response;         // status 0 when no response arrived
  // The body in memory: always for memory requests; for a file download only when the server answered with a
  // status that is not a success (so the error page is still readable); empty when fragments were streamed.
  // The completion callback may move it out: nothing reads it after the callback.
  std::string body;
  // The same body when the request asked for bytes (bodyAsBytes); `body` is then empty.
  std::vector<uint8_t> bodyBytes;
  std::string effectiveUrl;  // the last URL after redirects
  int32_t redirectCount = 0;
  std::string file;  // the downloaded file's path once it is in place, else empty
  int64_t bytesReceived = 0;

  int32_t status() const { return response.status; }
  bool HasResponse() const { return response.status != 0; }
  bool IsSuccessStatus() const { return response.status >= 200 && response.status <= 299; }
};

// Plain data: copy it, fill it, hand it to HttpClient::Send (from any thread). Callbacks run only inside
// HttpClient::Poll, on the thread that polls.
struct HttpRequest {
  std::string method = "GET";  // GET, POST, HEAD, PUT, DELETE, PATCH, ...
  std::string url;             // http://, https:// or file://

  // Sent in this order. A header without a value (nullopt) removes a header libcurl would add by itself
  // (Accept, Expect, Content-Type); an empty value is sent as an empty header. Names and values with a control
  // byte (CR, LF, NUL, tab, DEL, ...) or a Unicode line separator are refused by HttpClient::Send.
  std::vector<std::pair<std::string, std::optional<std::string>>> headers;
  // Off: libcurl's own headers besides Host and Content-Length are left out unless set above (no Accept, no
  // Expect, no Content-Type, no Accept-Encoding), so the request carries the caller's headers and nothing else.
  bool curlDefaultHeaders = true;

  std::optional<std::string> body;  // sent for any method but GET and HEAD; POST without one sends an empty body

  // Whole request, from Send, the wait for a free connection included; 0: none.
  int64_t timeoutMs = 0;
  // Connect phase; 0: libcurl's default (300 s). Without a whole time-out, it also bounds the wait for a free
  // connection (then counted from Send).
  int64_t connectTimeoutMs = 0;
  // A stall: fails as TimedOut ("No data arrived for N ms") when no byte arrived for this long; 0: no such limit.
  // Measured from the last byte received (or from the start until the first one).
  int64_t idleTimeoutMs = 0;
  // The most bytes of this request's body held in memory, below the client's own limit; 0: the client's limit.
  size_t maxBodyBytes = 0;
  bool followRedirects = true;
  int32_t maxRedirects = 10;

  // Download to this file instead of memory. The body goes to a temporary file beside it, which is renamed over
  // the path only when the transfer completed with a success status (200 to 299, or any file:// read), so a
  // failed or aborted download never leaves a partial or replaced file. The folder must exist.
  std::string downloadPath;
  // The body held in memory arrives in HttpResult::bodyBytes instead of HttpResult::body, for callers that keep
  // it as bytes: it is then handed on without a copy.
  bool bodyAsBytes = false;

  // Streaming: when set (and downloadPath is empty), the body is handed over in fragments instead of being kept.
  // A fragment holds fragmentSize bytes (0: whatever arrived), the last one the rest.
  std::function<void(const ResponseHead& head, std::string_view fragment)> onFragment;
  size_t fragmentSize = 0;

  // (bytes received, total bytes or -1 when unknown); called when the count changed since the last call.
  std::function<void(int64_t received, int64_t total)> onDownloadProgress;
  // (bytes sent, total bytes of the body).
  std::function<void(int64_t sent, int64_t total)> onUploadProgress;

  // Called exactly once per request, from Poll; it may move the body out of the result.
  std::function<void(HttpResult& result)> onComplete;

  HttpRequest& SetHeader(std::string name, std::string value);
  HttpRequest& RemoveDefaultHeader(std::string name);
  // A POST of the fields as "application/x-www-form-urlencoded", in the given order.
  HttpRequest& SetForm(const std::vector<std::pair<std::string, std::string>>& fields);

  // "a=1&b=x%20y": every byte outside A-Z a-z 0-9 - . _ ~ percent-encoded, in order.
  static std::string FormUrlEncode(const std::vector<std::pair<std::string, std::string>>& fields);
  static std::string PercentEncode(std::string_view text);
  // "file://" and the absolute path with every byte outside A-Z a-z 0-9 - . _ ~ / percent-encoded.
  static std::string FileUrl(std::string_view absolutePath);
};

}  // namespace Platform::Net
