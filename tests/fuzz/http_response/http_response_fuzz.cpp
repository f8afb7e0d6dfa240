// Fuzz target: raw bytes as the HTTP response of a loopback peer. A server thread in this process answers every
// connection with the input and closes it (tests/peers/RawResponder.h); the client fetches into memory, in
// fragments or to a file, following redirects, and each request must end exactly once within its time limit.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "tests/peers/RawResponder.h"

using Platform::Net::HttpClient;
using Platform::Net::HttpRequest;
using Platform::Net::HttpResult;
using Platform::Net::RequestState;

namespace {

constexpr int64_t kRequestLimitMs = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DruneTest::RawResponder* peer = DruneTest::ProxyPeer();
  static HttpClient* client = new HttpClient();
  static const std::filesystem::path folder = [] {
    auto dir = std::filesystem::temp_directory_path() / ("fuzz_http_response-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
  }();
  if (size == 0) return 0;
  // The first byte picks how the body is taken; the rest is the response.
  const uint8_t mode = data[0];
  const std::string_view response(reinterpret_cast<const char*>(data + 1), size - 1);

  peer->SetResponse(std::string(response));

  HttpRequest request;
  request.url = peer->Url("/fuzz");
  request.method = (mode & 1) ? "POST" : (mode & 2) ? "HEAD" : "GET";
  if (mode & 1) request.body = "x=1";
  request.timeoutMs = kRequestLimitMs;
  request.followRedirects = (mode & 4) != 0;
  request.maxRedirects = 3;
  request.curlDefaultHeaders = (mode & 8) == 0;
  if (mode & 16) {
    request.onFragment = [](const Platform::Net::ResponseHead&, std::string_view) {};
    request.fragmentSize = (mode & 32) ? 7 : 0;
  } else if (mode & 32) {
    request.downloadPath = (folder / "body").string();
  }
  request.onDownloadProgress = [](int64_t received, int64_t) {
    if (received < 0) std::abort();
  };
  int completions = 0;
  HttpResult result;
  request.onComplete = [&](const HttpResult& r) {
    ++completions;
    result = r;
  };
  client->Send(std::move(request));
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestLimitMs + 3000);
  while (client->HasPending() && std::chrono::steady_clock::now() < giveUp) client->Poll(0.05);
  // Each request ends once, in a final state, within its time limit.
  if (completions != 1) std::abort();
  if (result.state < RequestState::Finished) std::abort();
  if (result.state == RequestState::Finished && !result.HasResponse()) std::abort();
  if (result.body.size() > client->MaxBodyBytes()) std::abort();
  // A failure names itself, whatever head came before it.
  if (result.state != RequestState::Finished && result.state != RequestState::Aborted && result.curlError.empty()) {
    std::abort();
  }
  std::error_code ignored;
  // A download never decodes to more than the inflate ratio allows of what arrived (plus one receive buffer).
  if (!result.file.empty() &&
      std::filesystem::file_size(result.file, ignored) > client->MaxInflateRatio() * (response.size() + 16384)) {
    std::abort();
  }
  std::filesystem::remove(folder / "body", ignored);
  return 0;
}
