// The Socket.IO client's packet text, payload helpers, polling payloads, handshake and options, without a server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/net/socketio/PeerJson.h"
#include "platform/net/socketio/Options.h"
#include "platform/net/socketio/Packet.h"
#include "platform/net/socketio/Transport.h"
#include "platform/system/Collections.h"
#include "platform/system/Exception.h"

namespace {

using namespace Quorvix::SocketIO;
using System::Any;

// Works entirely on text held in memory: strings go into the packet, payload and handshake
// parsers, the resulting fields are compared, and where the form allows it the value is encoded
// again and matched with its source. A packet carries state from call to call: attachments are
// added to it, reconstruction rewrites its payload, and decoding keeps its first result. The order
// of calls inside a test therefore matters, while the tests themselves share no objects. Malformed
// packet text has to throw, whereas a bad handshake is reported by a false return.
TEST(SocketIoPacket, ParsesAndEncodesTheWireText) {
  struct Case {
    const char* text;
    SocketIOEventTypes type;
    const char* nsp;
    int32_t id;
    // Id 0 is a real id, so a flag has to tell it from none: `20["a"]` and `2["a",1]` both give 0,
    // but only the first sets the flag.
    bool hasId;
    int32_t attachments;
    const char* payload;
  };
  // The fields follow one another without names. `62-/x,7[1]` reads as type 6, 2 attachments,
  // namespace /x, id 7 and payload [1]; a missing namespace becomes "/".
  const Case cases[] = {
      {"0", SocketIOEventTypes::Connect, "/", 0, false, 0, ""},
      {"0{\"sid\":\"x\"}", SocketIOEventTypes::Connect, "/", 0, false, 0, "{\"sid\":\"x\"}"},
      {"0/chat,", SocketIOEventTypes::Connect, "/chat", 0, false, 0, ""},
      {"2[\"a\",1]", SocketIOEventTypes::Event, "/", 0, false, 0, "[\"a\",1]"},
      {"20[\"a\"]", SocketIOEventTypes::Event, "/", 0, true, 0, "[\"a\"]"},
      {"2/chat,12[\"a\"]", SocketIOEventTypes::Event, "/chat", 12, true, 0, "[\"a\"]"},
      {"31[true]", SocketIOEventTypes::Ack, "/", 1, true, 0, "[true]"},
      {"51-[\"b\",{\"_placeholder\":true,\"num\":0}]", SocketIOEventTypes::BinaryEvent, "/", 0, false, 1,
       "[\"b\",{\"_placeholder\":true,\"num\":0}]"},
      {"62-/x,7[1]", SocketIOEventTypes::BinaryAck, "/x", 7, true, 2, "[1]"},
      {"4{\"message\":\"no\"}", SocketIOEventTypes::Error, "/", 0, false, 0, "{\"message\":\"no\"}"},
      {"0/chat?token=1,", SocketIOEventTypes::Connect, "/chat", 0, false, 0, ""},
  };
  for (const Case& c : cases) {
    auto p = Packet::ParseSocketIO(c.text);
    EXPECT_EQ(p->SocketIOEvent, c.type) << c.text;
    EXPECT_EQ(p->Namespace, c.nsp) << c.text;
    EXPECT_EQ(p->Id, c.id) << c.text;
    EXPECT_EQ(p->HasId, c.hasId) << c.text;
    EXPECT_EQ(p->AttachmentCount, c.attachments) << c.text;
    EXPECT_EQ(p->Payload, c.payload) << c.text;
    // Parsing drops the query after the namespace, so "0/chat?token=1," can't be rebuilt from its
    // packet and skips the round trip.
    if (std::string(c.text).find('?') == std::string::npos) {
      EXPECT_EQ(p->EncodeSocketIO(), c.text);
    }
  }
  // A binary type needs a number and a dash after it. The last text has both, but its count of
  // 1234567 attachments is refused.
  for (const char* bad : {"", "9", "x", "5[]", "5x-[]", "51234567-[]"}) {
    EXPECT_THROW(Packet::ParseSocketIO(bad), System::FormatException) << bad;
  }
}

// An empty `close` gives text that is never closed. The loops keep the helper itself from
// recursing, whatever the depth.
std::string Nested(const std::string& open, const std::string& inner, const std::string& close, size_t levels) {
  std::string out;
  for (size_t i = 0; i < levels; ++i) out += open;
  out += inner;
  for (size_t i = 0; i < levels; ++i) out += close;
  return out;
}

// Every walk of a peer's JSON stops at the nesting limit with an error instead of recursing to the stack's end.
TEST(SocketIoPacket, NestingPastTheLimitFailsEveryWalk) {
  DefaultJsonEncoder encoder;
  // Compared as a whole, with the number written out, so a change to the decoder's message has to
  // be made here too.
  const std::string limitMessage = "JSON nested deeper than 128 levels";
  struct Case {
    const char* name;
    std::string payload;
  };
  const Case deep[] = {
      {"objects", "[\"e\"," + Nested("{\"a\":", "1", "}", 10000) + "]"},
      {"arrays", "[\"e\"," + Nested("[", "", "]", 10000) + "]"},
      {"one past the limit", Nested("[", "", "]", kMaxJsonDepth + 1)},
      {"unclosed", Nested("[", "", "", 100000)},
  };
  for (const Case& c : deep) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(JsonNestingWithin(c.payload));
    try {
      encoder.Decode(c.payload);
      ADD_FAILURE() << "decoded";
    } catch (const System::FormatException& e) {
      EXPECT_EQ(e.Message(), limitMessage);
    }
    Packet packet(TransportEventTypes::Message, SocketIOEventTypes::BinaryEvent, "/", c.payload, 1);
    // With the one declared attachment present, the failures below come from the nesting and not
    // from missing data.
    packet.AddAttachment("x");
    EXPECT_THROW(packet.ReconstructAttachmentAsBase64(), System::FormatException);
    EXPECT_THROW(packet.ReconstructAttachmentAsIndex(), System::FormatException);
    // A failed reconstruction must leave the payload as it was, not half rewritten.
    EXPECT_EQ(packet.Payload, c.payload);
  }
  // At the limit everything still reads; brackets inside strings are text, not nesting.
  std::string atLimit = Nested("[", "{\"_placeholder\":true,\"num\":0}", "]", kMaxJsonDepth - 1);
  // The placeholder object is a level of its own: kMaxJsonDepth - 1 arrays around it make exactly
  // kMaxJsonDepth.
  EXPECT_TRUE(JsonNestingWithin(atLimit));
  ASSERT_TRUE(encoder.Decode(atLimit).has_value());
  Packet packet(TransportEventTypes::Message, SocketIOEventTypes::BinaryEvent, "/", atLimit, 1);
  packet.AddAttachment("x");
  EXPECT_TRUE(packet.ReconstructAttachmentAsBase64());
  // The escaped quote doesn't end the string, so the brace after it is still text and the array
  // holds a single value.
  std::string quoted = "[\"" + std::string(1000, '[') + "\\\"{\"]";
  EXPECT_TRUE(JsonNestingWithin(quoted));
  EXPECT_EQ(encoder.Decode(quoted)->size(), 1u);

