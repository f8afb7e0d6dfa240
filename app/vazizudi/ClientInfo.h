// VazizUDI::ClientInfo: the device facts every analytics event carries, each worked out once from the engine.
#pragma once

#include <optional>
#include <string>

namespace VazizUDI {

// Each fact is computed on its first read from the engine's Application and SystemInfo values and kept for the
// run; a fact that comes out null is computed again on the next read. Main thread.
class ClientInfo {
public:
  ClientInfo() = delete;

  // "ANDROID", "IOS", "PC_CLIENT", ... from the runtime platform; "UNKNOWN" for one the table does not name.
  static std::optional<std::string> Platform();
  // A marketing name for a known model identifier, else the device model cut to 72 characters.
  static std::optional<std::string> DeviceName();
  // The device model cut to 72 characters.
  static std::optional<std::string> DeviceModel();
  // "ANDROID", "FIREOS", "IOS", "WINDOWS", "OSX", "LINUX", "BLACKBERRY", "TVOS" or "UNKNOWN".
  static std::optional<std::string> OperatingSystem();
  // The first run of digits, dots and bars in the operating-system description; empty when there is none.
  static std::optional<std::string> OperatingSystemVersion();
  // Two letters from the system language; "en" for every language the table does not name.
  static std::optional<std::string> LanguageCode();
  // The sign and two-digit whole hours of the local offset from UTC now: "+08", "-05", "+05" for +05:30.
  static std::optional<std::string> TimezoneOffset();
  // Always null: the device reports no country.
  static std::optional<std::string> CountryCode();
  // "<language>_<country>", or "<language>_ZZ" without a country.
  static std::optional<std::string> Locale();

  // The marketing name of a model identifier, or nullopt (exact, case-sensitive match).
  static std::optional<std::string> MarketingName(const std::string& model);

  // Forgets every kept fact, so the next reads ask the engine again (tests that change the device).
  static void Reset();
};

}  // namespace VazizUDI
