// AudioFactory: the audio clip cache, with a keep flag instead of a use count.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/anim/AudioClip.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "resources/AssetManager.h"

namespace Quick {

class AudioFactoryUnit final : public System::Object {
  DRUNE_CLASS("Quick", AudioFactoryUnit, System::Object);

public:
  using Callback = std::function<void(const System::Ref<HalvaneEngine::AudioClip>& clip)>;
  explicit AudioFactoryUnit(std::string key) : name(std::move(key)) {}

  // One request that asks to keep the clip keeps it.
  System::Ref<HalvaneEngine::AudioClip> GetClip(Callback callback, bool willDisposeRequest);
  void GetAsset(const System::Ref<HalvaneEngine::AudioClip>& clip);
  void Dispose();

  std::string name;
  System::Ref<HalvaneEngine::AudioClip> data;
  AssetLoadStatus type = AssetLoadStatus::NoLoad;
  bool willDispose = true;
  std::vector<Callback> callBackList;
};

class AudioFactory final : public System::Object {
  DRUNE_CLASS("Quick", AudioFactory, System::Object);

public:
  using Callback = AudioFactoryUnit::Callback;
  static AudioFactory& Instance();

  System::Ref<HalvaneEngine::AudioClip> GetClip(const std::string& name, Callback callback) {
    return GetClip(name, std::move(callback), true);
  }
  System::Ref<HalvaneEngine::AudioClip> GetClip(const std::string& name, Callback callback, bool willDispose);
  // Unloads the clip cached under the clip's name; a null clip or an uncached name does nothing.
  void RemoveClip(HalvaneEngine::AudioClip* clip);
  // Unloads and drops every entry with force set or its keep flag clear.
  void Dispose(bool force);

  bool Contains(const std::string& name) const { return _cache.contains(name); }
  size_t size() const { return _cache.size(); }
  void Reset() { _cache.clear(); }

private:
  AudioFactory() = default;
  std::map<std::string, System::Ref<AudioFactoryUnit>> _cache;
};

}  // namespace Quick
