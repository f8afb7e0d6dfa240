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

// Runs one WebSocket client connection on its own event loop, which moves when the owner calls
// Poll and, briefly, inside Abandon. Create parses the URL and picks a plain or TLS stream;
// Connect then starts a chain of handlers: resolve, connect, TLS, handshake, and from there reads
// and writes. Handlers don't call the owner: they queue events, and Deliver hands these over at
// the end of Poll. Each pending handler holds a shared pointer to its connection and is counted,
// so a connection goes away after its last operation has finished; abandoned ones wait in a list
// until then.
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
  // An IPv6 host contains colons itself, so its port is looked for after the closing bracket, and
  // the brackets are stripped for the resolver.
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
// An empty reason marks a close the owner asked for; overLimit tells a broken limit from a network
// failure.
struct Ended {
  std::string reason;
  bool overLimit = false;
};
using Event = std::variant<Opened, Received, Ended>;

// Abandoned connections whose last operations have not finished yet.
std::vector<std::shared_ptr<WebSocketConnection>>& AbandonedList() {
  // Allocated once and not destroyed at exit, so no connection is torn down by static destruction.
  // There is no lock: abandoning and PollAbandoned must happen on one thread.
  static auto* list = new std::vector<std::shared_ptr<WebSocketConnection>>();
  return *list;
}

// Stream is the TCP stream itself or a TLS stream over it. Objects must be owned by a shared_ptr,
// because the handlers take one through Self. As those handlers sit in the connection's own event
// loop, dropping the owner's pointer doesn't free a connection with operations pending; Abandon
// breaks that cycle.
template <class Stream>
class Connection final : public WebSocketConnection {
public:
  Connection(Endpoint endpoint, Callbacks callbacks, Limits limits)
      : _endpoint(std::move(endpoint)), _callbacks(std::move(callbacks)), _limits(limits), _resolver(_io) {
    // The TLS context has to exist before the stream built on it, which is why both are optionals
    // filled in here. Without verify_peer the handshake would accept a certificate that no trusted
    // authority signed.
    if constexpr (kSecure) {
      _tls.emplace(asio::ssl::context::tls_client);
      _tls->set_default_verify_paths();
      _tls->set_verify_mode(asio::ssl::verify_peer);
      _ws.emplace(_io, *_tls);
    } else {
      _ws.emplace(_io);
    }
    // Beast refuses a frame whose header takes a message past this before it reads the frame's body.
    _ws->read_message_max(_limits.maxMessageBytes);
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
    // Counted up before the operation starts and down first thing in its handler. IsSettled relies
    // on this pairing, so a new asynchronous call needs both halves.
    ++_operations;
    _resolver.async_resolve(_endpoint.host, _endpoint.port,
                            [self](error_code ec, tcp::resolver::results_type results) {
                              --self->_operations;
                              self->OnResolved(ec, std::move(results));
                            });
  }

  void Send(std::string data, bool binary) override {
    if (_ended || _closing) return;
    // With a limit of 100 and 70 bytes waiting, room is 30: a message of 30 is queued, one of 31
    // ends the connection. An oversized message taken while the queue was empty can put
    // _outboxBytes above the limit; the min then makes room 0 instead of letting the subtraction
    // wrap.
    size_t room = _limits.maxSendBacklogBytes - std::min(_outboxBytes, _limits.maxSendBacklogBytes);
    if (!_outbox.empty() && data.size() > room) {
      return End("more than " + std::to_string(_limits.maxSendBacklogBytes) +
                     " bytes waiting to be sent (MaxSendBacklogBytes)",
                 true);
    }
    _outboxBytes += data.size();
    _outbox.push_back({std::move(data), binary});
    if (_open) WriteNext();
  }

  // Three cases: before the handshake is done there is nobody to send a close frame to, so the
  // connection ends at once; with a write running, OnWritten sends what is queued and then starts
  // the close; otherwise the close starts here.
  void Close() override {
    if (_ended || _closing) return;
    _closing = true;
    DropReceived();
    if (!_open) {
      End("");
      return;
    }
    if (_writing) return;  // the close follows the write in progress
    StartClose();
  }

