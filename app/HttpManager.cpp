// HttpManager: request building over the platform client, the result record of each outcome and its log lines.
#include "app/HttpManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "host/util/Log.h"
#include "platform/engine/HttpFramePoller.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "platform/system/ZeroCharacter.h"

namespace Quick {

namespace {

namespace fs = std::filesystem;
using Platform::Net::HttpClient;
using Platform::Net::HttpRequest;
using Platform::Net::HttpResult;
using Platform::Net::RequestId;
using Platform::Net::RequestState;

bool IsSuccessStatus(int32_t status) { return (status >= 200 && status <= 299) || status == 304; }

// 0 or less: the default, never "no time-out" (a server that never answers must not hold a request forever).
int64_t TimeOutMs(int32_t seconds) {
  return static_cast<int64_t>(seconds > 0 ? seconds : HttpManager::DefaultTimeOutSeconds) * 1000;
}

// What an error line shows of a body: a short prefix and the length, never a whole (possibly huge) page.
constexpr size_t kLoggedBodyPrefix = 256;
std::string BodyForLog(std::string_view body) {
  if (body.size() <= kLoggedBodyPrefix) return std::string(body);
  return std::string(body.substr(0, kLoggedBodyPrefix)) + "... (" + std::to_string(body.size()) + " bytes)";
}

// The body as the client handed it over: bytes for our requests, text for a result built elsewhere.
std::string_view BodyOf(const HttpResult& r) {
  if (!r.bodyBytes.empty()) return {reinterpret_cast<const char*>(r.bodyBytes.data()), r.bodyBytes.size()};
  return r.body;
}

// Headers libcurl writes itself from the request: one of them from a script would contradict it (a second
// Content-Length smuggles a request onto the connection).
bool IsProtocolHeader(std::string_view name) {
  return System::AsciiEqualsIgnoreCase(name, "Content-Length") || System::AsciiEqualsIgnoreCase(name, "Transfer-Encoding") ||
         System::AsciiEqualsIgnoreCase(name, "Host");
}

// The form's field names with their values masked: the log keeps its shape without the secrets forms carry.
std::string MaskedFormLog(const FormFields& fields) {
  std::string out;
  for (const auto& [key, value] : fields) {
    if (!out.empty()) out += '&';
    out += key;
    out += "=***";
  }
  return out;
}

}  // namespace

HttpManager::HttpManager() : HttpManager(HttpClient::Shared()) { _sharedClient = true; }

HttpManager::HttpManager(HttpClient& client)
    : _client(client), _sharedClient(false), _self(std::make_shared<HttpManager*>(this)) {}

HttpManager::~HttpManager() {
  _self.reset();
  for (const auto& [id, pending] : _requestHandlers) _client.Abort(id);
}

RequestId HttpManager::Send(HttpRequest request, ResponseHandler handler, std::string logQuery) {
  std::weak_ptr<HttpManager*> self = _self;
  // The body arrives as the bytes the record keeps, and moves on into it: a large body is never copied.
  request.bodyAsBytes = true;
  request.onComplete = [self](HttpResult& result) {
    if (auto alive = self.lock()) (*alive)->OnRequestFinished(std::move(result));
  };
  std::string url = request.url;
  // The player loop forgets its pollers when it is reset; installing again keeps the shared client served.
  if (_sharedClient) HalvaneEngine::HttpFramePoller::Install();
  RequestId id = _client.Send(std::move(request));
  _requestHandlers[id] = Pending{std::move(handler), std::move(url), std::move(logQuery)};
  return id;
}

RequestId HttpManager::GET(const std::string& url, ResponseHandler handler, int32_t timeOutSeconds) {
  System::RefuseZeroCharacter(url, "URL", "url");
  HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.timeoutMs = TimeOutMs(timeOutSeconds);
  return Send(std::move(request), std::move(handler), std::string());
}

RequestId HttpManager::POST(const std::string& url, const FormFields& fields, ResponseHandler handler,
                            int32_t timeOutSeconds) {
  System::RefuseZeroCharacter(url, "URL", "url");
  for (const auto& [key, value] : fields) {
    System::RefuseZeroCharacter(key, "form field", "fields");
    if (value) System::RefuseZeroCharacter(*value, "form field", "fields");
  }
  std::vector<std::pair<std::string, std::string>> form;
  form.reserve(fields.size());
  for (const auto& [key, value] : fields) form.emplace_back(key, value.value_or(std::string()));
  HttpRequest request;
  request.url = url;
  request.SetForm(form);
  request.timeoutMs = TimeOutMs(timeOutSeconds);
  std::string masked = MaskedFormLog(fields);
  Log::Debug("URL:", masked.empty() ? RedactedUrl(url) : RedactedUrl(url) + "?" + masked);
  return Send(std::move(request), std::move(handler), masked);
}

RequestId HttpManager::POST(const std::string& url, const std::string& body, ResponseHandler handler,
                            int32_t timeOutSeconds, const std::optional<RequestHeaders>& headers) {
  System::RefuseZeroCharacter(url, "URL", "url");
  if (headers) {
    for (const auto& [name, value] : *headers) {
      System::RefuseZeroCharacter(name, "header", "headers");
      System::RefuseZeroCharacter(value, "header", "headers");
    }
  }
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.curlDefaultHeaders = false;
  if (headers) {
    for (const auto& [name, value] : *headers) {
      if (IsProtocolHeader(name)) {
        Log::Warn("HttpManager.POST: the header is set by the client and was left out:", name);
        continue;
      }
      request.SetHeader(name, value);
    }
  }
  request.body = body;
  request.timeoutMs = TimeOutMs(timeOutSeconds);
  return Send(std::move(request), std::move(handler), std::string());
}

void HttpManager::Download(const std::string& url, const std::string& filePath, DownloadProgress progress,
                           DownloadComplete complete, DownloadError error, int32_t timeOutSeconds) {
  if (filePath.empty()) throw System::ArgumentException("The download needs a file path.", "filePath");
  System::RefuseZeroCharacter(url, "URL", "url");
  System::RefusePath(filePath, "filePath");
  fs::path path(filePath);
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw System::IOException("The download target is a folder: " + filePath);
  // A file already there stays until the new one is complete: the client renames the finished download over it.
  if (!fs::exists(path, ec) && path.has_parent_path() && !fs::exists(path.parent_path(), ec)) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) throw System::IOException("Cannot create the folder of " + filePath + ": " + ec.message());
  }

  HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.downloadPath = filePath;
  // A download may take long; one that stalls (nothing arriving for the time-out) fails like any request.
  request.connectTimeoutMs = TimeOutMs(timeOutSeconds);
  request.idleTimeoutMs = TimeOutMs(timeOutSeconds);
  if (progress) request.onDownloadProgress = std::move(progress);
  ResponseHandler handler = [url, complete = std::move(complete),
                             error = std::move(error)](const System::Ref<ResponseResult>& result) {
    if (result->ok) {
      Log::Debug("Download finished!", RedactedUrl(url));
      if (complete) complete();
    } else if (error) {
      error(result->statusCode, result->errorMessage.value_or(std::string()));
    }
  };
  Send(std::move(request), std::move(handler), std::string());
}

