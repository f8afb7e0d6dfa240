// One WebSocket client connection (ws:// or wss://), polled from the thread that owns it.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace Quorvix::SocketIO {

// How much one poll may hand on to its owner: messages, bytes and time. Each delivery spends from it; a delivery
// always starts while something is left, so a message larger than the bytes left still goes.
struct DeliveryBudget {
  size_t messages = std::numeric_limits<size_t>::max();
  size_t bytes = std::numeric_limits<size_t>::max();
  std::chrono::steady_clock::duration time = std::chrono::steady_clock::duration::max();

  bool Left() const { return messages > 0 && bytes > 0 && time > std::chrono::steady_clock::duration::zero(); }
  void Spend(size_t size, std::chrono::steady_clock::duration took) {
    messages -= messages > 0 ? 1 : 0;
    bytes -= std::min(bytes, size);
    time = took >= time ? std::chrono::steady_clock::duration::zero() : time - took;
  }
};

// All I/O happens inside Poll, and so do the callbacks, which run after the I/O step so that one of them may
// close or drop the connection. wss verifies the server's certificate chain against the system's trust store
// and its host name, and sends the name (SNI).
class WebSocketConnection : public std::enable_shared_from_this<WebSocketConnection> {
public:
  struct Callbacks {
    std::function<void()> onOpen;
    std::function<void(std::string data, bool binary)> onMessage;
    // Once, when the connection failed or ended; the reason is empty for a close we asked for. overLimit: the
    // connection was failed for one of its limits, which the reason names (a message from the peer past the
    // limit, failed before its body was read; too much waiting to be sent; a write that stalled).
    std::function<void(const std::string& reason, bool overLimit)> onClosed;
  };

  struct Limits {
    // A message from the peer may hold at most this many bytes.
    size_t maxMessageBytes = 4u * 1024 * 1024;
    // Received messages not yet delivered: past this many bytes the connection reads nothing more until the owner
    // has taken them, so that TCP holds the peer back instead of the client holding the flood.
    size_t maxReceiveBacklogBytes = 1u * 1024 * 1024;
    // Messages waiting to be written: one that would take them past this many bytes fails the connection
    // ("more than N bytes waiting to be sent"). A message is always taken when nothing waits.
    size_t maxSendBacklogBytes = 8u * 1024 * 1024;
  };

  // Throws System::ArgumentException for a URL that is not ws:// or wss://.
  static std::shared_ptr<WebSocketConnection> Create(const std::string& url, Callbacks callbacks, Limits limits);
  virtual ~WebSocketConnection() = default;

  // Starts resolving and connecting; returns at once.
  virtual void Connect() = 0;
  // Queued in order; sent once open. Ignored after Close.
  virtual void Send(std::string data, bool binary) = 0;
  // Sends a close frame and ends; no callback follows but onClosed with an empty reason. Messages received and
  // not yet delivered are dropped.
  virtual void Close() = 0;
  // Moves the I/O on, waiting up to waitSeconds for something to happen; then runs the callbacks due, as many as
  // the budget allows (the rest wait for the next poll).
  virtual void Poll(double waitSeconds, DeliveryBudget& budget) = 0;
  virtual bool IsOpen() const = 0;
  virtual bool IsEnded() const = 0;
  // Ended, and no operation of it is left in its event loop: nothing of it runs any more.
  virtual bool IsSettled() const = 0;
  // Received messages not delivered yet.
  virtual bool HasBacklog() const = 0;
  // A write that has been in progress for longer than the limit fails the connection ("a write waited longer
  // than N ms"); zero: no limit.
  virtual void SetWriteStallLimit(std::chrono::milliseconds limit) = 0;
  // Drops every callback (the owner is going away); the connection is cut without a close frame. What is left of
  // its operations is finished by PollAbandoned, so that no thread, descriptor or memory of it stays behind.
  virtual void Abandon() = 0;

  // Moves abandoned connections on until they have settled; whether any is left.
  static bool PollAbandoned();
  static size_t AbandonedCount();
};

}  // namespace Quorvix::SocketIO
