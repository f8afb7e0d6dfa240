// The platform's HTTP client over libcurl's multi interface: transfers, their files, and the polled callbacks.
#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/system/AsciiText.h"
#include "platform/system/Exception.h"
#include "platform/system/TemporaryFiles.h"

namespace Platform::Net {

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Any control byte (NUL to US, DEL) or a Unicode line break in UTF-8 (NEL, LINE and PARAGRAPH SEPARATOR):
// libcurl sends a header line as it stands, and some peers end a line at any of them.
bool HasControlOrLineBreak(std::string_view text) {
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return text.find("\xC2\x85") != text.npos || text.find("\xE2\x80\xA8") != text.npos ||
         text.find("\xE2\x80\xA9") != text.npos;
}

// The URL's scheme, lower-case, or throws when libcurl cannot parse the URL.
std::string SchemeOf(const std::string& url) {
  CURLU* handle = curl_url();
  if (handle == nullptr) throw System::OutOfMemoryException();
  CURLUcode rc = curl_url_set(handle, CURLUPART_URL, url.c_str(), 0);
  std::string scheme;
  if (rc == CURLUE_OK) {
    char* part = nullptr;
    if (curl_url_get(handle, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part != nullptr) {
      scheme = System::AsciiToLower(part);
      curl_free(part);
    }
  }
  curl_url_cleanup(handle);
  if (rc != CURLUE_OK) {
#if LIBCURL_VERSION_NUM >= 0x075000
    std::string reason = curl_url_strerror(rc);
#else
    std::string reason = "URL error " + std::to_string(static_cast<int>(rc));
#endif
    throw System::ArgumentException("Invalid URL: " + url + " (" + reason + ")", "url");
  }
  return scheme;
}

std::string StrError(int error) { return std::generic_category().message(error); }

// Headers of every response of one request together (redirects included).
constexpr size_t kMaxHeaderBytes = 1024 * 1024;
// libcurl's own bound on one header line (CURL_MAX_HTTP_HEADER); past it, it reports only "Out of memory".
constexpr size_t kMaxHeaderLineBytes = 100 * 1024;

using Clock = std::chrono::steady_clock;

// The memory budget every client of the process shares for bodies held in memory.
std::atomic<size_t> g_heldBodyBytes{0};
std::atomic<size_t> g_maxHeldBodyBytes{HttpClient::kDefaultMaxHeldBodyBytes};

bool TakeBudget(size_t bytes) {
  size_t held = g_heldBodyBytes.load(std::memory_order_relaxed);
  for (;;) {
    size_t limit = g_maxHeldBodyBytes.load(std::memory_order_relaxed);
    if (bytes > limit || held > limit - bytes) return false;
    if (g_heldBodyBytes.compare_exchange_weak(held, held + bytes, std::memory_order_acq_rel)) return true;
  }
}

void GiveBudget(size_t bytes) {
  if (bytes > 0) g_heldBodyBytes.fetch_sub(bytes, std::memory_order_acq_rel);
}

// Bytes of the budget held for one body, handed on with it and given back when the last holder lets go.
struct BudgetHold {
  size_t bytes = 0;
  BudgetHold() = default;
  BudgetHold(BudgetHold&& other) noexcept : bytes(std::exchange(other.bytes, 0)) {}
  BudgetHold& operator=(BudgetHold&& other) noexcept {
    if (this != &other) {
      GiveBudget(bytes);
      bytes = std::exchange(other.bytes, 0);
    }
    return *this;
  }
  ~BudgetHold() { GiveBudget(bytes); }
  // Holds at least `total` bytes, or returns false (holding what it held).
  bool GrowTo(size_t total) {
    if (total <= bytes) return true;
    if (!TakeBudget(total - bytes)) return false;
    bytes = total;
    return true;
  }
  void ShrinkTo(size_t total) {
    if (total >= bytes) return;
    GiveBudget(bytes - total);
    bytes = total;
  }
  // Holds `wanted` bytes, or as many as the budget has room for when that is at least `least`; returns what it
  // holds then, or 0 (holding what it held) when not even `least` fits.
  size_t GrowUpTo(size_t wanted, size_t least) {
    if (least <= bytes) return bytes;
    size_t held = g_heldBodyBytes.load(std::memory_order_relaxed);
    for (;;) {
      size_t limit = g_maxHeldBodyBytes.load(std::memory_order_relaxed);
      size_t room = held < limit ? limit - held : 0;
      size_t extra = std::min(wanted - std::min(wanted, bytes), room);
      if (bytes + extra < least) return 0;
      if (g_heldBodyBytes.compare_exchange_weak(held, held + extra, std::memory_order_acq_rel)) {
        bytes += extra;
        return bytes;
      }
    }
  }
  // Up to `part` bytes of this hold, as a hold of their own (for a buffer handed on alone).
  BudgetHold Split(size_t part) {
    BudgetHold out;
    out.bytes = std::min(part, bytes);
    bytes -= out.bytes;
    return out;
  }
};

// The heap memory a buffer reserves: a short string lives inside its object.
size_t Reserved(const std::string& buffer) {
  return buffer.capacity() > std::string().capacity() ? buffer.capacity() : 0;
}
size_t Reserved(const std::vector<uint8_t>& buffer) { return buffer.capacity(); }

// A body's block this large, once freed, is given back to the system at once: the allocator keeps a freed block
// between others for reuse, and blocks of bodies growing side by side would otherwise stay resident, holding
// memory the budget no longer counts.
constexpr size_t kGiveBackBytes = 1024 * 1024;

void GiveBackFreed(size_t freedBytes) {
#if defined(__GLIBC__)
  if (freedBytes >= kGiveBackBytes) malloc_trim(0);
#else
  (void)freedBytes;  // other allocators map blocks this large on their own and unmap them when freed
#endif
}

// Moves the buffer to a block of exactly `capacity` bytes (a string's reserve may round up to twice the old one).
void GrowTo(std::string& buffer, size_t capacity) {
  size_t freed = Reserved(buffer);
  {
    std::string grown;
    grown.reserve(capacity);
    grown.append(buffer);
    buffer.swap(grown);
  }
  GiveBackFreed(freed);
}
void GrowTo(std::vector<uint8_t>& buffer, size_t capacity) {
  size_t freed = Reserved(buffer);
  buffer.reserve(capacity);
  GiveBackFreed(freed);
}

// libcurl's receive buffer: the encoded bytes of one read, which a chunked body counts only after decoding them.
constexpr uint64_t kReceiveBufferBytes = CURL_MAX_WRITE_SIZE;

std::string BudgetError() {
  return "The response bodies held in memory would pass the process's limit of " +
         std::to_string(g_maxHeldBodyBytes.load()) + " bytes";
}

// A run of digits without its leading zeros ("0" for zeros only), so that 007 and 7 read as one length.
std::string_view WithoutLeadingZeros(std::string_view digits) {
  size_t first = digits.find_first_not_of('0');
  return first == digits.npos ? digits.substr(0, std::min<size_t>(1, digits.size())) : digits.substr(first);
}

// At most `limit` characters of a text from outside, for an error message.
std::string Shown(std::string_view text, size_t limit = 40) {
  return std::string(text.substr(0, limit)) + (text.size() > limit ? "..." : "");
}

// A Content-Length value of digits that does not fit a 64-bit length (libcurl would read such a body to the
// connection's end and report success).
bool ContentLengthOutOfRange(std::string_view value) {
  if (value.empty() || value.find_first_not_of("0123456789") != value.npos) return false;
  size_t first = value.find_first_not_of('0');
  if (first == value.npos) return false;
  std::string_view digits = value.substr(first);
  constexpr std::string_view kMax = "9223372036854775807";
  return digits.size() > kMax.size() || (digits.size() == kMax.size() && digits > kMax);
}

}  // namespace

void HttpClient::SetMaxHeldBodyBytes(size_t bytes) {
  g_maxHeldBodyBytes.store(bytes == 0 ? kDefaultMaxHeldBodyBytes : bytes);
}
size_t HttpClient::HeldBodyBytes() { return g_heldBodyBytes.load(); }

struct HttpClient::Callbacks {
  std::function<void(const ResponseHead&, std::string_view)> onFragment;
  std::function<void(int64_t, int64_t)> onDownloadProgress;
  std::function<void(int64_t, int64_t)> onUploadProgress;
  std::function<void(HttpResult&)> onComplete;
};

struct HttpClient::Event {
  enum class Kind { DownloadProgress, UploadProgress, Fragment, Complete };
  Kind kind = Kind::Complete;
  std::shared_ptr<Callbacks> callbacks;
  int64_t done = 0;
  int64_t total = 0;
  ResponseHead head;     // Fragment
  std::string fragment;  // Fragment
  HttpResult result;     // Complete
  BudgetHold hold;       // Complete, Fragment: the body's share of the memory budget, until its callback has had it
};

struct HttpClient::Transfer {
  RequestId id = 0;
  CURL* easy = nullptr;
  HttpRequest request;  // keeps the URL, body and header texts alive for libcurl
  std::shared_ptr<Callbacks> callbacks;
  curl_slist* headerList = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  bool isFile = false;
  bool isHttps = false;

