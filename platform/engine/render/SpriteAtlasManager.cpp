// The atlas-request event and the atlases it brought in.
#include "platform/engine/render/SpriteAtlasManager.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/engine/CallbackGuard.h"
#include "platform/engine/PlayerLoop.h"

namespace HalvaneEngine::Sprakel {

namespace {

// Holds the list of atlas-request handlers and the atlases they delivered by tag, in one state
// made on first use. RequestAtlas gives each handler a delivery callback that records a non-null
// atlas under the tag before passing it on, and Registered reads that record.
struct State {
  int32_t nextId = 1;
  std::vector<std::pair<int32_t, SpriteAtlasManager::RequestHandler>> handlers;
  std::map<std::string, System::Ref<SpriteAtlas>> registered;
};

State& S() {
  static State state;
  // The player loop's reset clears the state from its first use on.
  static const bool resetWithTheLoop = [] {
    PlayerLoop::AddResetStep(&SpriteAtlasManager::Reset);
    return true;
  }();
  (void)resetWithTheLoop;
  return state;
}

}  // namespace

int32_t SpriteAtlasManager::AddAtlasRequested(RequestHandler handler) {
  int32_t id = S().nextId++;
  S().handlers.emplace_back(id, std::move(handler));
  return id;
}

void SpriteAtlasManager::RemoveAtlasRequested(int32_t id) {
  auto& h = S().handlers;
  for (auto it = h.begin(); it != h.end(); ++it) {
    if (it->first == id) {
      h.erase(it);
      return;
    }
  }
}

int32_t SpriteAtlasManager::atlasRequestedCount() { return static_cast<int32_t>(S().handlers.size()); }

void SpriteAtlasManager::RequestAtlas(const std::string& tag, AtlasCallback callback) {
  // A copy, so a handler may add or remove handlers while the loop runs; such changes count from
  // the next request.
  auto handlers = S().handlers;
  // Captures by value, so a handler may keep it and deliver after RequestAtlas has returned.
  AtlasCallback deliver = [tag, callback](SpriteAtlas* atlas) {
    if (atlas != nullptr) S().registered[tag] = System::Ref<SpriteAtlas>(atlas);
    if (callback) callback(atlas);
  };
  for (auto& entry : handlers) CallbackGuard::Run([&] { entry.second(tag, deliver); });
}

SpriteAtlas* SpriteAtlasManager::Registered(const std::string& tag) {
  auto it = S().registered.find(tag);
  return it == S().registered.end() ? nullptr : it->second.get();
}

// nextId runs on, so an id from before the reset cannot remove a later handler.
void SpriteAtlasManager::Reset() {
  S().handlers.clear();
  S().registered.clear();
}

}  // namespace HalvaneEngine::Sprakel
