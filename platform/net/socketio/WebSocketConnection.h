// One WebSocket client connection (ws:// or wss://), polled from the thread that owns it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace Quorvix::SocketIO {

// All I/O happens inside Poll, and so do the callbacks, which run after the I/O step so that one of them may
// close or drop the connection. wss verifies the server's certificate chain against the system's trust store
// and its host name, and sends the name (SNI).
class WebSocketConnection : public std::enable_shared_from_this<WebSocketConnection> {
public:
  struct Callbacks {
    std::function<void()> onOpen;
    std::function<void(std::string data, bool binary)> onMessage;
    // Once, when the connection failed or ended; the reason is empty for a close we asked for. tooLarge: the peer
    // sent a message past the limit, and the connection was failed before its body was read.
    std::function<void(const std::string& reason, bool tooLarge)> onClosed;
  };

  // Throws System::ArgumentException for a URL that is not ws:// or wss://. A message from the peer may hold at
  // most maxMessageBytes.
  static std::shared_ptr<WebSocketConnection> Create(const std::string& url, Callbacks callbacks,
                                                     size_t maxMessageBytes);
  virtual ~WebSocketConnection() = default;

  // Starts resolving and connecting; returns at once.
  virtual void Connect() = 0;
  // Queued in order; sent once open. Ignored after Close.
  virtual void Send(std::string data, bool binary) = 0;
  // Sends a close frame and ends; no callback follows but onClosed with an empty reason.
  virtual void Close() = 0;
  // Moves the I/O on, waiting up to waitSeconds for something to happen; then runs the callbacks due.
  virtual void Poll(double waitSeconds) = 0;
  virtual bool IsOpen() const = 0;
  virtual bool IsEnded() const = 0;
  // Drops every callback (the owner is going away); the connection is cut without a close frame.
  virtual void Abandon() = 0;
};

}  // namespace Quorvix::SocketIO
