// ResponseResult: the lazily decoded body text and the record's text form.
#include "app/ResponseResult.h"

#include <string_view>

#include "platform/system/Utf16.h"

namespace Quick {

const std::string& ResponseResult::dataAsText() const {
  static const std::string kEmpty;
  if (_dataAsText && !_dataAsText->empty()) return *_dataAsText;
  if (!data) return kEmpty;
  std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
  _dataAsText = System::ToWellFormedUtf8(bytes);
  return *_dataAsText;
}

std::string ResponseResult::ToString() const {
  if (ok) return dataAsText();
  return "Error: " + std::to_string(statusCode) + "|" + errorMessage.value_or(std::string());
}

}  // namespace Quick