  void Poll(double waitSeconds, DeliveryBudget& budget) override {
    // A callback may drop the owner's last pointer; this one keeps the connection alive until Poll
    // returns.
    auto self = Self();
    // An event loop that runs out of work stops, and would run nothing more until restarted.
    if (_io.stopped()) _io.restart();
    size_t ran = RunReady();
    // Waits just when there is nothing to do: events left over from a spent budget must not sit
    // through the wait. The second RunReady picks up what became ready together with the handler
    // that ended it.
    if (ran == 0 && _events.empty() && !_ended && waitSeconds > 0) {
      _io.run_one_for(std::chrono::microseconds(static_cast<int64_t>(waitSeconds * 1e6)));
      RunReady();
    }
    // Comes before Deliver so that a stall found now can be reported in this same poll.
    CheckWriteStall();
    Deliver(budget);
  }

  bool IsOpen() const override { return _open && !_ended && !_closing; }
  bool IsEnded() const override { return _ended; }
  bool IsSettled() const override { return _ended && _operations == 0; }
  bool HasBacklog() const override {
    for (const Event& e : _events) {
      if (std::holds_alternative<Received>(e)) return true;
    }
    return false;
  }
  void SetWriteStallLimit(std::chrono::milliseconds limit) override { _writeStallLimit = limit; }

  // _ended is set before the loop runs again, so the cancelled handlers return early instead of
  // starting the next step. This doesn't go through End, because no event may reach the owner any
  // more.
  void Abandon() override {
    _callbacks = {};
    _events.clear();
    DropOutbox();
    _backlogBytes = 0;
    _ended = true;
    _open = false;
    Cut();
    // The operations still queued each hold this connection: they run now, see it ended and let go. One that
    // cannot finish at once (a name lookup on the resolver's thread) is finished by PollAbandoned.
    Flush();
    if (!IsSettled()) AbandonedList().push_back(Self());
  }

  // Runs what is due, without waiting; abandoned and settled connections are done.
  void Flush() {
    if (_io.stopped()) _io.restart();
    // A handler can make another one ready, hence several rounds; a round that runs nothing means
    // the rest can't finish yet.
    for (int i = 0; i < 8 && !IsSettled(); ++i) {
      if (_io.poll() == 0) break;
    }
  }

private:
  static constexpr bool kSecure = !std::is_same_v<Stream, beast::tcp_stream>;

  std::shared_ptr<Connection> Self() { return std::static_pointer_cast<Connection>(shared_from_this()); }

  // The handlers that are ready, at most a bounded number: a peer that keeps the socket readable cannot keep one
  // poll going.
  size_t RunReady() {
    size_t ran = 0;
    while (ran < kMaxHandlersPerPoll && _io.poll_one() > 0) ++ran;
    return ran;
  }

  // Closing the socket makes the pending operations complete with an error, which is how their
  // handlers let go of the connection. Errors are ignored as the socket may be closed already.
  void Cut() {
    error_code ignored;
    _resolver.cancel();
    beast::get_lowest_layer(*_ws).socket().close(ignored);
  }