  HandshakeData handshake;
  // Here excessive depth gives false instead of an exception, and even the sid that stands before
  // the deep value stays unset.
  EXPECT_FALSE(handshake.Parse("{\"sid\":\"x\",\"deep\":" + Nested("[", "", "]", 10000) + "}"));
  EXPECT_FALSE(handshake.Sid.has_value());
}

// Decoding keeps the map's rule for a repeated key (first place, last value) without searching every key per
// key, and placeholders cannot make a payload larger than its attachments.
TEST(SocketIoPacket, DecodingStaysInProportionToTheText) {
  DefaultJsonEncoder encoder;
  std::string object = "[{";
  const int keys = 200000;
  for (int i = 0; i < keys; ++i) object += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // Both keys repeat after all 200000 are in. k7 must stay at index 7 with the new text, and
  // k100000 at its own index with null: a null replaces the value and doesn't remove the key.
  object += "\"k7\":\"last\",\"k100000\":null}]";
  auto values = encoder.Decode(object);
  ASSERT_TRUE(values.has_value());
  auto* map = dynamic_cast<System::Collections::Generic::StringMap*>((*values)[0].ObjectPtr());
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->entries.size(), static_cast<size_t>(keys));
  EXPECT_EQ(map->entries[7].first, "k7");
  EXPECT_EQ(map->entries[7].second.AsString(), "last");
  EXPECT_TRUE(map->entries[100000].second.IsNull());
  EXPECT_EQ(map->entries[keys - 1].second.As<int32_t>(), keys - 1);
  // Few keys: the same rule.
  EXPECT_EQ(DefaultJsonEncoder().Encode(*encoder.Decode("[{\"a\":1,\"b\":2,\"a\":3}]")), "[{\"a\":3,\"b\":2}]");

  std::string many = "[\"e\"";
  for (int i = 0; i < 1000; ++i) many += ",{\"_placeholder\":true,\"num\":0}";
  many += "]";
  // Each 1 MiB attachment is 1398104 characters in Base64, so a thousand references to this one
  // would grow a small payload to about 1.4 GB.
  Packet flood(TransportEventTypes::Message, SocketIOEventTypes::BinaryEvent, "/", many, 1);
  flood.AddAttachment(std::string(1024 * 1024, 'z'));
  EXPECT_THROW(flood.ReconstructAttachmentAsBase64(), System::FormatException);
  EXPECT_EQ(flood.Payload, many);
  // An index takes less room than its placeholder, so the same payload passes in this form. It
  // also shows that the refused call left the packet usable.
  EXPECT_TRUE(flood.ReconstructAttachmentAsIndex());
}

