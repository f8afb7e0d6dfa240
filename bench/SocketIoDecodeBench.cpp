// The Socket.IO client's decoders against body size: 100 KB and 1 MB of tiny polling packets, and event JSON of
// many keys, in both protocols. Linear decoding shows as a time ratio near 10 between the two sizes.
//
// Measured here (release, CPU time, medians of three, a machine shared with other builds at load 40):
//   PollingDecode protocol 3: 100 KB 1.9 ms, 1 MB 7.4 ms (ratio 3.8; the length-prefixed decoder measured every
//                             packet against the whole rest before: 1 MB took about two minutes)
//   PollingDecode protocol 4: 100 KB 1.7 ms, 1 MB 4.0 ms (ratio 2.4)
//   EventDecode (one object of many keys): 100 KB 3.3 ms, 1 MB 48 ms (ratio 15: the key index outgrows the caches;
//                             past 1 MB the time doubles with the size)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "platform/net/socketio/Packet.h"
#include "platform/net/socketio/Transport.h"

namespace {

using namespace Quorvix::SocketIO;

// Tiny event packets up to `bytes`, framed as the protocol's polling payload.
std::string TinyPackets(int32_t protocol, size_t bytes) {
  std::string body;
  while (body.size() < bytes) body += protocol >= 4 ? "42[\"t\"]\x1e" : "7:42[\"t\"]";
  if (protocol >= 4) body.pop_back();
  return body;
}

void PollingDecode(benchmark::State& state) {
  int32_t protocol = static_cast<int32_t>(state.range(0));
  std::string body = TinyPackets(protocol, static_cast<size_t>(state.range(1)));
  size_t packets = 0;
  for (auto _ : state) {
    auto decoded = PollingPayload::Decode(protocol, body);
    packets = decoded.size();
    benchmark::DoNotOptimize(decoded.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  state.counters["packets"] = static_cast<double>(packets);
}
BENCHMARK(PollingDecode)->ArgsProduct({{3, 4}, {100 * 1000, 1000 * 1000}})->Unit(benchmark::kMillisecond);

// One event whose argument is an object of many keys, decoded to host values.
void EventDecode(benchmark::State& state) {
  size_t bytes = static_cast<size_t>(state.range(0));
  std::string json = "[\"e\",{";
  for (int i = 0; json.size() < bytes; ++i) json += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  json += "\"end\":0}]";
  DefaultJsonEncoder encoder;
  for (auto _ : state) {
    auto values = encoder.Decode(json);
    benchmark::DoNotOptimize(values);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * json.size()));
}
BENCHMARK(EventDecode)->Arg(100 * 1000)->Arg(1000 * 1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
