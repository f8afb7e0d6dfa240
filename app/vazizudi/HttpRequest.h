// VazizUDI::HttpRequest and Network: the analytics client's request record and its send over the engine's web request.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Coroutine.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace VazizUDI {

enum class HTTPMethodType : int32_t { GET = 0, POST = 1 };
DRUNE_ENUM("VazizUDI", HTTPMethodType);

class HttpRequest final : public System::Object {
  DRUNE_CLASS("VazizUDI", HttpRequest, System::Object);

public:
  using Headers = std::vector<std::pair<std::string, std::string>>;

  // The time-out is the client's HttpRequestCollectTimeoutSeconds (the client is made when it does not exist).
  explicit HttpRequest(std::string url);

  std::string URL;
  HTTPMethodType HTTPMethod = HTTPMethodType::GET;
  std::string HTTPBody;
  int32_t TimeoutSeconds = 0;

  // Sets or replaces one header; headers go out in the order they were first set.
  void setHeader(std::string name, std::string value);
  const Headers& getHeaders() const { return _headers; }

private:
  Headers _headers;
};

// (response code, 0 when no response arrived; the response text, none without a response; the error text).
using RequestCompleted =
    std::function<void(int32_t code, const std::optional<std::string>& text, const std::optional<std::string>& error)>;

class Network {
public:
  Network() = delete;

  // A routine to run on a component: sends the request and waits for it, then calls the handler (when given).
  // POST sends every header and the body's UTF-8 bytes as a raw upload without chunked transfer; GET sends
  // neither. A URL the web request refuses completes with code 0 and its error.
  static HalvaneEngine::Routine SendRequest(System::Ref<HttpRequest> request, RequestCompleted completed);
};

}  // namespace VazizUDI
