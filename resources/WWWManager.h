// WWWManager: the download queue for packaged files, asset packs and remote URLs, at most 10 at once, in
// arrival order, with the scripts' path fix hook.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/AssetPack.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/WebRequest.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"

namespace Quick {

// A finished load: its error text (empty on success) and what it delivered.
class WWWLoad final : public System::Object {
  DRUNE_CLASS("Quick", WWWLoad, System::Object);

public:
  std::string url;
  std::string error;
  std::vector<uint8_t> bytes;
  // Pack requests: the pack, null when the load failed.
  System::Ref<HalvaneEngine::AssetPack> assetBundle;
  // The engine's request (null when it could not be sent); left to the callback.
  System::Ref<HalvaneEngine::EngineWebRequest> webRequest;
};

using WWWCallback = std::function<void(const System::Ref<WWWLoad>& load)>;
// Takes the path and may replace it; true means the path, as it now stands, is the whole URL.
using fixUrlDelegate = std::function<bool(std::string& path)>;

struct WWWRequest {
  std::string path;
  bool isRemote = false;
  bool isAssetBundle = false;
  WWWCallback callBack;
  float timeout = 0.0f;
  std::function<void()> timeoutCallBack;
};

class WWWManagerScript final : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("Quick", WWWManagerScript, HalvaneEngine::FrameBehaviour);

public:
  WWWManagerScript() = default;

  // The local root: the streaming-assets folder and "/", set when a component is made.
  static std::string& path();

  void Awake() override;
  // Starts a routine at once, outside the queue's limit.
  void Load(const std::string& path, bool isRemote, bool isAssetBundle, WWWCallback callBack, float timeout,
            std::function<void()> timeoutCallBack);
  void SetUrlFixFun(fixUrlDelegate hook) { fixUrlDelegate_ = std::move(hook); }
  void SetLoadOverCallBack(std::function<void()> callback) { loadOverCallBack = std::move(callback); }

  // The URL a load of this path goes to.
  std::string ResolveUrl(const std::string& path, bool isRemote) const;

  std::function<void()> loadOverCallBack;

private:
  HalvaneEngine::Routine Download(WWWRequest request);
  fixUrlDelegate fixUrlDelegate_;
};

class WWWManager final : public System::Object {
  DRUNE_CLASS("Quick", WWWManager, System::Object);

public:
  static constexpr int32_t maxLoadNum = 10;

  static WWWManager& Instance();

  void Load(const std::string& path, WWWCallback callBack);
  void LoadAssetBundle(const std::string& path, WWWCallback callBack);
  void LoadRemote(const std::string& url, WWWCallback callBack);
  void LoadRemote(const std::string& url, WWWCallback callBack, float timeout, std::function<void()> timeoutCallBack);
  void LoadReal(const std::string& path, bool isRemote, bool isAssetBundle, WWWCallback callBack, float timeout,
                std::function<void()> timeoutCallBack);
  void SetUrlFixFun(fixUrlDelegate hook);
  // A routine has finished: its slot goes to the first waiting request, or back.
  void OneLoadOK();

  int32_t loadNum() const { return _loadNum; }
  size_t waiting() const { return _list.size(); }
  System::Ref<WWWManagerScript> script();

  // Forgets the queue and the hook (tests, after the engine was reset).
  void Reset();

private:
  WWWManager() = default;
  System::Ref<WWWManagerScript> _script;
  fixUrlDelegate _hook;
  std::deque<WWWRequest> _list;
  int32_t _loadNum = 0;
};

}  // namespace Quick
