// Connection options and the handshake record's parser.
#include "platform/net/socketio/Options.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/net/socketio/PeerJson.h"

namespace Quorvix::SocketIO {

// Limits the randomization factor and reads the server's handshake record from JSON text. Parse
// takes sid, upgrades, pingInterval and pingTimeout in that order and stops at the first bad one,
// so a failure leaves the fields before it new and the ones after it as they were. NaN is tested
// on its own because it fails both range comparisons and would otherwise be stored.
void SocketOptions::SetRandomizationFactor(float value) {
  if (std::isnan(value) || value < 0.0f) {
    _randomizationFactor = 0.0f;
  } else if (value > 1.0f) {
    _randomizationFactor = 1.0f;
  } else {
    _randomizationFactor = value;
  }
}

namespace {

void Missing(const char* key) {
  HalvaneEngine::Debug::LogError(std::string("Can't get ") + key + " from Handshake data!");
}

}  // namespace

bool HandshakeData::Parse(std::string_view text) {
  if (!JsonNestingWithin(text)) {
    HalvaneEngine::Debug::LogError(std::string("Handshake data is not read: ") + TooDeepMessage() + ".");
    return false;
  }
  nlohmann::json json = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
  if (json.is_discarded()) return false;
  if (!json.is_object()) {
    HalvaneEngine::Debug::LogError("Handshake data is not a JSON object.");
    return false;
  }
  auto sid = json.find("sid");
  if (sid == json.end() || !sid->is_string()) return Missing("sid"), false;
  Sid = sid->get<std::string>();

  auto upgrades = json.find("upgrades");
  if (upgrades == json.end() || !upgrades->is_array()) return Missing("upgrades"), false;
  // Collected apart from the field, so an entry that is not a string leaves Upgrades untouched.
  std::vector<std::string> list;
  for (const auto& item : *upgrades) {
    if (!item.is_string()) return Missing("upgrades"), false;
    list.push_back(item.get<std::string>());
  }
  Upgrades = std::move(list);

  for (auto [key, field] : {std::pair{"pingInterval", &PingInterval}, std::pair{"pingTimeout", &PingTimeout}}) {
    auto it = json.find(key);
    if (it == json.end() || !it->is_number()) return Missing(key), false;
    double ms = it->get<double>();
    // Checked before the cast, which is undefined for a double outside int64. Fractions are cut:
    // 25000.9 becomes 25000 ms.
    if (!std::isfinite(ms) || ms < 0 || ms > 1e12) return Missing(key), false;
    *field = Millis(static_cast<int64_t>(ms));
  }
  return true;
}

}  // namespace Quorvix::SocketIO
