// The engine's web request over the shared HTTP client, its handlers and its operation.
#include "platform/engine/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "platform/engine/HttpFramePoller.h"
#include "platform/net/HttpClient.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "platform/system/ZeroCharacter.h"

namespace HalvaneEngine {

using System::Ref;
namespace Net = Platform::Net;

// Turns a configured request into a transfer on the shared HTTP client and turns the client's
// callbacks back into the request's state. SendWebRequest builds the client's request from the
// settings and attaches the callbacks. OnFragment then passes the body to the download handler
// piece by piece, and OnComplete settles result and error before it finishes the operation.
// Settings can change only until the send succeeds, because the transfer works from what was built
// then.
std::string DownloadHandlerBuffer::text() const {
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // Only the returned text loses a leading UTF-8 byte order mark; _data keeps those three bytes.
  return std::string_view(_data).starts_with(kBom) ? _data.substr(kBom.size()) : _data;
}

WebRequestAsyncOperation::WebRequestAsyncOperation(Ref<EngineWebRequest> request) : _request(std::move(request)) {}
// Defined here, where EngineWebRequest is a complete type; the operation's own header only
// forward-declares it.
WebRequestAsyncOperation::~WebRequestAsyncOperation() = default;

namespace {

// The explicit length of 3 makes the zero byte part of the searched set; without it the view would
// end before that byte.
bool HasLineBreak(std::string_view text) { return text.find_first_of(std::string_view("\r\n\0", 3)) != text.npos; }

// file:// URLs as people write them ("file:///data/my game/x") carry bytes a URL may not; encode those.
std::string NormalizeUrl(const std::string& url) {
  if (url.starts_with('/')) return Net::HttpRequest::FileUrl(url);
  if (url.size() >= 7 && System::AsciiEqualsIgnoreCase(std::string_view(url).substr(0, 7), "file://")) {
    std::string out = "file://";
    // The bytes are unsigned so that those from 0x80 up compare as large values and give a valid
    // index into the digit table.
    for (unsigned char c : url.substr(7)) {
      // The percent sign is not in this list, so escapes already in the URL stay as they are. A
      // space becomes %20, and a UTF-8 character is encoded byte by byte, as C3 A9 becomes %C3%A9.
      if (c <= 0x20 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' || c == '`' ||
          c == '{' || c == '|' || c == '}') {
        out += '%';
        out += System::kHexDigitsUpper[c >> 4];
        out += System::kHexDigitsUpper[c & 0x0F];
      } else {
        out += static_cast<char>(c);
      }
    }
    return out;
  }
  return url;
}

std::string FilePathOf(const std::string& url) {
  if (url.starts_with('/')) return url;
  return url.size() > 7 ? url.substr(7) : url;
}

std::string TransferError(const Net::HttpResult& r, const std::string& url) {
  switch (r.curlCode) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "Cannot resolve destination host";
    case CURLE_COULDNT_CONNECT:
      return "Cannot connect to destination host";
    case CURLE_OPERATION_TIMEDOUT:
      return "Request timeout";
    case CURLE_TOO_MANY_REDIRECTS:
      return "Redirect limit exceeded";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return "Unable to complete SSL connection";
    case CURLE_GOT_NOTHING:
      return "Received no data in response";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
      return "Failed to receive data";
    case CURLE_FILE_COULDNT_READ_FILE:
      return "Cannot read file " + FilePathOf(url);
    default:
      // Codes without a message of their own keep the transfer's text, so the cause is not lost.
      return "Unknown Error (" + r.curlError + ")";
  }
}

}  // namespace

EngineWebRequest::EngineWebRequest(std::string url, std::string method)
    : _url(std::move(url)), _method(std::move(method)) {}

EngineWebRequest::EngineWebRequest(std::string url, std::string method, Ref<DownloadHandler> downloadHandler,
                                   Ref<UploadHandler> uploadHandler)
    : _url(std::move(url)),
      _method(std::move(method)),
      _downloadHandler(std::move(downloadHandler)),
      _uploadHandler(std::move(uploadHandler)) {}

EngineWebRequest::~EngineWebRequest() = default;

Ref<EngineWebRequest> EngineWebRequest::Get(std::string url) {
  return System::MakeRef<EngineWebRequest>(std::move(url), "GET", System::MakeRef<DownloadHandlerBuffer>(), nullptr);
}

Ref<EngineWebRequest> EngineWebRequest::Post(std::string url,
                                             const std::vector<std::pair<std::string, std::string>>& form) {
  for (const auto& [key, value] : form) {
    System::RefuseZeroCharacter(key, "form field", "form");
    System::RefuseZeroCharacter(value, "form field", "form");
  }
  auto upload = System::MakeRef<UploadHandlerRaw>(Net::HttpRequest::FormUrlEncode(form));
  upload->set_contentType("application/x-www-form-urlencoded");
  return System::MakeRef<EngineWebRequest>(std::move(url), "POST", System::MakeRef<DownloadHandlerBuffer>(),
                                           std::move(upload));
}

Ref<EngineWebRequest> EngineWebRequest::Post(std::string url, std::string postData, std::string contentType) {
  auto upload = System::MakeRef<UploadHandlerRaw>(std::move(postData));
  upload->set_contentType(std::move(contentType));
  return System::MakeRef<EngineWebRequest>(std::move(url), "POST", System::MakeRef<DownloadHandlerBuffer>(),
                                           std::move(upload));
}

Ref<EngineWebRequest> EngineWebRequest::Head(std::string url) {
  // No download handler is needed, since the answer to a HEAD has no body; status and headers are
  // still recorded.
  return System::MakeRef<EngineWebRequest>(std::move(url), "HEAD", nullptr, nullptr);
}

// Each setter calls this before it touches a field, so a refused change leaves the request as it
// was.
void EngineWebRequest::CheckModifiable() const {
  if (_sent) throw System::InvalidOperationException("The web request cannot be changed once it has been sent.");
}

void EngineWebRequest::set_url(std::string value) {
  CheckModifiable();
  _url = std::move(value);
}

void EngineWebRequest::set_method(std::string value) {
  CheckModifiable();
  _method = std::move(value);
}

void EngineWebRequest::set_timeout(int32_t seconds) {
  CheckModifiable();
  if (seconds < 0) throw System::ArgumentOutOfRangeException("The time-out cannot be negative.", "timeout");
  _timeout = seconds;
}

void EngineWebRequest::set_chunkedTransfer(bool value) {
  CheckModifiable();
  _chunkedTransfer = value;
}

void EngineWebRequest::set_redirectLimit(int32_t value) {
  CheckModifiable();
  _redirectLimit = value;
}

void EngineWebRequest::set_downloadHandler(Ref<DownloadHandler> handler) {
  CheckModifiable();
  _downloadHandler = std::move(handler);
}

void EngineWebRequest::set_uploadHandler(Ref<UploadHandler> handler) {
  CheckModifiable();
  _uploadHandler = std::move(handler);
}

void EngineWebRequest::SetRequestHeader(std::string name, std::string value) {
  CheckModifiable();
  System::RefuseZeroCharacter(name, "header", "name");
  System::RefuseZeroCharacter(value, "header", "value");
  // A separator in the name or a line break in either part would change how the header is split on
  // the wire. An empty value is allowed.
  if (name.empty() || name.find_first_of(": \t") != std::string::npos || HasLineBreak(name) || HasLineBreak(value)) {
    throw System::ArgumentException("Cannot set a request header named \"" + name + "\" to that value.", "name");
  }
  // Names match without regard to case and keep one entry each. Setting "accept" after "Accept"
  // replaces the value but keeps the first spelling and position.
  for (auto& header : _headers) {
    if (System::AsciiEqualsIgnoreCase(header.first, name)) {
      header.second = std::move(value);
      return;
    }
  }
  _headers.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string> EngineWebRequest::GetRequestHeader(std::string_view name) const {
  for (const auto& header : _headers) {
    if (System::AsciiEqualsIgnoreCase(header.first, name)) return header.second;
  }
  return std::nullopt;
}

std::optional<std::string> EngineWebRequest::GetResponseHeader(std::string_view name) const {
  std::optional<std::string> found;
  // The search runs to the end, so the last of several headers with the same name wins, unlike the
  // request headers, which hold each name once.
  for (const auto& header : _responseHeaders) {
    if (System::AsciiEqualsIgnoreCase(header.first, name)) found = header.second;
  }
  return found;
}

float EngineWebRequest::downloadProgress() const {
  if (_isDone) return 1.0f;
  // The total is -1 until the client reports one, so zero or less counts as unknown.
  if (_downloadTotal <= 0) return 0.0f;
  // The cap keeps the value at 1 when more bytes arrive than were announced.
  return std::min(1.0f, static_cast<float>(static_cast<double>(_downloadedBytes) / static_cast<double>(_downloadTotal)));
}

float EngineWebRequest::uploadProgress() const {
  if (_isDone) return 1.0f;
  // Avoids a division by zero before sending and for requests without a body.
  if (_uploadTotal == 0) return 0.0f;
  return static_cast<float>(static_cast<double>(_uploadedBytes) / static_cast<double>(_uploadTotal));
}

Net::HttpRequest EngineWebRequest::BuildRequest() const {
  Net::HttpRequest request;
  request.url = NormalizeUrl(_url);
  request.method = _method;
  // Widened before the multiplication, because 2147484 seconds or more would overflow 32 bits as
  // milliseconds.
  request.timeoutMs = static_cast<int64_t>(_timeout) * 1000;
  // A limit of 0 turns following off altogether; a negative limit leaves it on with a maximum of
  // 0.
  request.followRedirects = _redirectLimit != 0;
  request.maxRedirects = std::max(0, _redirectLimit);
  // The engine sends no Expect header and waits for no 100 Continue.
  request.RemoveDefaultHeader("Expect");
  bool contentTypeGiven = false;
  for (const auto& [name, value] : _headers) {
    request.SetHeader(name, value);
    // Notes a content type the caller set, in any letter case, so that neither the upload
    // handler's type nor the default replaces it.
    contentTypeGiven = contentTypeGiven || System::AsciiEqualsIgnoreCase(name, "Content-Type");
  }
  // An upload handler on a GET or HEAD is ignored: neither its data nor its content type is sent.
  if (_uploadHandler && _method != "GET" && _method != "HEAD") {
    request.body = _uploadHandler->rawData();
    if (!contentTypeGiven) {
      request.SetHeader("Content-Type", _uploadHandler->contentType().value_or("application/octet-stream"));
    }
    if (_chunkedTransfer) request.SetHeader("Transfer-Encoding", "chunked");
  } else if (_method == "POST" && !contentTypeGiven) {
    // libcurl adds a form content type to a POST by default, which would be wrong for a request
    // that has no upload handler.
    request.RemoveDefaultHeader("Content-Type");
  }
  return request;
}

Ref<WebRequestAsyncOperation> EngineWebRequest::SendWebRequest() {
  if (_sent) throw System::InvalidOperationException("The web request has already been sent; it cannot be sent again.");
  // The request keeps itself alive until it completes, which needs a reference count that some Ref owns.
  if (RefCount() == 0) {
    throw System::InvalidOperationException("A web request must be made with MakeRef (or Get, Post, Head) to be sent.");
  }
  System::RefuseZeroCharacter(_url, "URL", "url");
  Net::HttpRequest request = BuildRequest();
  Ref<EngineWebRequest> self(this);
  // The operation refers to the request, but the request keeps no reference back, which would form
  // a cycle. The callbacks below hold both, so the caller may drop either while the transfer runs.
  auto operation = System::MakeRef<WebRequestAsyncOperation>(self);
  // Read now, because the request is moved into Send further down.
  _uploadTotal = request.body ? request.body->size() : 0;
  request.onFragment = [self](const Net::ResponseHead& head, std::string_view fragment) {
    self->OnFragment(head, fragment);
  };
  request.onDownloadProgress = [self, operation](int64_t received, int64_t total) {
    self->_downloadTotal = total;
    // The operation advances only while the total is known: 250 of 1000 bytes gives 0.25. The
    // received count is not stored here, since OnFragment adds up the bytes itself.
    if (total > 0) operation->Advance(std::min(1.0f, static_cast<float>(received) / static_cast<float>(total)));
  };
  request.onUploadProgress = [self](int64_t sent, int64_t) {
    self->_uploadedBytes = static_cast<uint64_t>(sent);
    // The client's own total is ignored in favour of the body size taken at sending; the test also
    // keeps an empty body from dividing by zero.
    if (self->_uploadHandler && self->_uploadTotal > 0) {
      self->_uploadHandler->_progress = static_cast<float>(sent) / static_cast<float>(self->_uploadTotal);
    }
  };
  request.onComplete = [self, operation](const Net::HttpResult& result) { self->OnComplete(result, *operation); };
  HttpFramePoller::Install();
  _requestId = Net::HttpClient::Shared().Send(std::move(request));  // throws for a URL it cannot take
  // Set only once Send has returned. If Send throws, the settings stay changeable and the request
  // can be sent again.
  _sent = true;
  return operation;
}

void EngineWebRequest::Abort() {
  // Does nothing before sending or after completion. The result is not set here; it arrives
  // through OnComplete like any other ending.
  if (_sent && !_isDone) Net::HttpClient::Shared().Abort(_requestId);
}

void EngineWebRequest::Dispose() { Abort(); }

void EngineWebRequest::OnFragment(const Net::ResponseHead& head, std::string_view fragment) {
  // Status, headers and length are taken once, from the first fragment, so the handler learns the
  // length before it gets data. That length is the latest total reported, or -1 if there has been
  // none.
  if (!_headSeen) {
    _headSeen = true;
    _responseCode = head.status;
    _responseHeaders = head.headers;
    if (_downloadHandler) _downloadHandler->ReceiveContentLength(_downloadTotal);
  }
  _downloadedBytes += fragment.size();
  // After one refusal the handler gets no further fragments, though their bytes are still counted
  // above.
  if (_downloadHandler && !_handlerFailed && !_downloadHandler->ReceiveData(fragment)) {
    // Raised before the abort so that OnComplete can tell a handler's refusal from a caller's
    // abort.
    _handlerFailed = true;
    Abort();
  }
}

void EngineWebRequest::OnComplete(const Net::HttpResult& r, WebRequestAsyncOperation& operation) {
  // Set again here because a response without a body brings no fragment to take them from.
  _responseCode = r.response.status;
  _responseHeaders = r.response.headers;
  // A finished transfer counts as fully uploaded even if the last progress report fell short; a
  // failed one keeps the last reported figure.
  _uploadedBytes = r.state == Net::RequestState::Finished ? _uploadTotal : _uploadedBytes;
  if (_uploadHandler && r.state == Net::RequestState::Finished) _uploadHandler->_progress = 1.0f;
  // Comes before the error check below, so an error the handler records while finishing still
  // decides the result.
  if (_downloadHandler) _downloadHandler->Finish();

  // The handler's failure is tested first, because the abort it causes would otherwise be reported
  // as a connection error. A handler exists in both cases, as it cannot be replaced after sending.
  if (_handlerFailed || (_downloadHandler && _downloadHandler->error())) {
    _result = WebRequestResult::DataProcessingError;
    _error = _downloadHandler->error().value_or("The download handler could not process the data.");
  } else if (r.state == Net::RequestState::Finished) {
    if (r.response.status >= 400) {
      _result = WebRequestResult::ProtocolError;
      // The space belongs to the reason, so 404 with "Not Found" gives "HTTP/1.1 404 Not Found"
      // and a missing reason leaves no trailing space.
      std::string reason = r.response.statusMessage.empty() ? "" : " " + r.response.statusMessage;
      _error = "HTTP/1.1 " + std::to_string(r.response.status) + reason;
    } else {
      _result = WebRequestResult::Success;
      _error.reset();
    }
  } else {
    _result = WebRequestResult::ConnectionError;
    _error = r.aborted ? "Request aborted" : TransferError(r, _url);
  }
  // Set before the operation finishes, so code that runs on completion finds the request done,
  // with its final result and error.
  _isDone = true;
  operation.Finish();
}

}  // namespace HalvaneEngine
