// ResponseResult: the one record every HTTP request of HttpManager ends in, success or failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quick {

class ResponseResult : public System::Object {
  DRUNE_CLASS("Quick", ResponseResult, System::Object);

public:
  // The status of a request that got no response at all.
  static constexpr int32_t NETWORK_ERROR = -1;

  ResponseResult() = default;

  // A response arrived with status 200 to 299 or 304.
  bool ok = false;
  // The body; set only when ok.
  std::optional<std::vector<uint8_t>> data;
  // The response's status, or NETWORK_ERROR.
  int32_t statusCode = 0;
  // On failure: the status message, the transport's error text or the request's final state.
  std::optional<std::string> errorMessage;

  // The body as UTF-8 text, decoded on first read and kept; a text written here is answered from then on
  // (unless it is empty, which lets the body speak again).
  const std::string& dataAsText() const;
  void set_dataAsText(std::optional<std::string> text) { _dataAsText = std::move(text); }

  // The body text when ok, else "Error: <status>|<message>".
  std::string ToString() const override;

private:
  mutable std::optional<std::string> _dataAsText;
};

}  // namespace Quick
