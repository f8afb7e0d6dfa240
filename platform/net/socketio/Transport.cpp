// Engine.IO's polling and WebSocket transports and the payload codecs.
#include "platform/net/socketio/Transport.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/engine/HttpFramePoller.h"
#include "platform/net/HttpClient.h"
#include "platform/net/socketio/Packet.h"
#include "platform/net/socketio/WebSocketConnection.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Base64.h"
#include "platform/system/Exception.h"
#include "platform/system/Utf16.h"

namespace Quorvix::SocketIO {

namespace {

// Protocol 4 puts this character between packets; protocol 3 prefixes each packet with its length
// instead.
constexpr char kRecordSeparator = '\x1e';

// The enum's values are the wire digits themselves, so '4' becomes Message by subtraction alone.
// The range check has to come first, or a stray byte would turn into a value outside the enum.
TransportEventTypes TypeOf(char c) {
  if (c < '0' || c > '6') throw System::FormatException("Unknown Engine.IO packet type.");
  return static_cast<TransportEventTypes>(c - '0');
}

char TypeChar(TransportEventTypes type) { return static_cast<char>('0' + static_cast<int32_t>(type)); }

// The type is Message by default. The protocol 3 decoder overwrites it with the digit that follows
// its "b"; protocol 4 sends no such digit.
EnginePacket DecodeBinaryText(std::string_view base64) {
  std::optional<std::string> bytes = System::Base64DecodeTolerant(base64);
  if (!bytes) throw System::FormatException("Malformed Base64 in a binary packet.");
  return EnginePacket{TransportEventTypes::Message, std::move(*bytes), true};
}

// A unique-enough cache buster for polling URLs.
std::string Stamp() {
  // Two stamps made in the same millisecond still differ by this count; atomic, so calls from
  // several threads get different numbers too.
  static std::atomic<uint64_t> counter{0};
  static const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  uint64_t ms = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
  std::string out;
  // Base 36, lowest digit first and each next one put in front: 37 gives "1", then "11".
  for (uint64_t v = ms; v > 0; v /= 36) out.insert(out.begin(), digits[v % 36]);
  return out + "." + std::to_string(counter.fetch_add(1));
}

}  // namespace

// "4hello" becomes a Message with the data "hello"; a lone "2" is valid and has empty data. Throws
// FormatException on empty text or an unknown type.
EnginePacket DecodeTextPacket(std::string_view text) {
  if (text.empty()) throw System::FormatException("Empty Engine.IO packet.");
  return EnginePacket{TypeOf(text[0]), std::string(text.substr(1)), false};
}

std::string EncodeTextPacket(const EnginePacket& packet) { return TypeChar(packet.type) + packet.data; }

// Protocol 4 joins the packets with the separator; protocol 3 writes "<length>:<packet>", the
// length counted in UTF-16 units rather than bytes. A Message "hi" is "4hi" in the first and
// "3:4hi" in the second.
std::string PollingPayload::Encode(int32_t protocol, const std::vector<EnginePacket>& packets) {
  std::string out;
  for (const EnginePacket& p : packets) {
    if (protocol >= 4) {
      // Each encoded packet has at least its type character, so an empty out can only mean that
      // this is the first one.
      if (!out.empty()) out += kRecordSeparator;
      out += p.binary ? "b" + System::Base64Encode(p.data) : EncodeTextPacket(p);
    } else {
      std::string body = p.binary ? "b4" + System::Base64Encode(p.data) : EncodeTextPacket(p);
      out += std::to_string(System::Utf16Length(body)) + ":" + body;
    }
  }
  return out;
}

// All or nothing: the first malformed packet throws FormatException and those decoded before it
// are lost. An empty payload is an error in protocol 4 and an empty list in protocol 3.
std::vector<EnginePacket> PollingPayload::Decode(int32_t protocol, std::string_view payload) {
  std::vector<EnginePacket> packets;
  if (protocol >= 4) {
    size_t start = 0;
    // The comparison includes the end, so an empty payload or one with a trailing separator yields
    // an empty part and is refused. After the last packet start is size + 1, which ends the loop.
    while (start <= payload.size()) {
      size_t end = payload.find(kRecordSeparator, start);
      if (end == std::string_view::npos) end = payload.size();
      std::string_view part = payload.substr(start, end - start);
      if (part.empty()) throw System::FormatException("Empty packet in a polling payload.");
      packets.push_back(part[0] == 'b' ? DecodeBinaryText(part.substr(1)) : DecodeTextPacket(part));
      start = end + 1;
    }
    return packets;
  }
  size_t i = 0;
  while (i < payload.size()) {
    size_t colon = payload.find(':', i);
    // No digits at all is malformed, and at most ten are taken, so the sum below cannot overflow
    // 64 bits.
    if (colon == std::string_view::npos || colon == i || colon - i > 10) {
      throw System::FormatException("Malformed length in a polling payload.");
    }
    uint64_t units = 0;
    for (size_t k = i; k < colon; ++k) {
      char c = payload[k];
      if (c < '0' || c > '9') throw System::FormatException("Malformed length in a polling payload.");
      units = units * 10 + static_cast<uint64_t>(c - '0');
    }
    std::string_view rest = payload.substr(colon + 1);
    // Measured from the packet's start only, so the whole payload decodes in one pass.
    size_t bytes = units == 0 ? std::string_view::npos : System::Utf16IndexToByteOffset(rest, units);
    // A length of 0 ends here as well, since a packet needs at least its type character.
    if (bytes == std::string_view::npos) throw System::FormatException("A polling packet is longer than its payload.");
    std::string_view part = rest.substr(0, bytes);
    // A character outside the basic plane counts as two units, so a length can point into its
    // middle. With "4" and one such character the full length is 3, and a stated length of 2 fails
    // this recount.
    if (System::Utf16Length(part) != units) throw System::FormatException("A polling packet ends inside a character.");
    // Binary in protocol 3 is "b", the type digit, then Base64. A lone "b" has no digit to read;
    // it goes to the text decoder, which rejects it as an unknown type.
    if (part.size() >= 2 && part[0] == 'b') {
      EnginePacket packet = DecodeBinaryText(part.substr(2));
      packet.type = TypeOf(part[1]);
      packets.push_back(std::move(packet));
    } else {
      packets.push_back(DecodeTextPacket(part));
    }
    // For "3:4hi" the colon is at 1 and the packet takes 3 bytes, so the next length starts at 5.
    i = colon + 1 + bytes;
  }
  return packets;
}

// ---- Polling

struct PollingTransport::Alive {
  // Shared by the transport and the callbacks of its requests. A callback can outlive the
  // transport, so it reaches it only through self and returns when that is null.
  PollingTransport* self;
};

namespace {

std::string Describe(const char* what, const Platform::Net::HttpResult& result) {
  // A transfer that failed after its head reports its own error, not the status that came before it.
  if (result.state != Platform::Net::RequestState::Finished) return std::string(what) + ": " + result.curlError;
  return std::string(what) + ": status " + std::to_string(result.status());
}

// A request that holds its body in memory fails to write only when the body passes a limit.
constexpr int32_t kCurlWriteError = 23;

}  // namespace

PollingTransport::PollingTransport(std::string baseUrl, std::string query, int32_t protocol, Callbacks callbacks,
                                   TransportLimits limits)
    : _baseUrl(std::move(baseUrl)),
      _query(std::move(query)),
      _protocol(protocol),
      _limits(limits),
      _callbacks(std::move(callbacks)),
      _alive(std::make_shared<Alive>(Alive{this})) {}

PollingTransport::~PollingTransport() {
  AbortRequests();
  _alive->self = nullptr;
}

// The address is built anew for each request, as the stamp must differ. Until a session id is set
// it carries none, which is how Engine.IO asks for a new session.
std::string PollingTransport::Url() const {
  std::string url = _baseUrl + "?" + _query + "&t=" + Stamp();
  if (!_sid.empty()) url += "&sid=" + Platform::Net::HttpRequest::PercentEncode(_sid);
  return url;
}

void PollingTransport::Open() { Get(); }

// At most one GET is in flight, and none starts while received packets still wait in the inbox. A
// slow frame loop therefore holds the server back instead of piling up packets.
void PollingTransport::Get() {
  if (_closed || _paused || _getInFlight || !_inbox.empty()) return;
  Platform::Net::HttpRequest request;
  request.url = Url();
  request.curlDefaultHeaders = false;
  // A long poll that brings nothing for longer than a heartbeat's whole span belongs to a lost session.
  request.idleTimeoutMs = _stallLimit.count();
  // Ties the callbacks to this GET. They share _body with later ones, so a late callback of an
  // earlier request must not touch it.
  uint64_t getId = ++_getId;
  std::shared_ptr<Alive> alive = _alive;
  _body.clear();
  // The body arrives in fragments so that it is measured as it comes: a server cannot make the client hold more
  // than the limit, whatever it announces or sends.
  request.onFragment = [alive, getId](const Platform::Net::ResponseHead& head, std::string_view fragment) {
    PollingTransport* self = alive->self;
    if (self == nullptr || self->_closed || getId != self->_getId) return;
    const size_t limit = self->_limits.maxPayloadBytes;
    auto tooLarge = [self, limit] {
      self->OverLimit("polling: response body over the limit of " + std::to_string(limit) +
                      " bytes (MaxPayloadBytes)");
    };
    // Nothing is stored yet, so an announced length over the limit is refused before any of the
    // body is kept.
    if (self->_body.empty()) {
      for (const auto& [name, value] : head.headers) {
        if (!System::AsciiEqualsIgnoreCase(name, "content-length")) continue;
        // Nineteen digits always fit in 64 bits; anything longer counts as too large without being
        // parsed.
        if (value.size() > 19 || std::strtoull(value.c_str(), nullptr, 10) > limit) return tooLarge();
      }
    }
    // The body never exceeds the limit, so the subtraction cannot wrap, while a sum of the two
    // sizes could. With a limit of 100 and 90 held, 10 more bytes pass and 11 do not.
    if (fragment.size() > limit - self->_body.size()) return tooLarge();
    self->_body.append(fragment);
  };
  request.onComplete = [alive, getId](const Platform::Net::HttpResult& result) {
    PollingTransport* self = alive->self;
    if (self == nullptr || self->_closed || getId != self->_getId) return;
    self->_getInFlight = false;
    self->_getRequest = 0;
    std::string body = std::exchange(self->_body, {});
    if (result.state != Platform::Net::RequestState::Finished || result.status() != 200) {
      return self->Failed(Describe("polling", result));
    }
    // The whole body is decoded before any packet is queued, so a malformed one fails the
    // transport without part of the answer being delivered.
    std::vector<EnginePacket> packets;
    try {
      packets = PollingPayload::Decode(self->_protocol, body);
    } catch (const System::Exception& e) {
      return self->Failed(std::string("polling: ") + e.Message());
    }
    body = {};
    // Delivered by Poll, as far as each frame's budget goes; the next poll waits until they all are.
    for (EnginePacket& packet : packets) self->_inbox.push_back(std::move(packet));
  };
  _getInFlight = true;
  HalvaneEngine::HttpFramePoller::Install();
  _getRequest = Platform::Net::HttpClient::Shared().Send(std::move(request));
  if (_callbacks.onRequest) _callbacks.onRequest();
}

// Never waits, so the wait time is unused. Delivers queued packets within the budget, then checks
// for a stuck POST, and only with an empty inbox goes on to finish a pause or start the next GET.
void PollingTransport::Poll(double, DeliveryBudget& budget) {
  if (_closed) return;
  System::Ref<PollingTransport> keep(this);  // a packet's handler may drop the transport
  std::shared_ptr<Alive> alive = _alive;
  auto last = std::chrono::steady_clock::now();
  while (!_inbox.empty() && budget.Left()) {
    EnginePacket packet = std::move(_inbox.front());
    _inbox.pop_front();
    // Packets ahead of the close have been delivered by now; Failed clears those behind it.
    if (packet.type == TransportEventTypes::Close) return Failed("transport close");
    size_t size = packet.data.size();
    if (_callbacks.onPacket) _callbacks.onPacket(std::move(packet));
    // The handler may have closed the transport, which clears the inbox. The reference in keep
    // makes reading the members here possible even when the owner let go.
    if (alive->self == nullptr || _closed) return;
    auto now = std::chrono::steady_clock::now();
    // Each packet is charged its bytes and the time its handler took. The budget is asked before a
    // packet, not during it, so the last one may overrun.
    budget.Spend(size, now - last);
    last = now;
  }
  // A stall limit of zero turns this check off.
  if (_postInFlight && _stallLimit > std::chrono::milliseconds::zero() &&
      std::chrono::steady_clock::now() - _postStarted >= _stallLimit) {
    return OverLimit("polling: a POST waited longer than " + std::to_string(_stallLimit.count()) + " ms");
  }
  if (!_inbox.empty()) return;
  if (_paused) return PausedWhenIdle();
  // Before the handshake has supplied a session id, another GET would ask for a second session.
  if (!_sid.empty()) Get();
}

// Called wherever the last obstacle to a pause may have gone: after a POST's answer and after the
// inbox empties. The callback is taken out before it runs, so it runs once.
void PollingTransport::PausedWhenIdle() {
  if (_paused && _onPaused && !Busy() && _inbox.empty()) std::exchange(_onPaused, nullptr)();
}

// Also discards what was received but not yet delivered. The outbox stays as it is.
void PollingTransport::AbortRequests() {
  // Left in flight, a request of a lost session would hold one of the process's HTTP connections until the
  // server let go of it.
  if (_getInFlight && _getRequest != 0) Platform::Net::HttpClient::Shared().Abort(_getRequest);
  if (_postInFlight && _postRequest != 0) Platform::Net::HttpClient::Shared().Abort(_postRequest);
  _getRequest = 0;
  _postRequest = 0;
  _getInFlight = false;
  _postInFlight = false;
  _body = {};
  _inbox.clear();
}

// _closed is set before the report, so only the first failure is reported and calls the handler
// makes back into the transport return at once. Without an onLimit handler the reason goes to
// onError.
void PollingTransport::OverLimit(const std::string& reason) {
  if (_closed) return;
  _closed = true;
  AbortRequests();
  // A copy: the handler may drop this transport.
  auto report = _callbacks.onLimit ? _callbacks.onLimit : _callbacks.onError;
  if (report) report(reason);
}

void PollingTransport::Send(std::vector<EnginePacket> packets) {
  if (_closed) return;
  for (EnginePacket& p : packets) {
    size_t waiting = _outboxBytes + _postBytes;
    bool anyWaiting = _postInFlight || !_outbox.empty();
    // A packet larger than the limit still goes out when nothing else waits. The waiting bytes can
    // then exceed the limit, and the min keeps the subtraction from wrapping. With a limit of 100
    // and 70 waiting, 30 more fit and 31 do not; with 150 waiting the room is 0.
    if (anyWaiting && p.data.size() > _limits.maxSendBacklogBytes - std::min(waiting, _limits.maxSendBacklogBytes)) {
      return OverLimit("polling: more than " + std::to_string(_limits.maxSendBacklogBytes) +
                       " bytes waiting to be sent (MaxSendBacklogBytes)");
    }
    _outboxBytes += p.data.size();
    _outbox.push_back(std::move(p));
  }
  Flush();
}

// One POST at a time carries the whole outbox. Packets sent meanwhile gather for the next, which
// starts when the answer arrives, so they go out in order.
void PollingTransport::Flush() {
  // While paused for an upgrade, what is sent waits for the new transport (TakeOutbox).
  if (_closed || _paused || _postInFlight || _outbox.empty()) return;
  Platform::Net::HttpRequest request;
  request.method = "POST";
  request.url = Url();
  request.curlDefaultHeaders = false;
  request.SetHeader("Content-Type", "text/plain;charset=UTF-8");
  request.body = PollingPayload::Encode(_protocol, _outbox);
  // The answer is "ok": anything long is refused as it arrives.
  request.maxBodyBytes = _limits.maxPostAnswerBytes;
  _outbox.clear();
  // The bytes move to _postBytes rather than vanish: Send counts them as waiting until the answer
  // comes.
  _postBytes = std::exchange(_outboxBytes, 0);
  std::shared_ptr<Alive> alive = _alive;
  const size_t answerLimit = _limits.maxPostAnswerBytes;
  request.onComplete = [alive, answerLimit](const Platform::Net::HttpResult& result) {
    PollingTransport* self = alive->self;
    if (self == nullptr || self->_closed) return;
    self->_postInFlight = false;
    self->_postRequest = 0;
    self->_postBytes = 0;
    // Depends on the HTTP client's wording. If that text changed, an oversized answer would be
    // reported by Failed as an ordinary error.
    if (result.state == Platform::Net::RequestState::Error && result.curlCode == kCurlWriteError &&
        result.curlError.find("larger than the limit") != std::string::npos) {
      return self->OverLimit("polling post: answer over the limit of " + std::to_string(answerLimit) +
                             " bytes (MaxPostAnswerBytes)");
    }
    if (result.state != Platform::Net::RequestState::Finished || result.status() != 200) {
      return self->Failed(Describe("polling post", result));
    }
    // This POST may have been the last thing the pause was waiting for.
    if (self->_paused) return self->PausedWhenIdle();
    self->Flush();
  };
  _postInFlight = true;
  _postStarted = std::chrono::steady_clock::now();
  HalvaneEngine::HttpFramePoller::Install();
  _postRequest = Platform::Net::HttpClient::Shared().Send(std::move(request));
  if (_callbacks.onRequest) _callbacks.onRequest();
}

// Stops new requests but lets those in flight finish. When nothing is pending, the callback runs
// before Pause returns; otherwise PausedWhenIdle runs it later.
void PollingTransport::Pause(std::function<void()> onPaused) {
  _paused = true;
  if (!Busy() && _inbox.empty()) {
    onPaused();
    return;
  }
  _onPaused = std::move(onPaused);
}

void PollingTransport::Failed(const std::string& reason) {
  if (_closed) return;
  _closed = true;
  AbortRequests();
  if (_callbacks.onError) _callbacks.onError(reason);
}

// Reports nothing to the callbacks, as the owner asked for the close. Packets still in the outbox
// are not sent.
void PollingTransport::Close(bool sendClosePacket) {
  if (_closed) return;
  if (sendClosePacket && !_sid.empty()) {
    // A last POST with the close packet; its answer no longer matters.
    Platform::Net::HttpRequest request;
    request.method = "POST";
    request.url = Url();
    request.curlDefaultHeaders = false;
    request.SetHeader("Content-Type", "text/plain;charset=UTF-8");
    request.timeoutMs = 5000;
    request.maxBodyBytes = _limits.maxPostAnswerBytes;
    request.body = PollingPayload::Encode(_protocol, {EnginePacket{TransportEventTypes::Close, "", false}});
    // The request's id is not kept and it has no completion callback, so AbortRequests below
    // leaves it running and it may outlast the transport.
    Platform::Net::HttpClient::Shared().Send(std::move(request));
  }
  _closed = true;
  AbortRequests();
  _alive->self = nullptr;
}

// ---- WebSocket

WebSocketTransport::WebSocketTransport(std::string url, int32_t protocol, Callbacks callbacks,
                                       std::function<void()> onOpen, TransportLimits limits)
    : _url(std::move(url)),
      _protocol(protocol),
      _limits(limits),
      _callbacks(std::move(callbacks)),
      _onOpen(std::move(onOpen)) {}

// The connection's callbacks hold a bare pointer to this transport, so the connection is abandoned
// before the transport goes.
WebSocketTransport::~WebSocketTransport() {
  if (_connection && !_abandoned) _connection->Abandon();
}

// Works once: a second call finds the connection and returns.
void WebSocketTransport::Open() {
  if (_connection || _closed) return;
  WebSocketConnection::Callbacks callbacks;
  callbacks.onOpen = [this] {
    if (!_closed && _onOpen) _onOpen();
  };
  callbacks.onMessage = [this](std::string data, bool binary) {
    if (_closed) return;
    EnginePacket packet;
    if (binary) {
      // Protocol 3 puts the packet type in the first byte of a binary frame; protocol 4 sends the bytes alone.
      if (_protocol < 4) {
        // An empty frame has no type byte to strip.
        if (data.empty()) return;
        data.erase(data.begin());
      }
      packet = EnginePacket{TransportEventTypes::Message, std::move(data), true};
    } else {
      try {
        packet = DecodeTextPacket(data);
      } catch (const System::Exception&) {
        return;  // a frame that is no Engine.IO packet is dropped
      }
    }
    if (packet.type == TransportEventTypes::Close) {
      // Set before the report, so the connection's own onClosed that follows stays silent and the
      // loss is reported once.
      _closed = true;
      if (_callbacks.onError) _callbacks.onError("transport close");
      return;
    }
    if (_callbacks.onPacket) _callbacks.onPacket(std::move(packet));
  };
  callbacks.onClosed = [this](const std::string& reason, bool overLimit) {
    if (_closed) return;
    _closed = true;
    if (overLimit) {
      std::string limit = "websocket: " + reason;
      if (_callbacks.onLimit) return _callbacks.onLimit(limit);
      if (_callbacks.onError) _callbacks.onError(limit);
      return;
    }
    if (_callbacks.onError) _callbacks.onError(reason.empty() ? "transport close" : "websocket: " + reason);
  };
  WebSocketConnection::Limits limits;
  limits.maxMessageBytes = _limits.maxPayloadBytes;
  limits.maxReceiveBacklogBytes = _limits.maxReceiveBacklogBytes;
  limits.maxSendBacklogBytes = _limits.maxSendBacklogBytes;
  _connection = WebSocketConnection::Create(_url, std::move(callbacks), limits);
  _connection->Connect();
  if (_callbacks.onRequest) _callbacks.onRequest();
}

// Each packet is a frame of its own, without the lengths or separators of polling. Before Open
// there is no connection and the packets are dropped.
void WebSocketTransport::Send(std::vector<EnginePacket> packets) {
  if (_closed || !_connection) return;
  for (EnginePacket& p : packets) {
    if (p.binary) {
      // Protocol 3 wants the type as a raw byte, 4 for Message, not the digit '4'; onMessage
      // strips the same byte on receipt.
      std::string frame = _protocol < 4 ? std::string(1, '\x04') + p.data : std::move(p.data);
      _connection->Send(std::move(frame), true);
    } else {
      _connection->Send(EncodeTextPacket(p), false);
    }
  }
}

// The connection is kept after this, and Poll must go on being called until Busy is false: it
// completes the close and enforces the deadline set here.
void WebSocketTransport::Close(bool sendClosePacket) {
  if (_closed) return;
  _closed = true;
  if (!_connection) return;
  if (sendClosePacket && _connection->IsOpen()) _connection->Send("1", false);
  _connection->Close();
  _cutAt = std::chrono::steady_clock::now() + kCloseGrace;
}

void WebSocketTransport::Poll(double waitSeconds, DeliveryBudget& budget) {
  if (!_connection || _abandoned) return;
  // Both references are needed: a handler run by the connection's Poll may drop this transport,
  // and the lines after it still use the members.
  std::shared_ptr<WebSocketConnection> keep = _connection;
  System::Ref<WebSocketTransport> self(this);
  keep->Poll(waitSeconds, budget);
  // A peer that does not answer the close in time is cut; what is left of the connection settles by itself.
  if (_cutAt && !keep->IsSettled() && std::chrono::steady_clock::now() >= *_cutAt) {
    // Makes Busy false and keeps the destructor from abandoning the connection a second time.
    _abandoned = true;
    keep->Abandon();
  }
}

// Stays true after Close until the connection has settled or been cut, which tells the owner to
// keep polling.
bool WebSocketTransport::Busy() const { return _connection && !_abandoned && !_connection->IsSettled(); }

// Messages that wait after a close do not count, since onMessage would discard them.
bool WebSocketTransport::HasBacklog() const { return _connection && !_closed && _connection->HasBacklog(); }

// The limit goes straight to the connection and is not stored, so it takes effect only after Open.
void WebSocketTransport::SetStallLimit(std::chrono::milliseconds limit) {
  if (_connection) _connection->SetWriteStallLimit(limit);
}

}  // namespace Quorvix::SocketIO
