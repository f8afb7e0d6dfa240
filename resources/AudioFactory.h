// The audio clip cache: one load per name, waiting callbacks answered in request order, and a keep flag.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/anim/AudioClip.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

using AudioClipCallback = std::function<void(System::Ref<HalvaneEngine::AudioClip>)>;

class AudioFactoryUnit final : public System::Object {
  DRUNE_CLASS("", AudioFactoryUnit, System::Object);

public:
  explicit AudioFactoryUnit(std::string _name) : name(std::move(_name)) {}

  // Null while loading; the clip (or null for a missing one) once loaded.
  System::Ref<HalvaneEngine::AudioClip> GetClip(AudioClipCallback callBack, bool _willDispose);
  // The delivery of the load.
  void GetAsset(System::Ref<HalvaneEngine::AudioClip> clip);
  void Dispose();

  std::string name;
  System::Ref<HalvaneEngine::AudioClip> data;
  // NoLoad -1, Loading 0, Loaded 1.
  int32_t type = -1;
  // Cleared by any request that asks to keep the clip.
  bool willDispose = true;
  std::vector<AudioClipCallback> callBackList;
};

class AudioFactory final : public System::Object {
  DRUNE_CLASS("", AudioFactory, System::Object);

public:
  // Asks for a clip by name and hands it to `deliver`, at once or on a later frame (null when there is none).
  using Loader = std::function<void(const std::string& name, AudioClipCallback deliver)>;

  static AudioFactory* Instance();
  // For tests: a fresh cache on the next Instance.
  static void ResetStatics();
  // Where clips come from; by default the asset manager (catalogue and packs).
  static void SetLoader(Loader loader);

  // A disposable clip.
  System::Ref<HalvaneEngine::AudioClip> GetClip(std::string_view name, AudioClipCallback callBack);
  System::Ref<HalvaneEngine::AudioClip> GetClip(std::string_view name, AudioClipCallback callBack, bool willDispose);
  // Unloads the clip's entry, found by the clip's name.
  void RemoveClip(HalvaneEngine::AudioClip* clip);
  // Unloads every entry that is disposable, or every entry when forced.
  void Dispose(bool force);

  bool Has(std::string_view name) const { return dic.find(name) != dic.end(); }

private:
  friend class AudioFactoryUnit;
  static void Unload(HalvaneEngine::AudioClip* clip);

  std::map<std::string, System::Ref<AudioFactoryUnit>, std::less<>> dic;
  static System::Ref<AudioFactory> _Instance;
  static Loader _loader;
};