void HttpManager::DownloadSprite(const std::string& url, const std::string& filePath, SpriteCallback callback) {
  std::error_code ec;
  if (fs::is_regular_file(filePath, ec)) {
    if (callback) callback(true, filePath);
    return;
  }
  auto waiting = _inProcessing.find(url);
  if (waiting != _inProcessing.end()) {
    waiting->second.callbacks.push_back(std::move(callback));
    return;
  }
  _inProcessing[url] = SpriteWait{filePath, {std::move(callback)}};
  try {
    Download(
        url, filePath, nullptr, [this, url] { FinishSprite(url, true); },
        [this, url](int32_t, const std::string&) { FinishSprite(url, false); });
  } catch (...) {
    // Nothing was sent: a later call must be able to start again.
    _inProcessing.erase(url);
    throw;
  }
}

void HttpManager::FinishSprite(const std::string& url, bool success) {
  auto found = _inProcessing.find(url);
  if (found == _inProcessing.end()) return;
  SpriteWait wait = std::move(found->second);
  _inProcessing.erase(found);
  const std::string path = success ? wait.path : std::string();
  for (const auto& callback : wait.callbacks) {
    if (callback) callback(success, path);
  }
}

void HttpManager::AbortAllRequests() {
  std::vector<RequestId> ids;
  ids.reserve(_requestHandlers.size());
  for (const auto& [id, pending] : _requestHandlers) ids.push_back(id);
  for (RequestId id : ids) _client.Abort(id);
}

