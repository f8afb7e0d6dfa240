// VazizUDI::ClientInfo: the platform, device-name, operating-system and language tables, and the time-zone offset.
#include "app/vazizudi/ClientInfo.h"

#include <time.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <regex>
#include <string_view>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/SystemInfo.h"
#include "platform/system/AsciiText.h"
#include "platform/system/Utf16.h"

namespace VazizUDI {

namespace {

using HalvaneEngine::Application;
using HalvaneEngine::RuntimePlatform;
using HalvaneEngine::SystemInfo;
using HalvaneEngine::SystemLanguage;

// Counted in UTF-16 units, not in the bytes of the UTF-8 string.
constexpr size_t kModelLength = 72;

// Tested in this order; the first row whose platform is the current one decides. Rows of platforms the engine
// stand-in does not define (web, console, store-app, phone and TV players) cannot match and are left out, and
// with them the handheld rule of the store-app players.
struct PlatformRow {
  RuntimePlatform platform;
  const char* name;
};
// Several platforms share one name, so the editor reports the same as the player on its system. A
// platform without a row becomes "UNKNOWN" in ComputePlatform.
constexpr PlatformRow kPlatforms[] = {
    {RuntimePlatform::OSXEditor, "MAC_CLIENT"},     {RuntimePlatform::OSXPlayer, "MAC_CLIENT"},
    {RuntimePlatform::WindowsEditor, "PC_CLIENT"},  {RuntimePlatform::WindowsPlayer, "PC_CLIENT"},
    {RuntimePlatform::IPhonePlayer, "IOS"},         {RuntimePlatform::Android, "ANDROID"},
    {RuntimePlatform::LinuxEditor, "PC_CLIENT"},    {RuntimePlatform::LinuxPlayer, "PC_CLIENT"},
    {RuntimePlatform::WebGLPlayer, "WEB"},
};

struct NameRow {
  std::string_view model;
  const char* name;
};
// MarketingName compares the whole identifier, case included, so a row matches exactly one model
// and the order of rows does not matter. A model without a row is reported by its own identifier.
constexpr NameRow kMarketingNames[] = {
    {"Amazon KFASWI", "Fire HD 7 (4th Gen)"},
    {"Amazon KFAUWI", "Fire 7 (2017)"},
    {"Amazon KFDOWI", "Fire HD 8 (2017)"},
    {"Amazon KFJWI", "Kindle Fire HD 8.9 (2nd Gen)"},
    {"Amazon KFKAWI", "Fire HD 8 (2018)"},
    {"Amazon KFOT", "Kindle Fire (2nd Gen)"},
    {"Amazon KFSAWA", "Fire HDX 8.9 (4th Gen)"},
    {"Amazon KFSOWI", "Kindle Fire HD 7 (3rd Gen)"},
    {"Amazon KFSUWI", "Fire HD 10 (2017)"},
    {"Amazon KFTHWA", "Kindle Fire HDX 7 (3rd Gen)"},
    {"Amazon KFTT", "Kindle Fire HD 7 (2nd Gen)"},
    {"Amazon Kindle Fire", "Kindle Fire (1st Gen)"},
    {"iPad2,1", "iPad 2"},
    {"iPad2,2", "iPad 2"},
    {"iPad2,3", "iPad 2"},
    {"iPad2,4", "iPad 2"},
    {"iPad2,7", "iPad Mini 1G"},
    {"iPad3,2", "iPad 3G"},
    {"iPad3,3", "iPad 3G"},
    {"iPad3,5", "iPad 4G"},
    {"iPad3,6", "iPad 4G"},
    {"iPad4,1", "iPad Air"},
    {"iPad4,2", "iPad Air"},
    {"iPad4,3", "iPad Air"},
    {"iPad4,5", "iPad Mini 2G"},
    {"iPad4,7", "iPad Mini 3"},
    {"iPad4,8", "iPad Mini 3"},
    {"iPad4,9", "iPad Mini 3"},
    {"iPad5,1", "iPad Mini 4"},
    {"iPad5,3", "iPad Air 2"},
    {"iPad6,4", "iPad Pro 9.7"},
    {"iPad6,7", "iPad Pro 12.9"},
    {"iPad6,11", "iPad 5G"},
    {"iPad7,2", "iPad Pro 12.9 2G"},
    {"iPad7,3", "iPad Pro 10.5"},
    {"iPad7,4", "iPad Pro 10.5"},
    {"iPad7,6", "iPad 6G"},
    {"iPad7,11", "iPad 7G"},
    {"iPad7,12", "iPad 7G"},
    {"iPad8,1", "iPad Pro 11 3G"},
    {"iPad8,2", "iPad Pro 11 3G"},
    {"iPad8,3", "iPad Pro 11 3G"},
    {"iPad8,4", "iPad Pro 11 3G"},
    {"iPad8,5", "iPad Pro 12.9 3G"},
    {"iPad8,7", "iPad Pro 12.9 3G"},
    {"iPad8,8", "iPad Pro 12.9 3G"},
    {"iPad11,1", "iPad Mini 5"},
    {"iPad11,2", "iPad Mini 5"},
    {"iPhone1,1", "iPhone 1G"},
    {"iPhone1,2", "iPhone 3G"},
    {"iPhone3,2", "iPhone 4"},
    {"iPhone3,3", "iPhone 4"},
    {"iPhone4,1", "iPhone 4S"},
    {"iPhone5,2", "iPhone 5"},
    {"iPhone5,3", "iPhone 5C"},
    {"iPhone5,4", "iPhone 5C"},
    {"iPhone6,1", "iPhone 5S"},
    {"iPhone6,2", "iPhone 5S"},
    {"iPhone7,1", "iPhone 6 Plus"},
    {"iPhone8,2", "iPhone 6s Plus"},
    {"iPhone8,4", "iPhone SE"},
    {"iPhone9,1", "iPhone 7"},
    {"iPhone9,2", "iPhone 7 Plus"},
    {"iPhone9,4", "iPhone 7 Plus"},
    {"iPhone10,1", "iPhone 8"},
    {"iPhone10,4", "iPhone 8"},
    {"iPhone10,3", "iPhone X"},
    {"iPhone10,5", "iPhone 8 Plus"},
    {"iPhone11,2", "iPhone XS"},
    {"iPhone11,6", "iPhone XS Max"},
    {"iPhone12,1", "iPhone 11"},
    {"iPhone12,3", "iPhone 11 Pro"},
    {"iPod3,1", "iPod Touch 3G"},
};

// Tested in this order on the upper-cased description; the first fragment found decides. (The TV platform's
// own answer, "TVOS", needs a platform the engine stand-in does not define.)
struct SystemRow {
  // Must be written in upper case, because it is searched for in an upper-cased description.
  std::string_view fragment;
  const char* name;
};
// A description holding two fragments takes the name of the earlier row, so moving rows can change
// the answer. "iPhone OS 12" does not contain "IOS" and needs the IPHONE row.
constexpr SystemRow kSystems[] = {
    {"WINDOWS", "WINDOWS"}, {"OSX", "OSX"},     {"MAC", "OSX"},     {"IOS", "IOS"},
    {"IPHONE", "IOS"},      {"IPAD", "IOS"},    {"LINUX", "LINUX"}, {"ANDROID", "ANDROID"},
    {"BLACKBERRY", "BLACKBERRY"},
};

// Pairs an engine language with the code that Locale puts before its underscore.
struct LanguageRow {
  SystemLanguage language;
  const char* code;
};
// The simplified, traditional and unknown values are not here: they give "en" like every other one.
constexpr LanguageRow kLanguages[] = {
    {SystemLanguage::Afrikaans, "af"},  {SystemLanguage::Arabic, "ar"},     {SystemLanguage::Basque, "eu"},
    {SystemLanguage::Belarusian, "be"}, {SystemLanguage::Bulgarian, "bg"},  {SystemLanguage::Catalan, "ca"},
    {SystemLanguage::Chinese, "zh"},    {SystemLanguage::Czech, "cs"},      {SystemLanguage::Danish, "da"},
    {SystemLanguage::Dutch, "nl"},      {SystemLanguage::English, "en"},    {SystemLanguage::Estonian, "et"},
    {SystemLanguage::Faroese, "fo"},    {SystemLanguage::Finnish, "fi"},    {SystemLanguage::French, "fr"},
    {SystemLanguage::German, "de"},     {SystemLanguage::Greek, "el"},      {SystemLanguage::Hebrew, "he"},
    {SystemLanguage::Hungarian, "hu"},  {SystemLanguage::Icelandic, "is"},  {SystemLanguage::Indonesian, "id"},
    {SystemLanguage::Italian, "it"},    {SystemLanguage::Japanese, "ja"},   {SystemLanguage::Korean, "ko"},
    {SystemLanguage::Latvian, "lv"},    {SystemLanguage::Lithuanian, "lt"}, {SystemLanguage::Norwegian, "nn"},
    {SystemLanguage::Polish, "pl"},     {SystemLanguage::Portuguese, "pt"}, {SystemLanguage::Romanian, "ro"},
    {SystemLanguage::Russian, "ru"},    {SystemLanguage::SerboCroatian, "sr"}, {SystemLanguage::Slovak, "sk"},
    {SystemLanguage::Slovenian, "sl"},  {SystemLanguage::Spanish, "es"},    {SystemLanguage::Swedish, "sv"},
    {SystemLanguage::Thai, "th"},       {SystemLanguage::Turkish, "tr"},    {SystemLanguage::Ukrainian, "uk"},
    {SystemLanguage::Vietnamese, "vi"},
};

// Serves as the device model fact and as the fallback for the device name, so both are cut alike.
// A missing model stays missing and does not become empty text.
std::optional<std::string> CutModel() {
  std::optional<std::string> model = SystemInfo::deviceModel();
  if (!model) return std::nullopt;
  // A model of exactly 72 units is returned whole; one of 73 loses its last.
  if (System::Utf16Length(*model) <= kModelLength) return model;
  return System::Utf16Substring(*model, 0, kModelLength);
}

std::optional<std::string> ComputePlatform() {
  RuntimePlatform current = Application::platform();
  for (const PlatformRow& row : kPlatforms) {
    if (row.platform == current) return std::string(row.name);
  }
  return std::string("UNKNOWN");
}

std::optional<std::string> ComputeDeviceName() {
  if (std::optional<std::string> model = SystemInfo::deviceModel()) {
    // Looked up with the full model, before any cut, since the table needs an exact match.
    if (std::optional<std::string> name = ClientInfo::MarketingName(*model)) return name;
  }
  return CutModel();
}

std::optional<std::string> ComputeOperatingSystem() {
  // A missing description is searched as empty text, which holds no fragment, and so ends as
  // "UNKNOWN".
  std::string description = System::AsciiToUpper(SystemInfo::operatingSystem().value_or(std::string()));
  for (const SystemRow& row : kSystems) {
    if (description.find(row.fragment) == std::string::npos) continue;
    // Fire devices describe their system as Android, so the model tells them apart: "Android OS 9"
    // on "Amazon KFKAWI" gives "FIREOS". The model is read only once the ANDROID row has matched.
    if (row.fragment == "ANDROID" &&
        System::AsciiToUpper(SystemInfo::deviceModel().value_or(std::string())).find("AMAZON") != std::string::npos) {
      return std::string("FIREOS");
    }
    return std::string(row.name);
  }
  return std::string("UNKNOWN");
}

std::optional<std::string> ComputeOperatingSystemVersion() {
  std::optional<std::string> description = SystemInfo::operatingSystem();
  if (!description) return std::nullopt;
  try {
    // Built once, on the first call that gets here, and inside the try because the constructor can
    // throw. Within the brackets the bar is an ordinary character, so a run may hold digits, dots
    // and bars.
    static const std::regex pattern(R"([\d|\.]+)");
    std::smatch match;
    // The first run wins: "Windows 10 (10.0.19041)" gives "10", not the build number. No run at
    // all gives empty text, which Kept stores as an answer, unlike the nullopt used for a missing
    // description or a regex error.
    if (!std::regex_search(*description, match, pattern)) return std::string();
    return match.str(0);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<std::string> ComputeLanguageCode() {
  SystemLanguage language = Application::systemLanguage();
  for (const LanguageRow& row : kLanguages) {
    if (row.language == language) return std::string(row.code);
  }
  // Also the answer for any language without a row, so this fact is never missing.
  return std::string("en");
}

// Seconds east of UTC of the local zone now, from the zone's own record.
std::optional<long> ZoneOffset() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills the caller's own struct, not the buffer that localtime shares between calls.
  if (localtime_r(&now, &local) == nullptr) return std::nullopt;
  // Includes daylight saving when it is in force at this moment, so the same zone can give
  // different offsets over the year.
  return local.tm_gmtoff;
}

// The older way: the same instant read as local and as UTC calendar time, the difference taken.
std::optional<long> CalendarOffset() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  if (gmtime_r(&now, &utc) == nullptr) return std::nullopt;
  // gmtime_r sets this to 0, which would make mktime read the time as standard time; -1 lets it
  // work out daylight saving for that date.
  utc.tm_isdst = -1;
  // Reads UTC clock fields as if they were local, which shifts the instant by the offset. In a
  // zone two hours ahead, at 12:00 UTC, the result is the instant 10:00 UTC, and now minus that is
  // +7200.
  std::time_t asLocal = std::mktime(&utc);
  if (asLocal == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<long>(std::difftime(now, asLocal));
}

std::optional<std::string> ComputeTimezoneOffset() {
  std::optional<long> seconds = ZoneOffset();
  // The calendar way runs only when the zone's record could not be read; both give seconds east of
  // UTC, so the rest need not know which one answered.
  if (!seconds) seconds = CalendarOffset();
  if (!seconds) {
    HalvaneEngine::Debug::LogWarning("Failed to retrieve timezone offset");
    // This default is a value like any other, so Kept holds on to it and the warning is not
    // repeated until Reset.
    return std::string("+00");
  }
  // Whole hours toward zero: +05:30 is +05 and -03:30 is -03.
  long hours = *seconds / 3600;
  char text[32];
  // The sign comes from the whole hours, not the seconds: half an hour west is -1800, which
  // divides to 0 and prints "+00".
  if (hours >= 0) {
    std::snprintf(text, sizeof text, "+%02ld", hours);
  } else {
    // The minus is written by hand and the number negated, because the width of 2 would count a
    // sign: -3 would print as "-3" instead of "-03".
    std::snprintf(text, sizeof text, "-%02ld", -hours);
  }
  return std::string(text);
}

// Each value is an index into facts. kFactCount has to stay last, as it sizes the array; a new
// fact goes before it.
enum Fact { kPlatform, kDeviceName, kDeviceModel, kOperatingSystem, kOperatingSystemVersion, kLanguageCode,
            kTimezoneOffset, kFactCount };
// State shared by the whole process, empty until a fact is first asked for. Nothing here locks it,
// so calls that may fill or reset it must not overlap.
std::array<std::optional<std::string>, kFactCount> facts;

// Computes a fact on first use and answers from the array afterwards. Only a real value is
// remembered: after a nullopt the slot is still empty and the next call computes again, so a model
// that is missing early can still turn up later.
template <class Compute>
std::optional<std::string> Kept(Fact fact, Compute compute) {
  // Has to be a reference, or the computed value would go into a copy and be lost.
  std::optional<std::string>& kept = facts[fact];
  if (!kept) kept = compute();
  return kept;
}

}  // namespace

std::optional<std::string> ClientInfo::Platform() { return Kept(kPlatform, ComputePlatform); }
std::optional<std::string> ClientInfo::DeviceName() { return Kept(kDeviceName, ComputeDeviceName); }
// Gives the cut identifier, never the marketing name; DeviceName tries that first.
std::optional<std::string> ClientInfo::DeviceModel() { return Kept(kDeviceModel, CutModel); }
std::optional<std::string> ClientInfo::OperatingSystem() { return Kept(kOperatingSystem, ComputeOperatingSystem); }
std::optional<std::string> ClientInfo::OperatingSystemVersion() {
  return Kept(kOperatingSystemVersion, ComputeOperatingSystemVersion);
}
std::optional<std::string> ClientInfo::LanguageCode() { return Kept(kLanguageCode, ComputeLanguageCode); }
// Once kept, the offset does not follow a change of zone or daylight saving; call Reset to have it
// read again.
std::optional<std::string> ClientInfo::TimezoneOffset() { return Kept(kTimezoneOffset, ComputeTimezoneOffset); }
// Has no source and no slot in facts, so Locale always takes its "ZZ" branch.
std::optional<std::string> ClientInfo::CountryCode() { return std::nullopt; }

// Put together anew on each call from the kept language code, so it needs no slot of its own and
// follows Reset. German gives "de_ZZ".
std::optional<std::string> ClientInfo::Locale() {
  std::string language = LanguageCode().value_or(std::string());
  std::optional<std::string> country = CountryCode();
  return language + "_" + (country ? *country : std::string("ZZ"));
}

// A plain search through the table that neither reads nor fills facts, so it can be asked about
// any model, not just this device's.
std::optional<std::string> ClientInfo::MarketingName(const std::string& model) {
  for (const NameRow& row : kMarketingNames) {
    if (row.model == model) return std::string(row.name);
  }
  return std::nullopt;
}

// Empties every slot, so the next call for each fact asks the engine or the clock again. Strings
// handed out earlier are copies and stay as they were.
void ClientInfo::Reset() {
  for (auto& fact : facts) fact.reset();
}

}  // namespace VazizUDI
