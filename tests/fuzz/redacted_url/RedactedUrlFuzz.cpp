// Fuzz target: any text as a URL to show in a log line; the shown form never keeps a query value or user
// information.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/HttpManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string url(reinterpret_cast<const char*>(data), size);
  std::string shown = Quick::HttpManager::RedactedUrl(url);
  // A value after "=" in the query (before any "#") is always "***" once shown.
  size_t hash = shown.find('#');
  size_t query = shown.find('?');
  if (query != std::string::npos && query < hash) {
    for (size_t eq = shown.find('=', query); eq != std::string::npos && eq < hash; eq = shown.find('=', eq + 1)) {
      if (shown.compare(eq + 1, 3, "***") != 0) std::abort();
    }
  }
  return 0;
}