std::string HttpManager::RedactedUrl(const std::string& url) {
  std::string out = url;
  // The fragment is never sent; what matters is before it.
  size_t end = out.find('#');
  std::string fragment = end == std::string::npos ? std::string() : out.substr(end);
  if (end != std::string::npos) out.erase(end);
  size_t scheme = out.find("://");
  size_t authority = scheme == std::string::npos ? 0 : scheme + 3;
  size_t authorityEnd = out.find_first_of("/?", authority);
  if (authorityEnd == std::string::npos) authorityEnd = out.size();
  size_t at = out.rfind('@', authorityEnd);
  if (scheme != std::string::npos && at != std::string::npos && at >= authority) {
    out.replace(authority, at - authority, "***");
  }
  size_t query = out.find('?');
  if (query != std::string::npos) {
    std::string masked = out.substr(0, query + 1);
    size_t start = query + 1;
    for (;;) {
      size_t amp = out.find('&', start);
      std::string_view pair(out.data() + start, (amp == std::string::npos ? out.size() : amp) - start);
      size_t eq = pair.find('=');
      masked += eq == std::string_view::npos ? pair : pair.substr(0, eq);
      if (eq != std::string_view::npos) masked += "=***";
      if (amp == std::string::npos) break;
      masked += '&';
      start = amp + 1;
    }
    out = std::move(masked);
  }
  return out + fragment;
}

std::string HttpManager::GetUrlLog(const std::string& url, const FormFields& fields) {
  std::string out = url + "?";
  bool first = true;
  for (const auto& [key, value] : fields) {
    if (!first) out += '&';
    first = false;
    out += key;
    out += '=';
    out += value.value_or(std::string());
  }
  return out;
}

void HttpManager::OnRequestFinished(HttpResult r) {
  Pending pending;
  auto found = _requestHandlers.find(r.id);
  if (found != _requestHandlers.end()) {
    pending = std::move(found->second);
    _requestHandlers.erase(found);
  }

  auto result = System::MakeRef<ResponseResult>();
  int32_t status = r.status();
  std::string statusMessage = r.response.statusMessage;
  // A local file read has no status line; having been read whole, it counts as found.
  if (r.state == RequestState::Finished && status == 0) {
    status = 200;
    statusMessage = "OK";
  }
  if (r.state == RequestState::Finished) {
    result->statusCode = status;
    if (IsSuccessStatus(status)) {
      result->ok = true;
      if (!r.bodyBytes.empty() || r.body.empty()) {
        result->data = std::move(r.bodyBytes);
      } else {
        result->data = std::vector<uint8_t>(r.body.begin(), r.body.end());
      }
    } else {
      result->errorMessage = statusMessage;
      std::string address = RedactedUrl(pending.url);
      if (!pending.logQuery.empty()) address += "?" + pending.logQuery;
      Log::Error("Request got error. Status Code: " + std::to_string(status) + "-" + statusMessage +
                 " Request: " + address + " Message: " + BodyForLog(BodyOf(r)));
    }
  } else {
    result->statusCode = ResponseResult::NETWORK_ERROR;
    // A time-out or an abort is named by its state; libcurl's text describes the other transport failures.
    const bool named = r.state == RequestState::TimedOut || r.state == RequestState::ConnectionTimedOut ||
                       r.state == RequestState::Aborted || r.curlError.empty();
    result->errorMessage = named ? std::string(Platform::Net::ToString(r.state)) : r.curlError;
    const std::string& address = r.effectiveUrl.empty() ? pending.url : r.effectiveUrl;
    Log::Error("Http request:", RedactedUrl(address), Platform::Net::ToString(r.state), *result->errorMessage);
  }

  if (pending.handler) pending.handler(result);
}

}  // namespace Quick