  ResponseHead head;
  std::string body;
  std::string pendingFragment;
  int64_t received = 0;

  // Download to a file: the temporary file is created on the first byte of a successful response.
  std::string tempPath;
  System::TemporaryFile temp;  // holds tempPath's lock, so a start-up sweep of another run leaves it
  std::FILE* file = nullptr;
  std::string localError;  // our own reason for a write failure, clearer than libcurl's
  size_t maxBodyBytes = HttpClient::kDefaultMaxBodyBytes;
  uint64_t maxInflateRatio = HttpClient::kDefaultMaxInflateRatio;
  bool bodyTooLarge = false;
  BudgetHold hold;  // the memory that body, bodyBytes and pendingFragment reserve
  std::vector<uint8_t> bodyBytes;  // the body when the request asked for bytes
  bool sizedFromLength = false;
  size_t headerBytes = 0;
  bool headersDone = false;
  std::string contentLength;  // the current response's Content-Length, without leading zeros; empty until one
  Clock::time_point sentAt = Clock::now();
  bool inMulti = false;          // handed to libcurl
  bool holdsConnection = false;  // one of the client's connections is counted for it
  bool waitTimedOut = false;     // failed while waiting for a free connection
  // The idle clock runs once the request is on a connection: waiting for a free connection is no stall.
  bool onConnection = false;
  Clock::time_point lastByte = Clock::now();