TEST(SocketIoPacket, PayloadHelpers) {
  Packet p(TransportEventTypes::Message, SocketIOEventTypes::Event, "/", "[\"greet\",{\"a\":1}]", 0, 0);
  EXPECT_FALSE(p.IsDecoded);
  EXPECT_FALSE(p.DecodedArgs.has_value());
  // False even though the declared count is 0, so this can't be read as "nothing is missing".
  EXPECT_FALSE(p.HasAllAttachment());
  EXPECT_EQ(p.DecodeEventName(), "greet");
  EXPECT_EQ(p.EventName, "greet");
  // Neither form changes the payload: the second call still finds the name, and the decoding below
  // still sees both elements. The flag decides whether the array's brackets go too.
  EXPECT_EQ(p.RemoveEventName(false), "[{\"a\":1}]");
  EXPECT_EQ(p.RemoveEventName(true), "{\"a\":1}");
  EXPECT_EQ(Packet(TransportEventTypes::Message, SocketIOEventTypes::Event, "/", "['x']").DecodeEventName(), "x");
  EXPECT_EQ(Packet(TransportEventTypes::Message, SocketIOEventTypes::Event, "/", "").DecodeEventName(), "");
  EXPECT_EQ(Packet(TransportEventTypes::Message, SocketIOEventTypes::Event, "/", "{\"a\"}").DecodeEventName(), "");
  // With no arguments left the result is empty in both forms, not "[]".
  for (bool marks : {false, true}) {
    EXPECT_EQ(Packet(TransportEventTypes::Message, SocketIOEventTypes::Event, "/", "[\"only\"]").RemoveEventName(marks),
              "");
  }

  DefaultJsonEncoder encoder;
  auto args = p.Decode(&encoder);
  // The event name isn't an argument, so the payload's two elements decode to one.
  ASSERT_TRUE(args && args->size() == 1);
  auto* map = dynamic_cast<System::Collections::Generic::StringMap*>((*args)[0].ObjectPtr());
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Find("a")->As<int32_t>(), 1);
  EXPECT_TRUE(p.IsDecoded);
  // Decoded afresh, this text would hold just an event name and no argument; the size of 1 shows
  // that the first result is returned.
  p.Payload = "[\"changed\"]";
  EXPECT_EQ(p.Decode(&encoder)->size(), 1u);  // decoded once

  // Acknowledgements keep their first value; an empty payload decodes to nothing.
  Packet ack(TransportEventTypes::Message, SocketIOEventTypes::Ack, "/", "[1,\"b\"]", 0, 3);
  EXPECT_EQ(encoder.Encode(*ack.Decode(&encoder)), "[1,\"b\"]");
  Packet empty(TransportEventTypes::Message, SocketIOEventTypes::Event, "/", "");
  EXPECT_FALSE(empty.Decode(&encoder).has_value());
  // The flag records that decoding ran, even when it gave no arguments.
  EXPECT_TRUE(empty.IsDecoded);
  // p is already decoded, so the encoder is checked before the kept result is returned.
  EXPECT_THROW(p.Decode(nullptr), System::ArgumentNullException);
}

