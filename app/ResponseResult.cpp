// ResponseResult: the lazily decoded body text and the record's text form.
#include "app/ResponseResult.h"

#include <string_view>

#include "platform/system/Utf16.h"

namespace Quick {

const std::string& ResponseResult::dataAsText() const {
  static const std::string kEmpty;
  if (_dataAsText && !_dataAsText->empty()) return *_dataAsText;
  if (!data) return kEmpty;
  // Through UTF-16 and back, so that invalid sequences become U+FFFD as a UTF-8 decoder gives them.
  std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
  _dataAsText = System::ToUtf8(System::ToUtf16(bytes));
  return *_dataAsText;
}

std::string ResponseResult::ToString() const {
  if (ok) return dataAsText();
  return "Error: " + std::to_string(statusCode) + "|" + errorMessage.value_or(std::string());
}

}  // namespace Quick