  int64_t downloadNow = 0, downloadReported = 0;
  int64_t uploadNow = 0, uploadTotal = 0, uploadReported = 0;

  ~Transfer() {
    if (file != nullptr) std::fclose(file);
    if (!tempPath.empty()) {
      std::error_code ignored;
      std::filesystem::remove(tempPath, ignored);
    }
    if (headerList != nullptr) curl_slist_free_all(headerList);
    if (easy != nullptr) curl_easy_cleanup(easy);
  }

  int32_t CurrentStatus() const {
    if (isFile) return 0;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int32_t>(status);
  }

  bool SuccessForFile(int32_t status) const { return isFile || (status >= 200 && status <= 299); }

  // libcurl's callbacks must never see an exception: one that unwound through libcurl left the multi handle
  // broken for every later request. Each reports its failure as a transfer error instead.
  static size_t OnWrite(char* data, size_t size, size_t count, void* user) noexcept {
    auto& t = *static_cast<Transfer*>(user);
    try {
      return t.Write(data, size * count);
    } catch (const std::bad_alloc&) {
      t.Fail("Out of memory while receiving the response");
    } catch (...) {
      t.Fail("Cannot take the response");
    }
    return 0;  // CURL_WRITEFUNC_ERROR
  }

  // The reason of a failure inside a callback; under memory pressure even that text may not fit.
  void Fail(const char* why) noexcept {
    try {
      localError = why;
    } catch (...) {
      localError.clear();
    }
  }

  size_t Write(const char* data, size_t length) {
    lastByte = Clock::now();
    if (!request.downloadPath.empty() && SuccessForFile(CurrentStatus())) {
      // Streamed to the file: the disk bounds it, and for an encoded body its encoded size does.
      if (!WithinInflateRatio(length)) return 0;
      if (file == nullptr) {
        int error = 0;
        temp = System::TemporaryFile::TryCreate(request.downloadPath, System::TemporaryFiles::kDownload, error);
        if (!temp) {
          localError = "Cannot create a file beside " + request.downloadPath + ": " + StrError(error);
          return 0;
        }
        tempPath = temp.Path();
        file = std::fopen(tempPath.c_str(), "wb");
        if (file == nullptr) {
          localError = "Cannot create " + tempPath + ": " + StrError(errno);
          tempPath.clear();
          return 0;
        }
      }
      if (length > 0 && std::fwrite(data, 1, length, file) != length) {
        localError = "Cannot write " + tempPath + ": " + StrError(errno);
        return 0;
      }
    } else {
      // Held in memory (a body, an error page, what fragments wait for the next Poll): capped per request and
      // for the process together, whatever the server promised or sends (an endless body, a small gzip that
      // inflates without end, many bodies at once).
      const bool fragments = callbacks->onFragment && request.downloadPath.empty();
      const bool bytes = !fragments && request.bodyAsBytes;
      auto take = [&](auto& buffer) -> bool {
        if (!fragments && !sizedFromLength) {
          // A declared length is taken at once: an answer that cannot fit fails before it arrives, and the
          // buffer is made once instead of doubling (which, for a moment, holds the body twice over).
          sizedFromLength = true;
          int64_t declared = DownloadTotal();
          if (declared > 0 && static_cast<uint64_t>(declared) <= maxBodyBytes &&
              !Reserve(buffer, static_cast<size_t>(declared), true)) {
            return false;
          }
        }
        if (buffer.size() + length > maxBodyBytes) {
          localError = "The response body is larger than the limit of " + std::to_string(maxBodyBytes) + " bytes";
          bodyTooLarge = true;
          return false;
        }
        if (!Reserve(buffer, buffer.size() + length, false)) return false;
        buffer.insert(buffer.end(), data, data + length);
        return true;
      };
      if (!(fragments ? take(pendingFragment) : bytes ? take(bodyBytes) : take(body))) return 0;
    }
    received += static_cast<int64_t>(length);
    return length;
  }

  // What the transfer's buffers reserve of the memory budget.
  size_t ReservedNow() const { return Reserved(body) + Reserved(bodyBytes) + Reserved(pendingFragment); }

  // Room for `needed` bytes in the buffer, the budget charged with what the buffer reserves: while it moves to a
  // larger block both blocks count. It doubles (up to the request's cap), or takes what room the budget has
  // left when that is less (a later growth then fails at once rather than copying the body for every write);
  // `exact` takes just what is needed.
  template <class Buffer>
  bool Reserve(Buffer& buffer, size_t needed, bool exact) {
    if (needed <= buffer.capacity()) return true;
    const size_t now = Reserved(buffer);
    const size_t others = ReservedNow() - now;
    size_t wanted = needed;
    if (!exact) wanted = std::max(needed, now >= maxBodyBytes / 2 ? maxBodyBytes : std::min(now * 2, maxBodyBytes));
    size_t held = hold.GrowUpTo(others + now + wanted, others + now + needed);
    if (held == 0) {
      localError = BudgetError();
      bodyTooLarge = true;
      return false;
    }
    GrowTo(buffer, std::min(wanted, held - others - now));
    // The old block is gone; a short string's block may have come out a few bytes larger than asked.
    hold.ShrinkTo(ReservedNow());
    if (hold.bytes < ReservedNow()) (void)hold.GrowTo(ReservedNow());
    return true;
  }

