// The asset-pack web request and its download handler.
#include "platform/engine/AssetPackWebRequest.h"

#include <vector>

namespace HalvaneEngine {

// Fetches an asset pack with a GET whose handler gathers the body, then builds the pack on first
// demand. GetContent finds that handler by its type. _made is set before loading, so a failed load
// is not retried and bytes arriving later are ignored: ask only once the request has finished.
const System::Ref<AssetPack>& DownloadHandlerAssetPack::assetPack() {
  if (!_made) {
    _made = true;
    _pack = AssetPack::LoadFromMemory(std::vector<uint8_t>(_data.begin(), _data.end()));
  }
  return _pack;
}

System::Ref<EngineWebRequest> AssetPackWebRequest::GetAssetPack(std::string url) {
  return System::MakeRef<EngineWebRequest>(std::move(url), "GET", System::MakeRef<DownloadHandlerAssetPack>(),
                                           nullptr);
}

System::Ref<AssetPack> AssetPackWebRequest::GetContent(EngineWebRequest* request) {
  if (request == nullptr) return nullptr;
  auto* handler = dynamic_cast<DownloadHandlerAssetPack*>(request->downloadHandler().get());
  if (handler == nullptr) return nullptr;
  return handler->assetPack();
}

}  // namespace HalvaneEngine
