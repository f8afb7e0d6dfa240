// The WebSocket connection over Boost.Beast and OpenSSL; the only translation unit that includes them.
#include "platform/net/socketio/WebSocketConnection.h"

#include <chrono>
#include <deque>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/system/Exception.h"

namespace Quorvix::SocketIO {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = beast::error_code;

struct Endpoint {
  bool secure = false;
  std::string host;
  std::string port;
  std::string target;
};

Endpoint ParseUrl(const std::string& url) {
  Endpoint e;
  std::string rest;
  if (url.rfind("ws://", 0) == 0) {
    rest = url.substr(5);
  } else if (url.rfind("wss://", 0) == 0) {
    e.secure = true;
    rest = url.substr(6);
  } else {
    throw System::ArgumentException("Not a WebSocket URL: " + url);
  }
  size_t slash = rest.find_first_of("/?");
  std::string authority = rest.substr(0, slash);
  e.target = slash == std::string::npos ? "/" : rest.substr(slash);
  if (!e.target.empty() && e.target[0] == '?') e.target = "/" + e.target;
  size_t at = authority.rfind('@');
  if (at != std::string::npos) authority = authority.substr(at + 1);
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string::npos) throw System::ArgumentException("Not a WebSocket URL: " + url);
    e.host = authority.substr(1, close - 1);
    if (close + 1 < authority.size() && authority[close + 1] == ':') e.port = authority.substr(close + 2);
  } else {
    size_t colon = authority.rfind(':');
    e.host = authority.substr(0, colon);
    if (colon != std::string::npos) e.port = authority.substr(colon + 1);
  }
  if (e.host.empty()) throw System::ArgumentException("Not a WebSocket URL: " + url);
  if (e.port.empty()) e.port = e.secure ? "443" : "80";
  return e;
}

// What the I/O step found, delivered after it.
struct Opened {};
struct Received {
  std::string data;
  bool binary;
};
struct Ended {
  std::string reason;
  bool tooLarge = false;
};
using Event = std::variant<Opened, Received, Ended>;

template <class Stream>
class Connection final : public WebSocketConnection {
public:
  Connection(Endpoint endpoint, Callbacks callbacks, size_t maxMessageBytes)
      : _endpoint(std::move(endpoint)), _callbacks(std::move(callbacks)), _resolver(_io) {
    if constexpr (kSecure) {
      _tls.emplace(asio::ssl::context::tls_client);
      _tls->set_default_verify_paths();
      _tls->set_verify_mode(asio::ssl::verify_peer);
      _ws.emplace(_io, *_tls);
    } else {
      _ws.emplace(_io);
    }
    // Beast refuses a frame whose header takes a message past this before it reads the frame's body.
    _ws->read_message_max(maxMessageBytes);
  }
  ~Connection() override {
    error_code ignored;
    beast::get_lowest_layer(*_ws).socket().close(ignored);
    _io.stop();
  }

  void Connect() override {
    if (_started) return;
    _started = true;
    auto self = Self();
    _resolver.async_resolve(_endpoint.host, _endpoint.port,
                            [self](error_code ec, tcp::resolver::results_type results) {
                              self->OnResolved(ec, std::move(results));
                            });
  }

  void Send(std::string data, bool binary) override {
    if (_ended || _closing) return;
    _outbox.push_back({std::move(data), binary});
    if (_open) WriteNext();
  }

  void Close() override {
    if (_ended || _closing) return;
    _closing = true;
    if (!_open) {
      End("");
      return;
    }
    if (_writing) return;  // the close follows the write in progress
    StartClose();
  }

  void Poll(double waitSeconds) override {
    auto self = Self();
    if (_io.stopped()) _io.restart();
    size_t ran = _io.poll();
    if (ran == 0 && _events.empty() && !_ended && waitSeconds > 0) {
      _io.run_one_for(std::chrono::microseconds(static_cast<int64_t>(waitSeconds * 1e6)));
      _io.poll();
    }
    Deliver();
  }

  bool IsOpen() const override { return _open && !_ended && !_closing; }
  bool IsEnded() const override { return _ended; }

  void Abandon() override {
    _callbacks = {};
    _events.clear();
    _outbox.clear();
    _ended = true;
    error_code ignored;
    beast::get_lowest_layer(*_ws).socket().close(ignored);
  }

private:
  static constexpr bool kSecure = !std::is_same_v<Stream, beast::tcp_stream>;

  std::shared_ptr<Connection> Self() { return std::static_pointer_cast<Connection>(shared_from_this()); }

  void OnResolved(error_code ec, tcp::resolver::results_type results) {
    if (_ended) return;
    if (ec) return Fail("resolve: " + ec.message());
    auto self = Self();
    auto& layer = beast::get_lowest_layer(*_ws);
    layer.expires_after(std::chrono::seconds(30));
    layer.async_connect(results, [self](error_code ec, tcp::endpoint) { self->OnConnected(ec); });
  }

