// Item texts and time stamps of the host's log lines.
#include "host/util/Log.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/system/Utf16.h"

namespace Quick::LogDetail {

// Turns single log items into text and builds the time stamp that starts a line. The Log templates
// call StampNow and then an AppendItem overload for each item, which adds to the same string.
// LogCurrentException uses that path for an exception being handled and keeps any failure of its
// own inside.
void AppendItem(std::string& out, char16_t value) { out += System::ToUtf8(value); }

void AppendItem(std::string& out, double value) {
  // The base library's shortest round-trip form: "3" for 3.0, "NaN", "Infinity", "1E+20".
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value > 0 ? "Infinity" : "-Infinity";
    return;
  }
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // Exponents are rewritten with a capital E, a sign and at least two digits: "1e+20" splits into
  // "1" and "+20" and ends as "1E+20".
  size_t e = text.find('e');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    char sign = '+';
    if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+')) {
      sign = exponent[0];
      exponent.erase(0, 1);
    }
    while (exponent.size() < 2) exponent.insert(0, "0");
    text = mantissa + "E" + sign + exponent;
  }
  out += text;
}

void AppendItem(std::string& out, const System::Object* object) {
  if (!object) {
    out += "<NULL>";
    return;
  }
  out += object->ToString();
}

void AppendItem(std::string& out, const System::Any& value) {
  if (value.IsNull()) {
    out += "<NULL>";
    return;
  }
  out += value.ToString();
}

void AppendItem(std::string& out, const System::Exception& error) { out += error.ToString(); }

std::string Stamp(const std::tm& local, int32_t milliseconds) {
  char buffer[40];
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 print as 2025-01.
  int n = std::snprintf(buffer, sizeof buffer, "[%04d-%02d-%02d %02d:%02d:%02d.%03d]: ", local.tm_year + 1900,
                        local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                        static_cast<int>(milliseconds));
  return std::string(buffer, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string StampNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // The remainder keeps the sign of a time before 1970, so -250 becomes 750.
  if (ms < 0) ms += 1000;
  std::tm local{};
  // Fills the caller's own struct, so threads logging at once don't share a buffer.
  localtime_r(&seconds, &local);
  return Stamp(local, static_cast<int32_t>(ms));
}

}  // namespace Quick::LogDetail

namespace Quick {

void LogCurrentException(const char* item) noexcept {
  try {
    try {
      // Rethrows the current exception to learn its type. With none being handled this would end
      // the program, so call it only from a catch block.
      throw;
    } catch (const System::Exception& e) {
      Log::Error(item, e);
    } catch (const std::exception& e) {
      Log::Error(item, std::string("Exception: ") + e.what());
    } catch (...) {
      Log::Error(item, "Exception: unknown error");
    }
  } catch (...) {
  }
}

}  // namespace Quick