  // A download whose decoded bytes would pass the inflate ratio of what arrived encoded fails; a body sent as it
  // is never comes near it.
  bool WithinInflateRatio(size_t length) {
    curl_off_t encoded = 0;
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &encoded);
    const uint64_t base = static_cast<uint64_t>(std::max<curl_off_t>(0, encoded)) + kReceiveBufferBytes;
    const uint64_t allowed = base > UINT64_MAX / maxInflateRatio ? UINT64_MAX : base * maxInflateRatio;
    if (static_cast<uint64_t>(received) + length <= allowed) return true;
    localError = "The download decodes to more than " + std::to_string(maxInflateRatio) + " times its encoded size";
    return false;
  }

  static int OnRequestReady(void* user, char*, char*, int, int) noexcept {
    auto& t = *static_cast<Transfer*>(user);
    t.onConnection = true;
    t.lastByte = Clock::now();
    return 0;  // CURL_PREREQFUNC_OK
  }

  static size_t OnHeader(char* data, size_t size, size_t count, void* user) noexcept {
    auto& t = *static_cast<Transfer*>(user);
    try {
      return t.Header(data, size * count);
    } catch (...) {
      t.Fail("Cannot take the response headers");
      return 0;
    }
  }

  size_t Header(const char* data, size_t length) {
    Transfer& t = *this;
    if (t.isFile) return length;
    t.lastByte = Clock::now();
    t.headerBytes += length;
    if (t.headerBytes > kMaxHeaderBytes) {
      t.localError = "The response headers are larger than the limit of " + std::to_string(kMaxHeaderBytes) + " bytes";
      return 0;
    }
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
      // A new response begins (after a redirect or a 100 Continue): only the last one's head is kept.
      t.head = ResponseHead{};
      t.headersDone = false;
      t.contentLength.clear();
      size_t first = line.find(' ');
      size_t second = first == line.npos ? line.npos : line.find(' ', first + 1);
      if (second != line.npos) t.head.statusMessage = std::string(line.substr(second + 1));
      return length;
    }
    if (line.empty()) {
      t.headersDone = true;
      return length;
    }
    if ((line.front() == ' ' || line.front() == '\t') && !t.head.headers.empty()) {
      std::string_view folded = line;
      while (!folded.empty() && (folded.front() == ' ' || folded.front() == '\t')) folded.remove_prefix(1);
      t.head.headers.back().second += ' ';
      t.head.headers.back().second += folded;
      return length;
    }
    size_t colon = line.find(':');
    if (colon == line.npos) return length;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (!t.headersDone && System::AsciiEqualsIgnoreCase(line.substr(0, colon), "Content-Length") && !TakeLength(value)) {
      return 0;
    }
    t.head.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
    return length;
  }

  // A Content-Length header of the current response: libcurl takes any number out of it (the last header, the
  // first of a list), so lengths that disagree, in one header or over several, would frame the body by a guess.
  // The same length repeated is one length, as HTTP allows.
  bool TakeLength(std::string_view value) {
    if (ContentLengthOutOfRange(value)) {
      localError = "The response's Content-Length is beyond the range of a length: " + Shown(value);
      return false;
    }
    while (!value.empty()) {
      size_t comma = value.find(',');
      std::string_view item = value.substr(0, comma);
      value = comma == value.npos ? std::string_view() : value.substr(comma + 1);
      while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
      while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
      if (item.empty() || item.find_first_not_of("0123456789") != item.npos) continue;
      std::string_view digits = WithoutLeadingZeros(item);
      if (contentLength.empty()) {
        contentLength = std::string(digits);
      } else if (digits != contentLength) {
        localError = "The response has two different Content-Length values: " + contentLength + " and " + Shown(digits);
        return false;
      }
    }
    return true;
  }

  static int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) noexcept {
    (void)dlTotal;
    auto& t = *static_cast<Transfer*>(user);
    t.downloadNow = static_cast<int64_t>(dlNow);
    t.uploadNow = static_cast<int64_t>(ulNow);
    t.uploadTotal = static_cast<int64_t>(ulTotal);
    return 0;
  }

  int64_t DownloadTotal() const {
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) return -1;
    return static_cast<int64_t>(length);
  }

  ResponseHead HeadNow() const {
    ResponseHead h = head;
    h.status = CurrentStatus();
    return h;
  }

  // Progress and whole fragments that arrived since the last Poll; with `flush`, also the last short fragment.
  void Collect(std::vector<Event>& events, bool flush) {
    if (callbacks->onUploadProgress && uploadTotal > 0 && uploadNow != uploadReported) {
      uploadReported = uploadNow;
      events.push_back(Event{Event::Kind::UploadProgress, callbacks, uploadNow, uploadTotal, {}, {}, {}, {}});
    }
    if (callbacks->onDownloadProgress && downloadNow != downloadReported) {
      downloadReported = downloadNow;
      events.push_back(Event{Event::Kind::DownloadProgress, callbacks, downloadNow, DownloadTotal(), {}, {}, {}, {}});
    }
    if (!pendingFragment.empty()) {
      size_t step = request.fragmentSize == 0 ? pendingFragment.size() : request.fragmentSize;
      ResponseHead now = HeadNow();
      if (step >= pendingFragment.size() && (flush || step == pendingFragment.size())) {
        // All of it is one fragment: the buffer itself goes, with its share of the budget.
        BudgetHold share = hold.Split(Reserved(pendingFragment));
        events.push_back(Event{Event::Kind::Fragment, callbacks, 0, 0, std::move(now), std::move(pendingFragment), {},
                               std::move(share)});
        pendingFragment = std::string();
      } else {
        size_t offset = 0;
        while (pendingFragment.size() - offset >= step || (flush && offset < pendingFragment.size())) {
          size_t n = std::min(step, pendingFragment.size() - offset);
          events.push_back(Event{Event::Kind::Fragment, callbacks, 0, 0, now, pendingFragment.substr(offset, n), {}, {}});
          offset += n;
        }
        pendingFragment.erase(0, offset);
      }
      hold.ShrinkTo(ReservedNow());
    }
  }
};

