// Static operations on scene-object trees: tags and layers, children by name, renderer visibility, and the
// small byte, text, share and geometry helpers that effects and tools share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Vector2.h"
#include "platform/system/Ref.h"
#include "platform/engine/Vector3.h"

namespace HalvaneEngine {
class Camera;
class Canvas;
class SceneObject;
class Sprite;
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

private:
  static HalvaneEngine::SceneObject* FindChild(HalvaneEngine::SceneObject* _obj, std::string_view _name,
                                               int32_t _index);
};

}  // namespace publicTools
