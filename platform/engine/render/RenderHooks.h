// What a render leaves behind headless: the record of each camera render, the after-render step of the camera's
// components, and copies through materials.
#pragma once

#include <cstdint>
#include <vector>


namespace HalvaneEngine {

class Camera;
class Material;
class RenderTexture;
class Texture;
struct Rect;

// A component on a camera's object that post-processes what the camera rendered: called after each render while
// it is enabled, with the rendered image and the target (null for the screen; here both are the camera's target).
class IRenderImageHandler {
public:
  virtual ~IRenderImageHandler() = default;
  virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) = 0;
};

// One camera render as it happened. The records name objects without holding them, for comparison only.
struct RenderRecord {
  const Camera* camera = nullptr;
  const RenderTexture* target = nullptr;
  int32_t cullingMask = 0;
};

// One copy through a material (a null material copies plainly).
struct BlitRecord {
  const Texture* source = nullptr;
  const RenderTexture* destination = nullptr;
  const Material* material = nullptr;
};

class Graphics {
public:
  Graphics() = delete;
  // Copies a render texture's pixels into the destination (the screen when null) when the sizes agree, and keeps
  // the record; scaling and how the material would change the picture are not modelled.
  static void Blit(Texture* source, RenderTexture* destination, Material* material = nullptr);
  // Draws the texture stretched over the rectangle, in the coordinates of GL's current drawing matrix, into the
  // active render target (the screen buffer when none is active). The texture's top edge goes to the rectangle's
  // y, as in GUI coordinates. Defined with GL.
  static void DrawTexture(const Rect& screenRect, Texture* texture);
};

class RenderLog {
public:
  RenderLog() = delete;
  // The latest renders and copies, oldest first (a bounded number of each).
  static const std::vector<RenderRecord>& Renders();
  static const std::vector<BlitRecord>& Blits();
  // Forgets both records (tests; the player loop's reset).
  static void Clear();

  // Camera::Render's last step: the record, then the after-render step of the camera's enabled components.
  static void AfterRender(Camera& camera);
  static void AddBlit(BlitRecord record);
};

}  // namespace HalvaneEngine