HttpClient::HttpClient() {
  GlobalInit();
  _multi = curl_multi_init();
  if (_multi == nullptr) throw System::OutOfMemoryException("curl_multi_init failed");
  SetMaxConnections(kDefaultMaxConnections);
}

void HttpClient::SetMaxConnections(size_t connections) {
  _maxConnections = std::clamp<size_t>(connections, 1, LONG_MAX);
  // The client admits no more transfers than this; libcurl closes an idle connection when another is needed.
  curl_multi_setopt(static_cast<CURLM*>(_multi), CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(_maxConnections));
}

void HttpClient::DropAll() {
  std::vector<Queued> queued;
  {
    std::lock_guard lock(_mutex);
    queued.swap(_queued);
  }
  size_t dropped = queued.size() + _active.size();
  for (auto& [id, transfer] : _active) Release(*transfer);
  _active.clear();  // each transfer removes its temporary file
  _outstanding.fetch_sub(std::min(dropped, _outstanding.load()), std::memory_order_acq_rel);
}

HttpClient::~HttpClient() {
  for (auto& [id, transfer] : _active) Release(*transfer);
  _active.clear();
  curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

HttpClient& HttpClient::Shared() {
  // Never destroyed: callbacks of requests still in flight at exit may hold objects whose statics are gone.
  static HttpClient* client = new HttpClient();
  return *client;
}

RequestId HttpClient::Send(HttpRequest request) {
  if (request.method.empty() || request.method.find_first_of(" \t\r\n") != std::string::npos) {
    throw System::ArgumentException("Invalid HTTP method: \"" + request.method + "\"", "method");
  }
  std::string scheme = SchemeOf(request.url);
  if (scheme != "http" && scheme != "https" && scheme != "file") {
    throw System::ArgumentException("Unsupported URL scheme \"" + scheme + "\": " + request.url, "url");
  }
  for (const auto& [name, value] : request.headers) {
    if (name.empty() || name.find_first_of(":; \t") != std::string::npos || HasControlOrLineBreak(name) ||
        (value && HasControlOrLineBreak(*value))) {
      throw System::ArgumentException("Invalid HTTP header \"" + name + "\"", "headers");
    }
  }
  if (!request.downloadPath.empty() && request.onFragment) {
    throw System::ArgumentException("A request either downloads to a file or streams fragments, not both.");
  }
  RequestId id;
  {
    std::lock_guard lock(_mutex);
    id = _nextId++;
    _queued.push_back(Queued{id, std::move(request), Clock::now()});
    _outstanding.fetch_add(1, std::memory_order_acq_rel);
  }
  curl_multi_wakeup(static_cast<CURLM*>(_multi));
  return id;
}

void HttpClient::Abort(RequestId id) {
  {
    std::lock_guard lock(_mutex);
    _abortIds.push_back(id);
  }
  curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

void HttpClient::AbortAll() {
  {
    std::lock_guard lock(_mutex);
    _abortAllBelow = _nextId;
  }
  curl_multi_wakeup(static_cast<CURLM*>(_multi));
}

namespace {

HttpResult AbortedResult(RequestId id) {
  HttpResult r;
  r.id = id;
  r.state = RequestState::Aborted;
  r.aborted = true;
  r.curlCode = CURLE_ABORTED_BY_CALLBACK;
  return r;
}

}  // namespace

void HttpClient::TakeHandOver(std::vector<Event>& events) {
  std::vector<Queued> queued;
  std::vector<RequestId> aborts;
  RequestId below;
  {
    std::lock_guard lock(_mutex);
    queued.swap(_queued);
    aborts.swap(_abortIds);
    below = _abortAllBelow;
  }
  auto isAborted = [&](RequestId id) {
    return id < below || std::find(aborts.begin(), aborts.end(), id) != aborts.end();
  };
  // Aborts first, so that the connections they free go to the requests waiting, new ones included.
  if (below > _abortsAppliedBelow || !aborts.empty()) {
    _abortsAppliedBelow = std::max(_abortsAppliedBelow, below);
    for (auto it = _active.begin(); it != _active.end();) {
      if (isAborted(it->first)) {
        FinishAborted(*it->second, events);
        it = _active.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (Queued& q : queued) {
    if (isAborted(q.id)) {
      auto callbacks = std::make_shared<Callbacks>();
      callbacks->onComplete = std::move(q.request.onComplete);
      events.push_back(Event{Event::Kind::Complete, callbacks, 0, 0, {}, {}, AbortedResult(q.id), {}});
    } else {
      Start(q.id, std::move(q.request), q.sentAt, events);
    }
  }
}

void HttpClient::Start(RequestId id, HttpRequest&& request, Clock::time_point sentAt, std::vector<Event>& events) {
  auto t = std::make_unique<Transfer>();
  t->id = id;
  t->sentAt = sentAt;
  t->callbacks = std::make_shared<Callbacks>();
  t->callbacks->onFragment = std::move(request.onFragment);
  t->callbacks->onDownloadProgress = std::move(request.onDownloadProgress);
  t->callbacks->onUploadProgress = std::move(request.onUploadProgress);
  t->callbacks->onComplete = std::move(request.onComplete);
  t->request = std::move(request);
  t->maxBodyBytes = _maxBodyBytes.load();
  t->maxInflateRatio = _maxInflateRatio.load();
  if (t->request.maxBodyBytes > 0) t->maxBodyBytes = std::min(t->maxBodyBytes, t->request.maxBodyBytes);
  const HttpRequest& r = t->request;
  std::string scheme = SchemeOf(r.url);
  t->isFile = scheme == "file";
  t->isHttps = scheme == "https";

  t->easy = curl_easy_init();
  CURL* e = t->easy;
  if (e == nullptr) {
    HttpResult result;
    result.id = id;
    result.state = RequestState::Error;
    result.curlCode = CURLE_FAILED_INIT;
    result.curlError = "curl_easy_init failed";
    events.push_back(Event{Event::Kind::Complete, t->callbacks, 0, 0, {}, {}, std::move(result), {}});
    return;
  }
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  // A file:// URL may only be read when asked for directly; a redirect never leads to a local file.
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, t->isFile ? "file" : "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(e, CURLOPT_PROTOCOLS, t->isFile ? static_cast<long>(CURLPROTO_FILE)
                                                   : static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, r.maxRedirects)));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<int64_t>(0, r.timeoutMs)));
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<int64_t>(0, r.connectTimeoutMs)));
  // The idle time-out is ours (CheckStalled): libcurl's low-speed check averages over whole seconds and fails
  // seconds late.
  t->lastByte = Clock::now();