  void OnResolved(error_code ec, tcp::resolver::results_type results) {
    // Close or Abandon may have ended the connection while the lookup ran. Each step of the chain
    // checks this first, or it would start new work on a closed socket.
    if (_ended) return;
    if (ec) return Fail("resolve: " + ec.message());
    auto self = Self();
    auto& layer = beast::get_lowest_layer(*_ws);
    // One deadline of 30 seconds covers both the TCP connect and the TLS handshake; OnTlsDone
    // lifts it.
    layer.expires_after(std::chrono::seconds(30));
    ++_operations;
    layer.async_connect(results, [self](error_code ec, tcp::endpoint) {
      --self->_operations;
      self->OnConnected(ec);
    });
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
      // Must be set before the handshake: the chain check alone would accept a valid certificate
      // issued for some other host.
      tls.set_verify_callback(asio::ssl::host_name_verification(_endpoint.host));
      ++_operations;
      tls.async_handshake(asio::ssl::stream_base::client, [self](error_code ec) {
        --self->_operations;
        self->OnTlsDone(ec);
      });
    } else {
      OnTlsDone({});
    }
  }

  void OnTlsDone(error_code ec) {
    if (_ended) return;
    if (ec) return Fail("tls: " + ec.message());
    // From here the WebSocket stream runs its own timers, and Beast requires the timer of the TCP
    // stream below to be off then.
    beast::get_lowest_layer(*_ws).expires_never();
    _ws->set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
    auto self = Self();
    std::string host = _endpoint.host;
    // The Host header leaves out the scheme's default port: wss on 443 sends "host", wss on 8443
    // sends "host:8443".
    bool defaultPort = (_endpoint.secure && _endpoint.port == "443") || (!_endpoint.secure && _endpoint.port == "80");
    if (!defaultPort) host += ":" + _endpoint.port;
    ++_operations;
    _ws->async_handshake(host, _endpoint.target, [self](error_code ec) {
      --self->_operations;
      self->OnHandshake(ec);
    });
  }

  void OnHandshake(error_code ec) {
    if (_ended) return;
    if (ec) return Fail("handshake: " + ec.message());
    _open = true;
    // Queued before the first read starts, so onOpen comes ahead of any message. Messages sent
    // before the connection was open begin to go out below.
    _events.emplace_back(Opened{});
    Read();
    if (!_outbox.empty()) WriteNext();
    if (_closing && !_writing) StartClose();
  }

  void Read() {
    // Beast allows one read at a time, and both OnRead and Deliver ask for the next one.
    if (_reading || _ended) return;
    _reading = true;
    auto self = Self();
    ++_operations;
    _ws->async_read(_buffer, [self](error_code ec, size_t) {
      --self->_operations;
      self->_reading = false;
      self->OnRead(ec);
    });
  }

  void OnRead(error_code ec) {
    if (_ended) return;
    if (ec) {
      if (_closing) return End("");
      if (ec == websocket::error::closed) return Fail("closed by the server");
      if (ec == websocket::error::message_too_big) {
        _buffer.clear();
        _buffer.shrink_to_fit();
        return End("message over the limit of " + std::to_string(_limits.maxMessageBytes) +
                       " bytes (MaxPayloadBytes)",
                   true);
      }
      return Fail("read: " + ec.message());
    }
    // Once closing, messages are still read but thrown away. Otherwise their bytes count until
    // delivered: with a bound of 1000 and messages of 600, the second brings the backlog to 1200
    // and reading pauses, so it can pass the bound by up to one message. Delivering one leaves
    // 600, and reading resumes.
    if (!_closing) {
      _backlogBytes += _buffer.size();
      _events.emplace_back(Received{beast::buffers_to_string(_buffer.data()), !_ws->got_text()});
    }
    _buffer.consume(_buffer.size());
    // Past the backlog's bound the next read waits until the owner has taken what came (Deliver).
    if (_closing || _backlogBytes < _limits.maxReceiveBacklogBytes) Read();
  }

  // The message stays at the front of the queue until OnWritten, because async_write reads from
  // its bytes without copying them. Appending to a deque doesn't move its elements, so Send may
  // queue more meanwhile. The stall clock restarts for each message.
  void WriteNext() {
    if (_writing || _outbox.empty() || _ended) return;
    _writing = true;
    _writeStarted = std::chrono::steady_clock::now();
    auto self = Self();
    _ws->binary(_outbox.front().second);
    ++_operations;
    _ws->async_write(asio::buffer(_outbox.front().first), [self](error_code ec, size_t) {
      --self->_operations;
      self->OnWritten(ec);
    });
  }

  void OnWritten(error_code ec) {
    // Cleared even when the connection has ended, since DropOutbox uses it to tell whether the
    // front message is still being read.
    _writing = false;
    if (_ended) return;
    if (ec) return Fail("write: " + ec.message());
    if (_outbox.empty()) return;
    _outboxBytes -= std::min(_outboxBytes, _outbox.front().first.size());
    _outbox.pop_front();
    if (!_outbox.empty()) return WriteNext();
    if (_closing) StartClose();
  }

  void StartClose() {
    auto self = Self();
    ++_operations;
    // The result doesn't matter, as the connection ends either way. If OnRead saw the close first,
    // End has already run and this call does nothing.
    _ws->async_close(websocket::close_code::normal, [self](error_code) {
      --self->_operations;
      self->End("");
    });
  }

  void CheckWriteStall() {
    if (!_writing || _ended || _writeStallLimit <= std::chrono::milliseconds::zero()) return;
    if (std::chrono::steady_clock::now() - _writeStarted < _writeStallLimit) return;
    End("a write waited longer than " + std::to_string(_writeStallLimit.count()) + " ms", true);
  }

  // What waits to be written goes, except the message a write in progress still reads from.
  void DropOutbox() {
    if (_writing && !_outbox.empty()) {
      _outbox.erase(_outbox.begin() + 1, _outbox.end());
    } else {
      _outbox.clear();
    }
    _outboxBytes = 0;
  }

  // Opened and Ended events stay, so the owner still learns how the connection ended.
  void DropReceived() {
    std::erase_if(_events, [](const Event& e) { return std::holds_alternative<Received>(e); });
    _backlogBytes = 0;
  }

  void Fail(std::string reason) { End(std::move(reason)); }

  // The first reason wins; later calls are ignored, which gives one Ended event at most. It is
  // queued behind messages already received, so after a failure the owner gets those first.
  void End(std::string reason, bool overLimit = false) {
    if (_ended) return;
    _ended = true;
    _open = false;
    Cut();
    DropOutbox();
    _events.emplace_back(Ended{std::move(reason), overLimit});
  }

  void Deliver(DeliveryBudget& budget) {
    auto last = std::chrono::steady_clock::now();
    while (!_events.empty()) {
      bool message = std::holds_alternative<Received>(_events.front());
      // The budget holds back messages alone, but a held message also delays the events behind it,
      // which keeps their order.
      if (message && !budget.Left()) break;
      // Taken out of the queue before the callback runs, because the callback may call Close,
      // which erases from the same queue.
      Event event = std::move(_events.front());
      _events.pop_front();
      // A copy: a callback may abandon the connection and clear the callbacks.
      Callbacks callbacks = _callbacks;
      if (std::holds_alternative<Opened>(event)) {
        if (callbacks.onOpen) callbacks.onOpen();
      } else if (auto* received = std::get_if<Received>(&event)) {
        size_t size = received->data.size();
        _backlogBytes -= std::min(_backlogBytes, size);
        if (callbacks.onMessage) callbacks.onMessage(std::move(received->data), received->binary);
        auto now = std::chrono::steady_clock::now();
        budget.Spend(size, now - last);
        last = now;
      } else if (auto* ended = std::get_if<Ended>(&event)) {
        if (callbacks.onClosed) callbacks.onClosed(ended->reason, ended->overLimit);
      }
    }
    // Taken below the bound: reading goes on.
    if (_open && !_ended && !_closing && _backlogBytes < _limits.maxReceiveBacklogBytes) Read();
  }

  // Ready handlers one poll runs at most; the rest run in the next poll.
  static constexpr size_t kMaxHandlersPerPoll = 64;

  Endpoint _endpoint;
  Callbacks _callbacks;
  Limits _limits;
  // Declaration order matters: the resolver and the stream use the event loop, and the stream uses
  // the TLS context, so they must be destroyed before what they use.
  asio::io_context _io;
  tcp::resolver _resolver;
  std::optional<asio::ssl::context> _tls;
  std::optional<websocket::stream<Stream>> _ws;
  beast::flat_buffer _buffer;
  std::deque<std::pair<std::string, bool>> _outbox;
  size_t _outboxBytes = 0;
  std::deque<Event> _events;
  size_t _backlogBytes = 0;  // of the Received events
  // Asynchronous operations started and not completed: each of their handlers holds this connection.
  int32_t _operations = 0;
  std::chrono::steady_clock::time_point _writeStarted;
  std::chrono::milliseconds _writeStallLimit{0};
  bool _started = false;
  bool _open = false;
  bool _reading = false;
  bool _writing = false;
  bool _closing = false;
  bool _ended = false;
};

}  // namespace

