// The platform's HTTP client: libcurl's multi interface, driven by Poll from the frame loop.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/net/HttpRequest.h"

// Platform::Net holds the platform's own network plumbing. It sits below the engine stand-in (whose web request
// and frame poller use it) and below the vendor-style clients that later layers build on it.
namespace Platform::Net {

// Requests may be sent and aborted from any thread; all network I/O and every callback happen inside Poll, on
// the thread that polls (the main thread, through the player loop). libcurl runs no callback of ours on a
// thread of its own.
//
//   client.Send(request);          // returns at once
//   while (client.HasPending()) client.Poll(1.0 / 30);
//
// Destroying the client drops the requests still in flight without calling their callbacks and removes their
// temporary files.
class HttpClient {
public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The client the player loop polls every frame; lives until the process ends.
  static HttpClient& Shared();

  // A body held in memory (a text result, an error page, an inflated gzip body) past this many bytes fails its
  // request with an Error ("The response body is larger than the limit of N bytes"); the client goes on serving
  // the others. For requests sent from then on.
  static constexpr size_t kDefaultMaxBodyBytes = 128u * 1024 * 1024;
  void SetMaxBodyBytes(size_t bytes) { _maxBodyBytes.store(bytes == 0 ? kDefaultMaxBodyBytes : bytes); }
  size_t MaxBodyBytes() const { return _maxBodyBytes.load(); }
  // The bodies every client of the process holds in memory at once (bodies, error pages, fragments not handed
  // over yet) share this budget: a request whose body would pass it fails with an Error ("The response bodies
  // held in memory would pass the process's limit of N bytes"). A body counts with the memory reserved for it
  // (its buffer's capacity, and both blocks while the buffer moves to a larger one) from its first byte until
  // its completion callback has returned; a declared Content-Length is reserved at once. A buffer doubles while
  // the budget has room, and grows by just what arrived once it has not. 0 restores the default.
  static constexpr size_t kDefaultMaxHeldBodyBytes = 256u * 1024 * 1024;
  static void SetMaxHeldBodyBytes(size_t bytes);
  // What the bodies in memory reserve of the budget now.
  static size_t HeldBodyBytes();
  // A download to a file whose body arrives content-encoded (gzip, deflate, ...) may decode to at most this many
  // times the encoded bytes received, counted with one receive buffer (16 KiB) more, since libcurl counts a
  // chunked read only after decoding it; past that it fails with an Error ("The download decodes to more than
  // N times its encoded size") and leaves no file. One deflate layer cannot pass about 1,032 times, so no
  // download a server compressed once fails; a layered or crafted one stops after writing a bounded multiple of
  // what arrived. For requests sent from then on; 0 restores the default.
  static constexpr size_t kDefaultMaxInflateRatio = 1024;
  void SetMaxInflateRatio(size_t ratio) { _maxInflateRatio.store(ratio == 0 ? kDefaultMaxInflateRatio : ratio); }
  size_t MaxInflateRatio() const { return _maxInflateRatio.load(); }
  // Connections open at once, over all hosts (file:// reads need none). Requests beyond wait in the client's
  // queue, in the order sent, until a request ends; the wait counts against the request's time-out (its whole
  // time-out, or the connect time-out when it has none), and a request that got no connection within it fails
  // as TimedOut ("No connection became free within N ms"). Polling thread.
  static constexpr size_t kDefaultMaxConnections = 16;
  void SetMaxConnections(size_t connections);

  // Drops every request in flight or queued without calling its callbacks, and removes the temporary files of
  // downloads not complete yet (the player's quit: no partial file outlives the process).
  void DropAll();

  // Queues the request; it starts on the next Poll. Throws System::ArgumentException for a URL that is not
  // http://, https:// or file://, or that libcurl cannot parse, an empty method, or a header name or value with
  // a control byte or a line separator (which could inject headers).
  RequestId Send(HttpRequest request);

  // The request completes as Aborted on the next Poll unless it has completed already; unknown ids are ignored.
  // That Poll applies aborts before anything else: a request still waiting never starts, and a running one is
  // taken off its connection, which libcurl closes (a half-read response cannot be reused), so a request
  // waiting for a connection gets it within the same Poll.
  void Abort(RequestId id);
  // Aborts every request sent before this call.
  void AbortAll();

  // True from Send until the request's completion callback has been called.
  bool HasPending() const { return _outstanding.load(std::memory_order_acquire) > 0; }
  size_t PendingCount() const { return _outstanding.load(std::memory_order_acquire); }

  // Moves the transfers on and runs the callbacks that are due. With requests outstanding it waits up to
  // maxWaitSeconds (curl_multi_poll) until at least one of them completes; it returns earlier when none is left
  // in flight. Returns how many requests completed. A callback that throws does not stop the others: the first
  // exception is rethrown once every due callback has run. A call from inside a callback does nothing.
  size_t Poll(double maxWaitSeconds = 0.0);

private:
  struct Callbacks;
  struct Transfer;
  struct Event;

  void TakeHandOver(std::vector<Event>& events);
  void Start(RequestId id, HttpRequest&& request, std::chrono::steady_clock::time_point sentAt, std::vector<Event>& events);
  // Hands waiting requests to libcurl while connections are free; returns how many.
  size_t Admit(std::vector<Event>& events);
  // Takes the transfer off libcurl or out of the queue of requests waiting for a connection.
  void Release(Transfer& transfer);
  void Finish(Transfer& transfer, int32_t curlCode, std::vector<Event>& events);
  void FinishAborted(Transfer& transfer, std::vector<Event>& events);
  size_t CollectDone(std::vector<Event>& events);
  // Fails the requests on which no byte arrived for their idle time-out, and those that waited for a connection
  // past their time-out; returns when the next one is due.
  std::chrono::steady_clock::time_point CheckStalled(std::vector<Event>& events);
  size_t Dispatch(std::vector<Event>& events);

  void* _multi = nullptr;  // CURLM*
  std::atomic<size_t> _outstanding{0};
  std::atomic<size_t> _maxBodyBytes{kDefaultMaxBodyBytes};
  std::atomic<size_t> _maxInflateRatio{kDefaultMaxInflateRatio};
  bool _polling = false;

  // Guarded by _mutex: what other threads hand over to the polling thread.
  std::mutex _mutex;
  RequestId _nextId = 1;
  struct Queued {
    RequestId id;
    HttpRequest request;
    std::chrono::steady_clock::time_point sentAt;
  };
  std::vector<Queued> _queued;
  std::vector<RequestId> _abortIds;
  RequestId _abortAllBelow = 0;  // abort every id lower than this

  // Polling thread only.
  std::map<RequestId, std::unique_ptr<Transfer>> _active;  // on libcurl or waiting for a connection
  std::deque<RequestId> _waiting;                          // in the order sent
  size_t _maxConnections = kDefaultMaxConnections;
  size_t _connectionsInUse = 0;                            // transfers on libcurl that need a connection
  RequestId _abortsAppliedBelow = 0;
};

}  // namespace Platform::Net