#if LIBCURL_VERSION_NUM >= 0x075000
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Transfer::OnRequestReady);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, t.get());
#else
  t->onConnection = true;
#endif
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (r.curlDefaultHeaders) curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");

  if (r.method == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (r.method == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    if (r.method != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    if (r.body || r.method == "POST") {
      static const char kEmpty[] = "";
      const char* data = r.body ? r.body->data() : kEmpty;
      curl_off_t size = r.body ? static_cast<curl_off_t>(r.body->size()) : 0;
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, size);
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, data);
    }
  }

  auto given = [&](std::string_view name) {
    return std::any_of(r.headers.begin(), r.headers.end(), [&](const auto& h) { return System::AsciiEqualsIgnoreCase(h.first, name); });
  };
  auto append = [&](const std::string& line) { t->headerList = curl_slist_append(t->headerList, line.c_str()); };
  for (const auto& [name, value] : r.headers) {
    if (!value) {
      append(name + ":");
    } else if (value->empty()) {
      append(name + ";");  // libcurl's spelling of a header sent with an empty value
    } else {
      append(name + ": " + *value);
    }
  }
  if (!r.curlDefaultHeaders) {
    for (const char* name : {"Accept", "Expect", "Content-Type"}) {
      if (!given(name)) append(std::string(name) + ":");
    }
  }
  if (t->headerList != nullptr) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

  // Every request waits its turn for a connection; a local file needs none and goes first.
  if (t->isFile) {
    _waiting.push_front(id);
  } else {
    _waiting.push_back(id);
  }
  _active.emplace(id, std::move(t));
}

size_t HttpClient::Admit(std::vector<Event>& events) {
  size_t admitted = 0;
  for (auto it = _waiting.begin(); it != _waiting.end();) {
    auto found = _active.find(*it);
    if (found == _active.end()) {
      it = _waiting.erase(it);
      continue;
    }
    Transfer& t = *found->second;
    const bool needsConnection = !t.isFile;
    if (needsConnection && _connectionsInUse >= _maxConnections) break;
    it = _waiting.erase(it);
    if (t.request.timeoutMs > 0) {
      // The whole time-out runs from Send: what is left of it after the wait is libcurl's.
      auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t.sentAt).count();
      int64_t left = std::max<int64_t>(1, t.request.timeoutMs - waited);
      curl_easy_setopt(t.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min<int64_t>(left, LONG_MAX)));
    }
    CURLMcode rc = curl_multi_add_handle(static_cast<CURLM*>(_multi), t.easy);
    if (rc != CURLM_OK) {
      HttpResult result;
      result.id = t.id;
      result.state = RequestState::Error;
      result.curlCode = CURLE_FAILED_INIT;
      result.curlError = curl_multi_strerror(rc);
      events.push_back(Event{Event::Kind::Complete, t.callbacks, 0, 0, {}, {}, std::move(result), {}});
      _active.erase(found);
      continue;
    }
    t.inMulti = true;
    t.holdsConnection = needsConnection;
    if (needsConnection) ++_connectionsInUse;
    ++admitted;
  }
  return admitted;
}

