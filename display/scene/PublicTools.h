// Static operations on scene-object trees: tags and layers, children by name, renderer visibility, particles and
// mirroring, the small byte, text, share and geometry helpers that effects and tools share, mesh and sprite
// combining, and render-texture copies.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/system/Ref.h"
#include "platform/engine/Vector3.h"

namespace HalvaneEngine {
class Camera;
class Canvas;
class Material;
class Mesh;
class RenderTexture;
class SceneObject;
class Sprite;
class Texture2D;
class Transform;
namespace UI {
class Image;
}
}

namespace publicTools {

class PublicTools {
public:
  PublicTools() = delete;

  static inline const std::string NORMAL_TAG_NAME = "Untagged";

  // The walks follow the transform tree, so inactive descendants change too.
  static void ClearTag(HalvaneEngine::SceneObject* _obj);
  static void SetTag(HalvaneEngine::SceneObject* _obj, const std::string& _tag);
  static void SetLayer(HalvaneEngine::SceneObject* _go, int32_t _layer);
  // Every object of the tree that is not active itself is switched on and at once off again.
  static void UnloadAllSceneGameObjects(HalvaneEngine::SceneObject* _go);

  // The first object of the tree (itself first, then depth first in child order) named exactly `_name`;
  // ArgumentOutOfRangeException when there is none.
  static HalvaneEngine::SceneObject* FindChild(HalvaneEngine::SceneObject* _obj, std::string_view _name);
  // The same search; null when nothing matches.
  static HalvaneEngine::SceneObject* FindChildForce(HalvaneEngine::SceneObject* _obj, std::string_view _name);
  // Puts `_child` under `_parent`, or under the object named `_jointName` in its tree, keeping local values.
  static void AddChild(HalvaneEngine::SceneObject* _parent, HalvaneEngine::SceneObject* _child,
                       std::string_view _jointName);
  // Enables or disables every renderer on the active objects of the tree.
  static void SetGameObjectVisible(HalvaneEngine::SceneObject* _go, bool _visible);
  // The tree's renderers (taken once) blink out / in over `_time` seconds of scaled time in `_times` periods,
  // end hidden / shown, then `_callBack` runs when given. FlashIn hides them at once.
  static void FlashOut(HalvaneEngine::SceneObject* _go, float _time, int32_t _times,
                       std::function<void()> _callBack = nullptr);
  static void FlashIn(HalvaneEngine::SceneObject* _go, float _time, int32_t _times,
                      std::function<void()> _callBack = nullptr);

  // UTF-16 code units, two bytes each, low byte first, and back; an odd byte count is an ArgumentException.
  static std::vector<uint8_t> StringToBytes(std::string_view str);
  static std::string BytesToString(const std::vector<uint8_t>& bytes);
  // From the first "<" to the end; empty when there is none.
  static std::string XmlFix(std::string_view _str);
  // Each backslash followed by the letter n becomes a line feed.
  static std::string FixStringChangeLine(std::string_view _str);

  static uint16_t ReverseBytes(uint16_t value);
  static int16_t ReverseBytes(int16_t value);
  static uint32_t ReverseBytes(uint32_t value);
  static int32_t ReverseBytes(int32_t value);
  static uint64_t ReverseBytes(uint64_t value);

  // `_num` random shares of `_data` that always add up to it; each the even share of the remainder scaled by a
  // factor in [1 - _range, 1 + _range]. `_num` below 1 is an ArgumentOutOfRangeException.
  static std::vector<int32_t> SplitInt(int32_t _data, int32_t _num, float _range);
  static std::vector<float> SplitFloat(float _data, int32_t _num, float _range);
  // The source of the shares' random values in [0, 1]; tests replace it, null restores the default.
  static void SetRandomSource(std::function<float()> source);

  // The frames of a sprite sheet, `_frameWidth` to a row, row by row from the top, named "<sprite>_<n>"; at most
  // `_frameNum`. A cell that cannot be made is skipped without using up a number. Counts below 1 are an
  // ArgumentOutOfRangeException; a sheet too small for one pixel per cell gives no frames.
  static std::vector<System::Ref<HalvaneEngine::Sprite>> CreateSpriteFrames(HalvaneEngine::Sprite* _sprite,
                                                                            int32_t _frameWidth, int32_t _frameNum);

  // Where the line meets the plane; (0, 0, 0) when the line runs parallel to it.
  static HalvaneEngine::Vector3 GetLineHitPlanePoint(const HalvaneEngine::Vector3& _planeVector,
                                                     const HalvaneEngine::Vector3& _planePoint,
                                                     const HalvaneEngine::Vector3& _lineVector,
                                                     const HalvaneEngine::Vector3& _linePoint);

