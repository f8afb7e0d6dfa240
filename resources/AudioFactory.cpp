// The audio clip cache.
#include "resources/AudioFactory.h"

#include "host/util/Log.h"
#include "resources/TextureFactory.h"

namespace Quick {

using HalvaneEngine::AudioClip;
using System::Ref;

Ref<AudioClip> AudioFactoryUnit::GetClip(Callback callback, bool willDisposeRequest) {
  willDispose = willDispose && willDisposeRequest;
  switch (type) {
    case AssetLoadStatus::Loading:
      callBackList.push_back(std::move(callback));
      return nullptr;
    case AssetLoadStatus::Loaded:
      if (callback) callback(data);
      return data;
    case AssetLoadStatus::NoLoad:
      break;
  }
  type = AssetLoadStatus::Loading;
  callBackList.push_back(std::move(callback));
  Ref<AudioFactoryUnit> self(this);
  AssetManager::Instance().GetAsset(name, System::TypeOf<AudioClip>(),
                                    [self](const Ref<HalvaneEngine::EngineObject>& asset) {
                                      self->GetAsset(System::StaticRefCast<AudioClip>(asset));
                                    });
  return nullptr;
}

void AudioFactoryUnit::GetAsset(const Ref<AudioClip>& clip) {
  if (!clip)
    Log::Error("[AudioFactoryUnit] Get asset failed:", name);
  else
    clip->set_name(name);
  data = clip;
  type = AssetLoadStatus::Loaded;
  std::vector<Callback> waiting;
  waiting.swap(callBackList);
  for (Callback& callback : waiting)
    if (callback) callback(clip);
}

void AudioFactoryUnit::Dispose() {
  // A cached null clip has nothing to unload.
  UnloadEngineAsset(data.get());
  data = nullptr;
}

AudioFactory& AudioFactory::Instance() {
  static Ref<AudioFactory> instance(new AudioFactory());
  return *instance;
}

Ref<AudioClip> AudioFactory::GetClip(const std::string& name, Callback callback, bool willDispose) {
  auto it = _cache.find(name);
  Ref<AudioFactoryUnit> unit;
  if (it == _cache.end()) {
    unit = System::MakeRef<AudioFactoryUnit>(name);
    _cache.emplace(name, unit);
  } else {
    unit = it->second;
  }
  return unit->GetClip(std::move(callback), willDispose);
}

void AudioFactory::RemoveClip(AudioClip* clip) {
  if (clip == nullptr) return;
  auto it = _cache.find(clip->name());
  if (it == _cache.end()) return;
  Ref<AudioFactoryUnit> unit = it->second;
  _cache.erase(it);
  unit->Dispose();
}

void AudioFactory::Dispose(bool force) {
  for (auto it = _cache.begin(); it != _cache.end();) {
    if (force || it->second->willDispose) {
      Ref<AudioFactoryUnit> unit = it->second;
      it = _cache.erase(it);
      unit->Dispose();
    } else {
      ++it;
    }
  }
}

}  // namespace Quick