void HttpClient::Release(Transfer& t) {
  if (t.inMulti) {
    // A transfer taken off in the middle has its connection closed by libcurl, not kept for reuse.
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), t.easy);
    t.inMulti = false;
  } else {
    std::erase(_waiting, t.id);
  }
  if (t.holdsConnection) {
    t.holdsConnection = false;
    --_connectionsInUse;
  }
}

void HttpClient::Finish(Transfer& t, int32_t curlCode, std::vector<Event>& events) {
  Release(t);
  HttpResult r;
  r.id = t.id;
  r.curlCode = curlCode;
  r.response = t.HeadNow();
  char* effective = nullptr;
  if (curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective != nullptr) {
    r.effectiveUrl = effective;
  }
  long redirects = 0;
  curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_COUNT, &redirects);
  r.redirectCount = static_cast<int32_t>(redirects);

  if (curlCode == CURLE_OK && !t.isFile && r.response.status == 0) {
    // libcurl takes a status line it cannot read a code from ("HTTP/20 x") as a complete reply with status 0,
    // which would read as finished with no response.
    r.state = RequestState::Error;
    r.curlCode = CURLE_WEIRD_SERVER_REPLY;
    t.localError = "The server's reply has no valid status line";
  } else if (curlCode == CURLE_OK) {
    r.state = RequestState::Finished;
  } else if (curlCode == CURLE_OPERATION_TIMEDOUT) {
    // libcurl has one code for both time-outs; the phase tells them apart.
    curl_off_t connected = 0;
    curl_easy_getinfo(t.easy, t.isHttps ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T, &connected);
    // A reused connection reports no connect time, but it got as far as sending the request.
    curl_off_t pretransfer = 0;
    curl_easy_getinfo(t.easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    bool inConnect = !t.isFile && !t.waitTimedOut && connected == 0 && pretransfer == 0;
    r.state = inConnect ? RequestState::ConnectionTimedOut : RequestState::TimedOut;
    r.connectTimedOut = inConnect;
    r.timedOut = !inConnect;
  } else {
    r.state = RequestState::Error;
  }

  if (!t.request.downloadPath.empty()) {
    if (t.file != nullptr) {
      bool flushed = std::fflush(t.file) == 0;
      bool closed = std::fclose(t.file) == 0;
      t.file = nullptr;
      if (r.state == RequestState::Finished && (!flushed || !closed)) {
        r.state = RequestState::Error;
        r.curlCode = CURLE_WRITE_ERROR;
        t.localError = "Cannot write " + t.tempPath + ": " + StrError(errno);
      }
    }
    if (r.state == RequestState::Finished && t.SuccessForFile(r.response.status)) {
      if (t.tempPath.empty()) {
        // An empty body: the file is still created (and replaces an older one), as a download of it would.
        int error = 0;
        t.temp = System::TemporaryFile::TryCreate(t.request.downloadPath, System::TemporaryFiles::kDownload, error);
        if (!t.temp) {
          r.state = RequestState::Error;
          r.curlCode = CURLE_WRITE_ERROR;
          t.localError = "Cannot create a file beside " + t.request.downloadPath + ": " + StrError(error);
        } else {
          t.tempPath = t.temp.Path();
        }
      }
      if (r.state == RequestState::Finished) {
        int error = 0;
        std::string why;
        try {
          error = t.temp.Commit(t.request.downloadPath);
          if (error != 0) why = "Cannot move " + t.tempPath + " to " + t.request.downloadPath + ": " + StrError(error);
        } catch (const System::Exception& e) {
          // The temporary was removed under the transfer.
          error = ENOENT;
          why = e.Message();
        }
        if (error != 0) {
          r.state = RequestState::Error;
          r.curlCode = CURLE_WRITE_ERROR;
          t.localError = why;
        } else {
          t.tempPath.clear();
          r.file = t.request.downloadPath;
        }
      }
    }
    // Anything left in tempPath is removed with the transfer.
  }

  if (curlCode == CURLE_OUT_OF_MEMORY && !t.isFile && !t.headersDone && t.localError.empty()) {
    // libcurl refuses a header line past its bound with nothing but "Out of memory".
    t.localError = "A response header line is longer than the limit of " + std::to_string(kMaxHeaderLineBytes) +
                   " bytes";
  }
  if (r.state != RequestState::Finished) {
    if (!t.localError.empty()) {
      r.curlError = t.localError;
    } else if (t.errorBuffer[0] != '\0') {
      r.curlError = t.errorBuffer;
    } else {
      r.curlError = curl_easy_strerror(static_cast<CURLcode>(r.curlCode));
    }
  }
  // What a refused body had gathered is no use to anyone.
  if (t.bodyTooLarge) {
    size_t freed = Reserved(t.body) + Reserved(t.bodyBytes) + Reserved(t.pendingFragment);
    t.body = std::string();
    t.bodyBytes = std::vector<uint8_t>();
    t.pendingFragment = std::string();
    GiveBackFreed(freed);
  }
  r.body = std::move(t.body);
  r.bodyBytes = std::move(t.bodyBytes);
  r.bytesReceived = t.received;
  t.Collect(events, true);
  t.hold.ShrinkTo(Reserved(r.body) + Reserved(r.bodyBytes));
  events.push_back(Event{Event::Kind::Complete, t.callbacks, 0, 0, {}, {}, std::move(r), std::move(t.hold)});
}

