// Fuzzes a whole Socket.IO client session: the input plays the server through a scripted transport (handshake,
// namespace joins, events, acknowledgements, binary attachments, polling payloads, transport failures) and the
// script side in between (sockets, emits with acknowledgements, answers, decoding, disconnects, ticks).
//
// Input: byte 0 picks the protocol (bit 0: Engine.IO 4) and the transport (bit 1: WebSocket); then records of one
// operation byte, a two-byte length (high byte first) and that many bytes of data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/net/socketio/SocketManager.h"
#include "platform/system/Exception.h"

namespace {

using namespace Quorvix::SocketIO;
using System::Any;
using System::Ref;

// Stands where the network would: what the client sends is dropped, what the input says the server sent is
// handed to the callbacks the manager gave.
class ScriptedTransport final : public ITransport {
  DRUNE_CLASS("Quorvix.SocketIO", ScriptedTransport, ITransport);

public:
  ScriptedTransport(TransportTypes kind, Callbacks callbacks) : _kind(kind), callbacks(std::move(callbacks)) {}
  TransportTypes Kind() const override { return _kind; }
  void Open() override {}
  void Send(std::vector<EnginePacket> packets) override { sent += packets.size(); }
  void Close(bool) override { closed = true; }
  void SetCallbacks(Callbacks next) override { callbacks = std::move(next); }
  void Poll(double, DeliveryBudget&) override {}
  bool Busy() const override { return false; }
  bool HasBacklog() const override { return false; }
  void SetStallLimit(std::chrono::milliseconds) override {}

  TransportTypes _kind;
  Callbacks callbacks;
  bool closed = false;
  size_t sent = 0;
};

Ref<ScriptedTransport> current;

void Deliver(EnginePacket packet) {
  Ref<ScriptedTransport> t = current;
  if (t && !t->closed && t->callbacks.onPacket) t->callbacks.onPacket(std::move(packet));
}

// Handlers that read what arrived the way scripts do, and answer what asks for an answer.
void Listen(Socket& socket, Ref<Packet>& last) {
  for (const char* name : {"connect", "disconnect", "error", "connect_error", "reconnect", "reconnect_attempt",
                           "reconnect_failed", "reconnect_error", "echo", "e", "binary"}) {
    socket.On(name, [&last](Socket& s, Packet* packet, const std::optional<std::vector<Any>>& args) {
      if (args) {
        for (const Any& a : *args) (void)a.ToString();
      }
      if (packet == nullptr) return;
      last = Ref<Packet>(packet);
      packet->DecodeEventName();
      packet->RemoveEventName(true);
      try {
        if (packet->HasId) s.EmitAck(packet, {Any("ok"), Any(1)});
        packet->ReconstructAttachmentAsIndex();
      } catch (const System::Exception&) {
      }
    });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool setup = [] {
    HalvaneEngine::Debug::SetStandardErrorEnabled(false);
    SocketManager::MakeTransport = [](SocketManager::TransportRequest request) -> Ref<ITransport> {
      auto t = System::MakeRef<ScriptedTransport>(request.kind, std::move(request.callbacks));
      // The upgrade's probe never takes over: the connection's transport stays the one the input talks to.
      if (!request.onOpen) current = t;
      return t;
    };
    return true;
  }();
  (void)setup;
  if (size == 0) return 0;

  auto options = System::MakeRef<SocketOptions>();
  options->ServerVersion = (data[0] & 1) ? SupportedSocketIOVersions::v3 : SupportedSocketIOVersions::Unknown;
  options->ConnectWith = (data[0] & 2) ? TransportTypes::WebSocket : TransportTypes::Polling;
  options->ReconnectionDelay = Millis(0);
  options->ReconnectionDelayMax = Millis(0);
  options->ReconnectionAttempts = 3;
  // Small limits, so the input can reach them.
  options->MaxAttachments = 4;
  options->MaxAttachmentBytes = 256;
  int32_t protocol = options->ProtocolVersion();
  Ref<Packet> last;
  {
    auto manager = System::MakeRef<SocketManager>("http://127.0.0.1:1/socket.io/", options);
    std::vector<Ref<Socket>> sockets;
    sockets.emplace_back(&manager->GetSocket());
    Listen(*sockets.back(), last);

    size_t i = 1;
    while (i + 3 <= size) {
      uint8_t op = data[i];
      size_t length = (size_t{data[i + 1]} << 8) | data[i + 2];
      i += 3;
      if (length > size - i) length = size - i;
      std::string bytes(reinterpret_cast<const char*>(data + i), length);
      i += length;
      Socket& socket = *sockets[bytes.size() % sockets.size()];
      try {
        switch (op % 12) {
          case 0:
            Deliver(DecodeTextPacket(bytes));
            break;
          case 1:
            Deliver(EnginePacket{TransportEventTypes::Message, bytes, true});
            break;
          case 2:
            for (EnginePacket& p : PollingPayload::Decode(protocol, bytes)) Deliver(std::move(p));
            break;
          case 3:
            if (current && current->callbacks.onError) current->callbacks.onError("scripted failure");
            break;
          case 4:
            if (current && current->callbacks.onLimit) current->callbacks.onLimit("scripted limit");
            break;
          case 5:
            socket.Emit("hello", {Any(bytes)}, [&last](Socket&, Packet* packet, const std::optional<std::vector<Any>>&) {
              if (packet != nullptr) last = Ref<Packet>(packet);
            });
            break;
          case 6: {
            Socket& s = manager->GetSocket(std::optional<std::string>("/" + bytes));
            Listen(s, last);
            sockets.emplace_back(&s);
            break;
          }
          case 7:
            if (last) socket.EmitAck(last.get(), {Any(bytes)});
            break;
          case 8:
            SocketManager::PollAll(0);
            break;
          case 9:
            manager->Open();
            break;
          case 10:
            socket.Disconnect();
            break;
          case 11:
            if (last) {
              DefaultJsonEncoder encoder;
              last->Decode(&encoder);
              last->ReconstructAttachmentAsBase64();
            }
            break;
        }
      } catch (const System::Exception&) {
        // Misuse the client refuses (an empty namespace, an acknowledgement nobody asked for) and malformed
        // scripted input: an error, never a crash.
      }
    }
    manager->Close();
  }
  last = nullptr;
  current = nullptr;
  HalvaneEngine::PlayerLoop::Reset();
  return 0;
}
