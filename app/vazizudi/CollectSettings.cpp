// VazizUDI::PalvoDcs::ReadCollectSettings: the packaged settings resource's endpoint and token (kept apart from
// the client so the reader can be fuzzed on its own).
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "app/vazizudi/PalvoDcs.h"
#include "platform/system/Exception.h"
#include "platform/system/JsonDepth.h"
#include "platform/system/JsonFields.h"

namespace VazizUDI {

namespace {

// The text form of a settings value: a string as it is, anything else as JSON; null counts as missing.
std::string SettingText(const nlohmann::ordered_json& settings, const char* key) {
  const nlohmann::ordered_json* found = System::JsonField(settings, key);
  if (found == nullptr) throw System::KeyNotFoundException(std::string("The key '") + key + "' is missing.");
  return found->is_string() ? found->get<std::string>() : found->dump();
}

}  // namespace

PalvoDcs::CollectSettings PalvoDcs::ReadCollectSettings(std::string_view text) {
  try {
    System::CheckJsonDepth(text, "The settings");
    nlohmann::ordered_json settings = nlohmann::ordered_json::parse(text.begin(), text.end());
    if (!settings.is_object()) throw System::FormatException("The settings are not a JSON object.");
    CollectSettings collect;
    collect.eventCollectUrl = SettingText(settings, "eventCollectUrl");
    collect.authToken = SettingText(settings, "authToken");
    return collect;
  } catch (const System::Exception& e) {
    throw System::Exception("Read VazizUDISettings got error: " + e.Message());
  } catch (const std::exception& e) {
    throw System::Exception(std::string("Read VazizUDISettings got error: ") + e.what());
  }
}

}  // namespace VazizUDI
