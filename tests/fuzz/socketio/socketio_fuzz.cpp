// Fuzzes what a Socket.IO server sends: polling payloads of both protocols, Engine.IO and Socket.IO packets,
// the handshake, and the payload helpers and decoding on what parsed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/net/socketio/Options.h"
#include "platform/net/socketio/Packet.h"
#include "platform/net/socketio/Transport.h"
#include "platform/engine/Debug.h"
#include "platform/system/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Quorvix::SocketIO;
  static bool quiet = (HalvaneEngine::Debug::SetStandardErrorEnabled(false), true);
  (void)quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (int32_t protocol : {3, 4}) {
    try {
      for (EnginePacket& p : PollingPayload::Decode(protocol, text)) {
        if (p.binary || p.type != TransportEventTypes::Message) continue;
        auto packet = Packet::ParseSocketIO(p.data);
        DefaultJsonEncoder encoder;
        packet->DecodeEventName();
        packet->RemoveEventName(true);
        packet->Decode(&encoder);
        packet->AddAttachment("x");
        try {
          packet->ReconstructAttachmentAsBase64();
        } catch (const System::Exception&) {
        }
        packet->EncodeSocketIO();
      }
    } catch (const System::Exception&) {
    }
  }
  HandshakeData handshake;
  handshake.Parse(text);
  return 0;
}