  void OnConnected(error_code ec) {
    if (_ended) return;
    if (ec) return Fail("connect: " + ec.message());
    auto self = Self();
    if constexpr (kSecure) {
      auto& tls = _ws->next_layer();
      // The name travels in the hello (SNI) and the certificate must carry it.
      if (!SSL_set_tlsext_host_name(tls.native_handle(), _endpoint.host.c_str())) {
        return Fail("tls: cannot set the server name");
      }
      tls.set_verify_callback(asio::ssl::host_name_verification(_endpoint.host));
      tls.async_handshake(asio::ssl::stream_base::client, [self](error_code ec) { self->OnTlsDone(ec); });
    } else {
      OnTlsDone({});
    }
  }

  void OnTlsDone(error_code ec) {
    if (_ended) return;
    if (ec) return Fail("tls: " + ec.message());
    beast::get_lowest_layer(*_ws).expires_never();
    _ws->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    auto self = Self();
    std::string host = _endpoint.host;
    bool defaultPort = (_endpoint.secure && _endpoint.port == "443") || (!_endpoint.secure && _endpoint.port == "80");
    if (!defaultPort) host += ":" + _endpoint.port;
    _ws->async_handshake(host, _endpoint.target, [self](error_code ec) { self->OnHandshake(ec); });
  }

  void OnHandshake(error_code ec) {
    if (_ended) return;
    if (ec) return Fail("handshake: " + ec.message());
    _open = true;
    _events.emplace_back(Opened{});
    Read();
    if (!_outbox.empty()) WriteNext();
    if (_closing && !_writing) StartClose();
  }

  void Read() {
    auto self = Self();
    _ws->async_read(_buffer, [self](error_code ec, size_t) { self->OnRead(ec); });
  }

  void OnRead(error_code ec) {
    if (_ended) return;
    if (ec) {
      if (_closing) return End("");
      if (ec == websocket::error::closed) return Fail("closed by the server");
      if (ec == websocket::error::message_too_big) {
        _buffer.clear();
        _buffer.shrink_to_fit();
        return End("message too big", true);
      }
      return Fail("read: " + ec.message());
    }
    _events.emplace_back(Received{beast::buffers_to_string(_buffer.data()), !_ws->got_text()});
    _buffer.consume(_buffer.size());
    Read();
  }

  void WriteNext() {
    if (_writing || _outbox.empty() || _ended) return;
    _writing = true;
    auto self = Self();
    _ws->binary(_outbox.front().second);
    _ws->async_write(asio::buffer(_outbox.front().first), [self](error_code ec, size_t) { self->OnWritten(ec); });
  }

  void OnWritten(error_code ec) {
    _writing = false;
    if (_ended) return;
    if (ec) return Fail("write: " + ec.message());
    _outbox.pop_front();
    if (!_outbox.empty()) return WriteNext();
    if (_closing) StartClose();
  }

  void StartClose() {
    auto self = Self();
    _ws->async_close(websocket::close_code::normal, [self](error_code) { self->End(""); });
  }

  void Fail(std::string reason) { End(std::move(reason)); }

  void End(std::string reason, bool tooLarge = false) {
    if (_ended) return;
    _ended = true;
    _open = false;
    error_code ignored;
    beast::get_lowest_layer(*_ws).socket().close(ignored);
    _events.emplace_back(Ended{std::move(reason), tooLarge});
  }

  void Deliver() {
    while (!_events.empty()) {
      Event event = std::move(_events.front());
      _events.pop_front();
      // A copy: a callback may abandon the connection and clear the callbacks.
      Callbacks callbacks = _callbacks;
      if (std::holds_alternative<Opened>(event)) {
        if (callbacks.onOpen) callbacks.onOpen();
      } else if (auto* received = std::get_if<Received>(&event)) {
        if (callbacks.onMessage) callbacks.onMessage(std::move(received->data), received->binary);
      } else if (auto* ended = std::get_if<Ended>(&event)) {
        if (callbacks.onClosed) callbacks.onClosed(ended->reason, ended->tooLarge);
      }
    }
  }

  Endpoint _endpoint;
  Callbacks _callbacks;
  asio::io_context _io;
  tcp::resolver _resolver;
  std::optional<asio::ssl::context> _tls;
  std::optional<websocket::stream<Stream>> _ws;
  beast::flat_buffer _buffer;
  std::deque<std::pair<std::string, bool>> _outbox;
  std::deque<Event> _events;
  bool _started = false;
  bool _open = false;
  bool _writing = false;
  bool _closing = false;
  bool _ended = false;
};

}  // namespace

std::shared_ptr<WebSocketConnection> WebSocketConnection::Create(const std::string& url, Callbacks callbacks,
                                                                size_t maxMessageBytes) {
  Endpoint endpoint = ParseUrl(url);
  if (endpoint.secure) {
    return std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(std::move(endpoint),
                                                                              std::move(callbacks), maxMessageBytes);
  }
  return std::make_shared<Connection<beast::tcp_stream>>(std::move(endpoint), std::move(callbacks),
                                                         maxMessageBytes);
}

}  // namespace Quorvix::SocketIO
