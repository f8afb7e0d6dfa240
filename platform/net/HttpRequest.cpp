// Request builders and the state names of the platform's HTTP client.
#include "platform/net/HttpRequest.h"

#include <algorithm>
#include <cctype>

#include "platform/system/AsciiText.h"

namespace Platform::Net {

// Builds a request's headers, form body and file URL, and names its states. The header and form
// setters change the request in place and return it, so calls chain; SetForm takes its body from
// FormUrlEncode, which, like FileUrl, leaves the escaping to PercentEncode.
std::string_view ToString(RequestState state) {
  switch (state) {
    case RequestState::Initial: return "Initial";
    case RequestState::Queued: return "Queued";
    case RequestState::Processing: return "Processing";
    case RequestState::Finished: return "Finished";
    case RequestState::Error: return "Error";
    case RequestState::Aborted: return "Aborted";
    case RequestState::ConnectionTimedOut: return "ConnectionTimedOut";
    case RequestState::TimedOut: return "TimedOut";
  }
  return "Unknown";
}

// Appends without looking for the same name, so setting a header twice leaves two entries.
HttpRequest& HttpRequest::SetHeader(std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

HttpRequest& HttpRequest::RemoveDefaultHeader(std::string name) {
  headers.emplace_back(std::move(name), std::nullopt);
  return *this;
}

HttpRequest& HttpRequest::SetForm(const std::vector<std::pair<std::string, std::string>>& fields) {
  method = "POST";
  body = FormUrlEncode(fields);
  // Also drops entries without a value and other spellings such as "content-type", so exactly one
  // Content-Type is left.
  std::erase_if(headers, [](const auto& header) { return System::AsciiEqualsIgnoreCase(header.first, "Content-Type"); });
  headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  return *this;
}

std::string HttpRequest::PercentEncode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative and index outside the digit
    // table; as unsigned, 0xC3 gives "%C3".
    auto b = static_cast<unsigned char>(c);
    bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += System::kHexDigitsUpper[b >> 4];
      out += System::kHexDigitsUpper[b & 0x0F];
    }
  }
  return out;
}

std::string HttpRequest::FileUrl(std::string_view absolutePath) {
  std::string out = "file://";
  size_t start = 0;
  while (start <= absolutePath.size()) {
    size_t slash = absolutePath.find('/', start);
    size_t end = slash == std::string_view::npos ? absolutePath.size() : slash;
    out += PercentEncode(absolutePath.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    out += '/';
    start = slash + 1;
  }
  return out;
}

std::string HttpRequest::FormUrlEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string out;
  for (const auto& [key, value] : fields) {
    // The '=' written for even an empty first field makes this test hold from the second field on.
    if (!out.empty()) out += '&';
    out += PercentEncode(key);
    out += '=';
    out += PercentEncode(value);
  }
  return out;
}

}  // namespace Platform::Net
