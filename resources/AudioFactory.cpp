// The audio clip cache's requests, deliveries and releases.
#include "resources/AudioFactory.h"

#include "host/util/Log.h"
#include "platform/engine/Resources.h"
#include "resources/AssetManager.h"

using HalvaneEngine::AudioClip;

// Serves clips by name from a map with one unit per name. The first request makes the unit and
// starts its load; requests made meanwhile queue in the unit until GetAsset takes the delivery and
// answers them in order. Later requests get the stored result at once. RemoveClip and Dispose
// erase entries and unload their clips.
System::Ref<AudioFactory> AudioFactory::_Instance;
AudioFactory::Loader AudioFactory::_loader;

AudioFactory* AudioFactory::Instance() {
  if (!_Instance) _Instance = System::MakeRef<AudioFactory>();
  return _Instance.get();
}

void AudioFactory::ResetStatics() {
  _Instance = nullptr;
  _loader = nullptr;
}

void AudioFactory::SetLoader(Loader loader) { _loader = std::move(loader); }

System::Ref<AudioClip> AudioFactoryUnit::GetClip(AudioClipCallback callBack, bool _willDispose) {
  // One request to keep the clip settles it: after a false, a later true gives false && true,
  // still false.
  willDispose = willDispose && _willDispose;
  if (type == 0) {
    callBackList.push_back(std::move(callBack));
    return nullptr;
  }
  if (type == 1) {
    if (callBack) callBack(data);
    return data;
  }
  // State and callback are in place before the load starts, since a loader may deliver inside the
  // call below; GetAsset then finds the callback, and its type 1 is not overwritten.
  type = 0;
  callBackList.push_back(std::move(callBack));
  // Keeps the unit alive until the delivery, even if its entry leaves the map first.
  System::Ref<AudioFactoryUnit> self(this);
  AudioClipCallback deliver = [self](System::Ref<AudioClip> clip) { self->GetAsset(std::move(clip)); };
  if (AudioFactory::_loader) {
    AudioFactory::_loader(name, std::move(deliver));
  } else {
    // The clip of the name through the catalogue and its pack.
    Quick::AssetManager::Instance().GetAsset(name, System::TypeOf<AudioClip>(),
                                             [deliver](const System::Ref<HalvaneEngine::EngineObject>& asset) {
                                               deliver(System::StaticRefCast<AudioClip>(asset));
                                             });
  }
  return nullptr;
}

void AudioFactoryUnit::GetAsset(System::Ref<AudioClip> clip) {
  if (!HalvaneEngine::IsAlive(clip)) {
    clip = nullptr;
    Quick::Log::Error("[AudioFactoryUnit] Get asset failed:", name);
  } else {
    // RemoveClip finds the entry by the clip's name.
    clip->set_name(name);
  }
  // A failed load also counts as loaded, with null data, so later requests get null without a new
  // load.
  data = clip;
  type = 1;
  std::vector<AudioClipCallback> waiting;
  // Emptied before the calls: a callback may request this clip again, and with type 1 already set
  // it is answered directly.
  waiting.swap(callBackList);
  for (const AudioClipCallback& callBack : waiting) {
    if (callBack) callBack(data);
  }
}

void AudioFactoryUnit::Dispose() {
  AudioFactory::Unload(data.get());
  data = nullptr;
}

System::Ref<AudioClip> AudioFactory::GetClip(std::string_view name, AudioClipCallback callBack) {
  return GetClip(name, std::move(callBack), true);
}

System::Ref<AudioClip> AudioFactory::GetClip(std::string_view name, AudioClipCallback callBack, bool willDispose) {
  auto found = dic.find(name);
  if (found == dic.end()) found = dic.emplace(std::string(name), System::MakeRef<AudioFactoryUnit>(std::string(name))).first;
  System::Ref<AudioFactoryUnit> unit = found->second;
  return unit->GetClip(std::move(callBack), willDispose);
}

void AudioFactory::RemoveClip(AudioClip* clip) {
  // A missing clip has no name to find its entry by.
  if (clip == nullptr) return;
  auto found = dic.find(clip->name());
  if (found == dic.end()) return;
  // Holds the unit past the erase, so that Dispose can still run on it.
  System::Ref<AudioFactoryUnit> unit = found->second;
  dic.erase(found);
  unit->Dispose();
}

void AudioFactory::Dispose(bool force) {
  std::vector<System::Ref<AudioFactoryUnit>> released;
  for (auto it = dic.begin(); it != dic.end();) {
    if (force || it->second->willDispose) {
      released.push_back(it->second);
      it = dic.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& unit : released) unit->Dispose();
}

void AudioFactory::Unload(AudioClip* clip) {
  // An absent item has nothing to unload.
  if (clip == nullptr) return;
  HalvaneEngine::Resources::UnloadAsset(clip);
}
