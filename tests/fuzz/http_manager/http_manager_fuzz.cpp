// Fuzz target: the HTTP manager's handling of a finished response, from a loopback peer that answers with the
// input (tests/peers/RawResponder.h): the status, the body as data and as text, the failure line, and a download
// that takes its file's place only when it succeeded. Each request must reach its handler exactly once.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/HttpManager.h"
#include "app/ResponseResult.h"
#include "host/util/Log.h"
#include "platform/net/HttpClient.h"
#include "tests/peers/RawResponder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DruneTest::RawResponder* peer = DruneTest::ProxyPeer();
  static Platform::Net::HttpClient* client = new Platform::Net::HttpClient();
  // Both live to the end of the process: the manager's destructor aborts its requests on the client.
  static System::Ref<Quick::HttpManager>* held = [] {
    Quick::Log::SetLevel(Quick::Log::Level::OFF);
    return new System::Ref<Quick::HttpManager>(System::MakeRef<Quick::HttpManager>(*client));
  }();
  Quick::HttpManager* manager = held->get();
  static const std::filesystem::path folder = [] {
    auto dir = std::filesystem::temp_directory_path() / ("fuzz_http_manager-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
  }();
  if (size == 0) return 0;
  // The first byte picks the request; the rest is the response.
  const uint8_t mode = data[0];
  peer->SetResponse(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const std::string url = peer->Url("/api/login?token=secret");

  int completions = 0;
  auto handler = [&](const System::Ref<Quick::ResponseResult>& result) {
    ++completions;
    if (!result) std::abort();
    // A success has the body, a failure its message; what a script reads of either.
    if (result->ok && !result->data) std::abort();
    if (!result->ok && !result->errorMessage) std::abort();
    (void)result->dataAsText();
    (void)result->ToString();
  };
  const std::filesystem::path file = folder / "save.bin";
  switch (mode % 4) {
    case 0: manager->GET(url, handler, 2); break;
    case 1: manager->POST(url, Quick::FormFields{{"user", "mira"}, {"pass", std::nullopt}}, handler, 2); break;
    case 2:
      manager->POST(url, std::string("{\"a\":1}"), handler, 2,
                    Quick::RequestHeaders{{"Content-Type", "application/json"}});
      break;
    default:
      manager->Download(
          url, file.string(),
          [](int64_t received, int64_t) {
            if (received < 0) std::abort();
          },
          [&] { ++completions; }, [&](int32_t, const std::string&) { ++completions; }, 2);
      break;
  }
  // No deadline of our own: the request's time-outs end it, and one that hangs past them is the fuzzer's
  // time-out, so a slow machine never makes a failure.
  while (client->HasPending()) client->Poll(0.05);
  if (completions != 1 || manager->PendingCount() != 0) std::abort();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder, ignored);
  return 0;
}