TEST(SocketIoPacket, AttachmentsReplaceTheirPlaceholders) {
  Packet p(TransportEventTypes::Message, SocketIOEventTypes::BinaryEvent, "/",
           "[\"f\",{\"_placeholder\":true,\"num\":0},[{\"_placeholder\":true,\"num\":1}]]", 2, 0);
  EXPECT_FALSE(p.HasAllAttachment());
  p.AddAttachment(std::string("\x01\x02", 2));
  EXPECT_FALSE(p.HasAllAttachment());
  // Placeholder 1 has no attachment yet. The call must not replace placeholder 0 on the way,
  // because the copy below takes this payload and needs both.
  EXPECT_THROW(p.ReconstructAttachmentAsBase64(), System::IndexOutOfRangeException);
  p.AddAttachment("hi");
  EXPECT_TRUE(p.HasAllAttachment());
  // Reconstruction consumes the placeholders, so each of the two forms needs a packet of its own.
  Packet copy(p.TransportEvent, p.SocketIOEvent, p.Namespace, p.Payload, 2, 0);
  copy.Attachments = p.Attachments;
  EXPECT_TRUE(copy.ReconstructAttachmentAsIndex());
  EXPECT_EQ(copy.Payload, "[\"f\",0,[1]]");
  // No placeholders remain after the first call, and the second reports false.
  EXPECT_FALSE(copy.ReconstructAttachmentAsIndex());
  EXPECT_TRUE(p.ReconstructAttachmentAsBase64());
  EXPECT_EQ(p.Payload, "[\"f\",\"AQI=\",[\"aGk=\"]]");
}

TEST(SocketIoPacket, EventNamesErrorsAndTheBlacklist) {
  EXPECT_EQ(EventNameOf(SocketIOEventTypes::Unknown), "unknown");
  EXPECT_EQ(EventNameOf(SocketIOEventTypes::Event), "event");
  EXPECT_EQ(EventNameOf(SocketIOEventTypes::BinaryAck), "binaryack");
  // Values outside the known range throw; they don't fall back to "unknown".
  EXPECT_THROW(EventNameOf(static_cast<SocketIOEventTypes>(7)), System::IndexOutOfRangeException);
  EXPECT_THROW(EventNameOf(static_cast<SocketIOEventTypes>(-2)), System::IndexOutOfRangeException);
  EXPECT_EQ(SocketErrorInfo(SocketIOErrors::Internal, "boom").ToString(), "Code: Internal Message: \"boom\"");
  for (const char* name : {"connect", "connect_error", "connect_timeout", "disconnect", "error", "reconnect",
                           "reconnect_attempt", "reconnect_failed", "reconnect_error", "reconnecting"}) {
    EXPECT_TRUE(IsBlacklisted(name)) << name;
  }
  EXPECT_FALSE(IsBlacklisted("message"));
}