  // Canvas positions are measured from the canvas centre; (w, h) is the given size, or the size delta of the
  // canvas's own rectangle. A missing camera is an ArgumentNullException.
  static HalvaneEngine::Vector3 WorldPositionToCanvasPosition(HalvaneEngine::Camera* _worldCamera,
                                                              HalvaneEngine::Vector2 _canvasRectSizeDelta,
                                                              HalvaneEngine::Vector3 _worldPosition);
  static HalvaneEngine::Vector3 CanvasPositionToWorldPosition(HalvaneEngine::Camera* _worldCamea,
                                                              HalvaneEngine::Vector2 _canvasRectSizeDelta,
                                                              HalvaneEngine::Vector2 _canvasPosition);
  static HalvaneEngine::Vector3 MousePositionToCanvasPosition(HalvaneEngine::Canvas* _canvas,
                                                              HalvaneEngine::Vector3 _mousePosition);
  static HalvaneEngine::Vector3 CanvasPostionToMousePosition(HalvaneEngine::Canvas* _canvas,
                                                             HalvaneEngine::Vector2 _canvasPosition);

  // Every particle system on the active objects of the tree, with the engine's default options.
  static void StopParticle(HalvaneEngine::SceneObject* _go);
  static void PlayParticle(HalvaneEngine::SceneObject* _go);
  // Mirrors the tree at the plane z = `_zPos`: mesh particles get "_Flip" -1 on their own material, and each
  // transform, parent first, moves to its mirrored position and looks at its mirrored forward point.
  static void FlipParticleMeshWithAxisX(HalvaneEngine::SceneObject* _go, float _zPos);

  // One mesh of the objects' meshes, each placed by its local position, rotation and scale; every vertex of
  // object i carries the tangent (i, i, i, i) in its own mesh copy (w keeps i in the result), and the objects'
  // renderers are hidden. Every object needs a mesh filter with a mesh, checked before anything changes.
  static System::Ref<HalvaneEngine::Mesh> CombineMeshs(
      const std::vector<System::Ref<HalvaneEngine::SceneObject>>& _gos);

  // One mesh object under `_container` drawing the sprites with `_mat` (which takes the first sprite's texture):
  // sprite i at the anchored position `_pos`[i], scaled to `_rect`[i] (canvas units of 100 pixels).
  static System::Ref<HalvaneEngine::SceneObject> CombineImage(
      HalvaneEngine::Transform* _container, HalvaneEngine::Material* _mat,
      const std::vector<System::Ref<HalvaneEngine::Sprite>>& _sprites,
      const std::vector<HalvaneEngine::Vector2>& _pos, const std::vector<HalvaneEngine::Vector2>& _rect);
  // Groups of frames: group g at `_pos`[g] and `_rect`[g]; uv2 marks frame k of a group of n as (k, n), and a
  // group of one frame as (-1, 0).
  static System::Ref<HalvaneEngine::SceneObject> CombineImage(
      HalvaneEngine::Transform* _container, HalvaneEngine::Material* _mat,
      const std::vector<std::vector<System::Ref<HalvaneEngine::Sprite>>>& _sprites,
      const std::vector<HalvaneEngine::Vector2>& _pos, const std::vector<HalvaneEngine::Vector2>& _rect);
  // The images' sprites where the images stand, at the images' sizes.
  static System::Ref<HalvaneEngine::SceneObject> CombineImage(
      HalvaneEngine::Transform* _container, HalvaneEngine::Material* _mat,
      const std::vector<System::Ref<HalvaneEngine::UI::Image>>& _images);

  // A `_texWidth` x `_texHeight` ARGB32 texture holding `_sourceRect` of `_rt` (the screen when null) read to
  // (`_destX`, `_destY`); the active render texture is restored on every path.
  static System::Ref<HalvaneEngine::Texture2D> RenderTextureToTexture2D(int32_t _texWidth, int32_t _texHeight,
                                                                        HalvaneEngine::RenderTexture* _rt,
                                                                        HalvaneEngine::Rect _sourceRect,
                                                                        int32_t _destX, int32_t _destY);
  // That copy as a PNG file. The bytes go to a temporary file beside `_path`, which then replaces it, so a failed
  // write leaves an earlier file as it was; file errors reach the caller as IOException.
  static void SaveRenderTextureToPNG(int32_t _texWidth, int32_t _texHeight, HalvaneEngine::RenderTexture* _rt,
                                     HalvaneEngine::Rect _sourceRect, int32_t _destX, int32_t _destY,
                                     const std::string& _path);
  // Each camera renders once into `_rt` with its own culling mask, then gets its target and mask back. Every
  // camera needs a mask and must be there, checked before any renders.
  static void CaptureScreen(HalvaneEngine::RenderTexture* _rt,
                            const std::vector<System::Ref<HalvaneEngine::Camera>>& _cameraArr,
                            const std::vector<int32_t>& _cameraCullingMaskArr);

private:
  static void FlipGameObjectWithAxisX(HalvaneEngine::Transform* _trans, float _zPos);
  static HalvaneEngine::SceneObject* FindChild(HalvaneEngine::SceneObject* _obj, std::string_view _name,
                                               int32_t _index);
};

}  // namespace publicTools