void HttpClient::FinishAborted(Transfer& t, std::vector<Event>& events) {
  Release(t);
  HttpResult r = AbortedResult(t.id);
  r.response = t.HeadNow();
  r.bytesReceived = t.received;
  events.push_back(Event{Event::Kind::Complete, t.callbacks, 0, 0, {}, {}, std::move(r), {}});
}

size_t HttpClient::CollectDone(std::vector<Event>& events) {
  size_t done = 0;
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(static_cast<CURLM*>(_multi), &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &t);
    if (t == nullptr) continue;
    RequestId id = t->id;
    Finish(*t, static_cast<int32_t>(message->data.result), events);
    _active.erase(id);
    ++done;
  }
  return done;
}

Clock::time_point HttpClient::CheckStalled(std::vector<Event>& events) {
  auto now = Clock::now();
  auto next = Clock::time_point::max();
  for (auto it = _active.begin(); it != _active.end();) {
    Transfer& t = *it->second;
    const HttpRequest& r = t.request;
    if (!t.inMulti) {
      // Waiting for a connection: the whole time-out, else the connect time-out, bounds the wait.
      int64_t limit = r.timeoutMs > 0 ? r.timeoutMs : r.connectTimeoutMs;
      auto due = t.sentAt + std::chrono::milliseconds(limit);
      if (limit <= 0 || now < due) {
        if (limit > 0) next = std::min(next, due);
        ++it;
        continue;
      }
      t.waitTimedOut = true;
      t.localError = "No connection became free within " + std::to_string(limit) + " ms (" +
                     std::to_string(_maxConnections) + " in use)";
    } else {
      if (r.idleTimeoutMs <= 0 || !t.onConnection) {
        ++it;
        continue;
      }
      auto due = t.lastByte + std::chrono::milliseconds(r.idleTimeoutMs);
      if (now < due) {
        next = std::min(next, due);
        ++it;
        continue;
      }
      t.localError = "No data arrived for " + std::to_string(r.idleTimeoutMs) + " ms";
    }
    Finish(t, CURLE_OPERATION_TIMEDOUT, events);
    it = _active.erase(it);
  }
  return next;
}

size_t HttpClient::Poll(double maxWaitSeconds) {
  if (_polling) return 0;
  _polling = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{_polling};

  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(std::max(0.0, maxWaitSeconds)));
  auto* multi = static_cast<CURLM*>(_multi);
  std::vector<Event> events;
  auto completions = [&] {
    return std::count_if(events.begin(), events.end(), [](const Event& e) { return e.kind == Event::Kind::Complete; });
  };
  int running = 0;
  TakeHandOver(events);
  for (;;) {
    Admit(events);
    curl_multi_perform(multi, &running);
    CollectDone(events);
    auto stallDue = CheckStalled(events);
    if (completions() > 0 || _active.empty()) break;
    auto now = Clock::now();
    if (now >= deadline) break;
    // Asleep until a socket stirs, libcurl's own timer, a request's stall or wait limit, or the deadline.
    auto wake = std::min(deadline, stallDue);
    auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1;
    curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::min<int64_t>(remaining, INT_MAX)), nullptr);
    TakeHandOver(events);
  }
  // The connections this Poll freed go to the requests waiting for them now, not a Poll later.
  if (Admit(events) > 0) curl_multi_perform(multi, &running);
  for (auto& [id, transfer] : _active) transfer->Collect(events, false);
  return Dispatch(events);
}

size_t HttpClient::Dispatch(std::vector<Event>& events) {
  size_t done = 0;
  std::exception_ptr first;
  for (Event& e : events) {
    try {
      switch (e.kind) {
        case Event::Kind::DownloadProgress:
          e.callbacks->onDownloadProgress(e.done, e.total);
          break;
        case Event::Kind::UploadProgress:
          e.callbacks->onUploadProgress(e.done, e.total);
          break;
        case Event::Kind::Fragment:
          e.callbacks->onFragment(e.head, e.fragment);
          break;
        case Event::Kind::Complete:
          ++done;
          _outstanding.fetch_sub(1, std::memory_order_acq_rel);
          if (e.callbacks->onComplete) e.callbacks->onComplete(e.result);
          break;
      }
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
  return done;
}

}  // namespace Platform::Net