TEST(SocketIoPacket, PollingPayloadsInBothProtocols) {
  // The binary data starts with a zero byte, so its length is given explicitly; otherwise the
  // string would be empty.
  std::vector<EnginePacket> packets = {{TransportEventTypes::Message, "2[\"é\"]", false},
                                       {TransportEventTypes::Ping, "", false},
                                       {TransportEventTypes::Message, std::string("\x00\xff", 2), true}};
  // Protocol 3 counts UTF-16 units: "42["é"]" is 7 of them in 8 bytes.
  EXPECT_EQ(PollingPayload::Encode(3, packets), "7:42[\"é\"]1:26:b4AP8=");
  // Protocol 4 puts 0x1e between packets instead of lengths, and its binary form lacks the type
  // digit: bAP8= here, b4AP8= in protocol 3. The literals are split because a hex escape would
  // swallow the "2" or "b" after it.
  EXPECT_EQ(PollingPayload::Encode(4, packets), "42[\"é\"]\x1e" "2\x1e" "bAP8=");
  for (int32_t protocol : {3, 4}) {
    auto decoded = PollingPayload::Decode(protocol, PollingPayload::Encode(protocol, packets));
    ASSERT_EQ(decoded.size(), 3u) << protocol;
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(decoded[i].type, packets[i].type);
      EXPECT_EQ(decoded[i].data, packets[i].data);
      EXPECT_EQ(decoded[i].binary, packets[i].binary);
    }
  }
  // A length that ends inside a character's surrogate pair, or past the payload.
  for (const char* bad : {"5:4", "x:4", ":4", "0:", "3:9ab", "12345678901:4", "1:\xF0\x9F\x98\x80", "2:4\xF0\x9F\x98\x80"}) {
    // The four-byte character is two UTF-16 units, so a length of 1 cuts it in half, as does 2
    // when a "4" comes first. "3:9ab" has a correct length but an unknown type.
    EXPECT_THROW(PollingPayload::Decode(3, bad), System::FormatException) << bad;
  }
  for (const char* bad : {"", "4\x1e", "b!!", "9"}) {
    // "4\x1e" fails for the empty packet after its separator.
    EXPECT_THROW(PollingPayload::Decode(4, bad), System::FormatException) << bad;
  }
}

TEST(SocketIoOptions, DefaultsClampingAndTheHandshake) {
  SocketOptions o;
  EXPECT_EQ(o.ConnectWith, TransportTypes::Polling);
  EXPECT_TRUE(o.Reconnection);
  EXPECT_EQ(o.ReconnectionAttempts, 2147483647);
  EXPECT_EQ(o.ReconnectionDelay, Millis(1000));
  EXPECT_EQ(o.ReconnectionDelayMax, Millis(5000));
  EXPECT_EQ(o.Timeout, Millis(20000));
  EXPECT_FLOAT_EQ(o.RandomizationFactor(), 0.5f);
  EXPECT_TRUE(o.AutoConnect);
  EXPECT_TRUE(o.QueryParamsOnlyForHandshake);
  // The host-side limits on what a server can make the client hold.
  EXPECT_EQ(o.MaxPayloadBytes, 4u * 1024 * 1024);
  EXPECT_EQ(o.MaxAttachments, 1000);
  EXPECT_EQ(o.MaxAttachmentBytes, 4u * 1024 * 1024);
  EXPECT_EQ(o.ProtocolVersion(), 3);
  o.ServerVersion = SupportedSocketIOVersions::v3;
  EXPECT_EQ(o.ProtocolVersion(), 4);
  o.SetRandomizationFactor(2);
  EXPECT_FLOAT_EQ(o.RandomizationFactor(), 1.0f);
  o.SetRandomizationFactor(-1);
  EXPECT_FLOAT_EQ(o.RandomizationFactor(), 0.0f);

  // Has to exist before the parsing below, whose message it is asked for.
  HalvaneEngine::LogCapture log;
  HandshakeData h;
  EXPECT_FALSE(h.Parse("not json"));
  EXPECT_FALSE(h.Sid.has_value());
  // Fields read before the missing pingTimeout stay set although the result is false, so callers
  // must go by the result and not by a present sid.
  EXPECT_FALSE(h.Parse(R"({"sid":"a","upgrades":["websocket"],"pingInterval":25000})"));
  EXPECT_EQ(h.Sid, "a");
  EXPECT_EQ(h.Upgrades, std::vector<std::string>{"websocket"});
  EXPECT_EQ(h.PingInterval, Millis(25000));
  EXPECT_TRUE(log.Contains("Can't get pingTimeout from Handshake data!"));
  // The same object is parsed into again; an empty upgrade list and the additional maxPayload key
  // are no errors.
  EXPECT_TRUE(h.Parse(R"({"sid":"b","upgrades":[],"pingInterval":1500,"pingTimeout":3000,"maxPayload":1})"));
  EXPECT_EQ(h.PingTimeout, Millis(3000));
  // Valid JSON is not enough: the top level must be an object.
  EXPECT_FALSE(h.Parse("[1]"));
}

}  // namespace
