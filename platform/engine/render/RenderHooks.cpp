// What a render leaves behind headless: the record of each camera render, the after-render step of the camera's
// components, and copies through materials.
#include "platform/engine/render/RenderHooks.h"


#include "platform/engine/Behaviour.h"
#include "platform/engine/CallbackGuard.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture.h"

namespace HalvaneEngine {

namespace {

// Logs camera renders and blits in one function-local store whose two lists share the same size
// limit. A render is logged first, then the enabled image handlers on the camera's object are
// called, and a handler that blits adds to the second list.
constexpr size_t kKept = 256;

template <class T>
void Keep(std::vector<T>& list, T record) {
  // At the limit the oldest record goes first, so the list stays in order and never exceeds kKept.
  if (list.size() >= kKept) list.erase(list.begin());
  list.push_back(std::move(record));
}

struct Records {
  std::vector<RenderRecord> renders;
  std::vector<BlitRecord> blits;
};

Records& R() {
  static Records records;
  return records;
}

}  // namespace

const std::vector<RenderRecord>& RenderLog::Renders() { return R().renders; }
const std::vector<BlitRecord>& RenderLog::Blits() { return R().blits; }

void RenderLog::Clear() {
  R().renders.clear();
  R().blits.clear();
}

void RenderLog::AddBlit(BlitRecord record) { Keep(R().blits, record); }

void RenderLog::AfterRender(Camera& camera) {
  Keep(R().renders, RenderRecord{&camera, camera.targetTexture(), camera.cullingMask()});
  SceneObject* go = camera.sceneObject();
  if (go == nullptr) return;
  // Collected before any call, because a handler may add or remove components; one disabled by an
  // earlier handler still runs this time.
  std::vector<System::Ref<Component>> handlers;
  for (const auto& c : go->components()) {
    if (dynamic_cast<IRenderImageHandler*>(c.get()) == nullptr) continue;
    auto* b = dynamic_cast<Behaviour*>(c.get());
    // A handler that is not a Behaviour has no enabled state to ask and is kept.
    if (b != nullptr && !b->isActiveAndEnabled()) continue;
    handlers.push_back(c);
  }
  for (const auto& c : handlers) {
    RenderTexture* target = camera.targetTexture();
    CallbackGuard::Run([&] { dynamic_cast<IRenderImageHandler*>(c.get())->OnRenderImage(target, target); });
  }
}

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material) {
  PixelSurface& to = destination != nullptr ? destination->surface() : ScreenBuffer();
  auto* rt = dynamic_cast<RenderTexture*>(source);
  // Pixels move only between distinct surfaces of equal size. Other sources, null included, leave
  // the destination unchanged, but the blit is still logged.
  if (rt != nullptr && &rt->surface() != &to && rt->surface().width == to.width &&
      rt->surface().height == to.height) {
    to.pixels = rt->surface().pixels;
  }
  RenderLog::AddBlit(BlitRecord{source, destination, material});
}

}  // namespace HalvaneEngine
