// The engine's asset-pack web request: a GET whose body is read as an asset pack once it has arrived.
#pragma once

#include <string>

#include "platform/engine/AssetPack.h"
#include "platform/engine/WebRequest.h"
#include "platform/engine/WebRequestHandlers.h"
#include "platform/system/Ref.h"

namespace HalvaneEngine {

// Keeps the body; the pack is made from it on the first call of assetPack() (on the main thread), so a failed
// request never tries to read its error body as a pack. Null when the bytes are no pack (the reason is logged).
class DownloadHandlerAssetPack final : public DownloadHandler {
  DRUNE_CLASS("HalvaneEngine", DownloadHandlerAssetPack, DownloadHandler);

public:
  DownloadHandlerAssetPack() = default;
  std::vector<uint8_t> data() const override { return std::vector<uint8_t>(_data.begin(), _data.end()); }
  const System::Ref<AssetPack>& assetPack();

protected:
  bool ReceiveData(std::string_view bytes) override {
    _data.append(bytes);
    return true;
  }

private:
  std::string _data;
  bool _made = false;
  System::Ref<AssetPack> _pack;
};

class AssetPackWebRequest {
public:
  static System::Ref<EngineWebRequest> GetAssetPack(std::string url);
  // The pack of a finished request made by GetAssetPack; null for another request or a body that is no pack.
  static System::Ref<AssetPack> GetContent(EngineWebRequest* request);
};

}  // namespace HalvaneEngine