std::shared_ptr<WebSocketConnection> WebSocketConnection::Create(const std::string& url, Callbacks callbacks,
                                                                Limits limits) {
  Endpoint endpoint = ParseUrl(url);
  if (endpoint.secure) {
    return std::make_shared<Connection<beast::ssl_stream<beast::tcp_stream>>>(std::move(endpoint),
                                                                              std::move(callbacks), limits);
  }
  return std::make_shared<Connection<beast::tcp_stream>>(std::move(endpoint), std::move(callbacks), limits);
}

bool WebSocketConnection::PollAbandoned() {
  std::vector<std::shared_ptr<WebSocketConnection>>& list = AbandonedList();
  // Works on a moved-out copy, so the shared list can be refilled during the loop. Settled
  // connections are freed when this vector goes out of scope; the others go back for the next
  // call.
  std::vector<std::shared_ptr<WebSocketConnection>> now = std::move(list);
  list.clear();
  for (std::shared_ptr<WebSocketConnection>& c : now) {
    DeliveryBudget unlimited;
    c->Poll(0, unlimited);
    if (!c->IsSettled()) list.push_back(std::move(c));
  }
  return !list.empty();
}

size_t WebSocketConnection::AbandonedCount() { return AbandonedList().size(); }

}  // namespace Quorvix::SocketIO
