// The controller, clip and WAV readers: what they build, and a table of the faults they refuse with the place.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/AnimationClip.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/anim/AudioClip.h"
#include "platform/engine/anim/RuntimeAnimatorController.h"
#include "platform/system/Exception.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace {

using namespace HalvaneEngine;
using System::MakeRef;

// Wav assembles a 44-byte header in memory and pads it with zero samples; it takes the declared
// data size and the number of bytes present separately, so a test can make a truncated file. The
// first two tests feed such strings, and JSON for animator controllers, to the readers; both walk
// a table that pairs a faulty input with the exact FormatException message it must give. The third
// parses a clip, samples it onto a parent and child, and reads the pose back from those objects.
// It resets the player loop's static state before and after.
std::string Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t dataBytes,
                size_t actualData) {
  std::string w = "RIFF";
  // RIFF stores numbers low byte first: 44100 is 0xAC44 and goes out as 44 AC 00 00. Shifting
  // gives that order whatever the host's own byte order is.
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<char>(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) w.push_back(static_cast<char>(v >> (8 * i))); };
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 8 + 16 for the fmt chunk and 8 for
  // the data chunk's header make 36.
  u32(36 + dataBytes);
  w += "WAVEfmt ";
  uint16_t block = static_cast<uint16_t>(channels * (bits / 8));
  // The comma operator runs these calls left to right, which is the field order the fmt chunk
  // needs. For 44100 Hz stereo at 16 bits, block is 4 and the byte rate 176400.
  u32(16), u16(format), u16(channels), u32(rate), u32(rate * block), u16(block), u16(bits);
  w += "data";
  u32(dataBytes);
  w.append(actualData, '\0');
  return w;
}

TEST(AnimFormats, WavFilesGiveTheirLength) {
  // At 4 bytes a frame, 44100 * 4 bytes hold 44100 frames. samples() counts frames, not the values
  // of single channels, so the length is 44100 / 44100 = 1 s.
  auto clip = AudioClip::FromWav("a", Wav(1, 2, 44100, 16, 44100 * 4, 44100 * 4));
  EXPECT_EQ(clip->samples(), 44100);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 44100);
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);
  // A data chunk cut short counts what is there.
  EXPECT_EQ(AudioClip::FromWav("b", Wav(3, 1, 48000, 32, 4000000, 4800 * 4))->samples(), 4800);
  // The cuts follow the header layout: the fmt body fills bytes 20 to 35, so keeping 30 bytes
  // leaves 10 of its 16, and keeping 36 stops just before the data chunk. The last two rows give
  // their length of 20 because a plain literal would end at its first zero byte. The junk chunk
  // claims 0xFFFFFFFF bytes, more than the string has, and must still end in a FormatException.
  const std::pair<std::string, const char*> bad[] = {
      {"", "not a RIFF WAVE file"},
      {"RIFF\x04\0\0\0WAVX", "not a RIFF WAVE file"},
      {Wav(2, 1, 8000, 16, 0, 0), "only PCM and float samples are read (format 2, 16 bits)"},
      {Wav(1, 0, 8000, 16, 0, 0), "no channels"},
      {Wav(1, 1, 0, 16, 0, 0), "the sample rate is out of range"},
      {Wav(1, 1, 8000, 12, 0, 0), "only PCM and float samples are read (format 1, 12 bits)"},
      {Wav(1, 1, 8000, 16, 0, 0).substr(0, 30), "the fmt chunk is cut short"},
      {Wav(1, 1, 8000, 16, 0, 0).substr(0, 36), "no data chunk"},
      {std::string("RIFF\0\0\0\0WAVEdata\0\0\0\0", 20), "the data chunk comes before the fmt chunk"},
      {std::string("RIFF\0\0\0\0WAVEjunk\xff\xff\xff\xff", 20), "no fmt chunk"},
  };
  for (const auto& [bytes, reason] : bad) {
    try {
      AudioClip::FromWav("x", bytes);
      // Reached when the bad bytes were accepted. ADD_FAILURE records that without leaving the
      // test, so the remaining rows still run.
      ADD_FAILURE() << reason;
    } catch (const System::FormatException& e) {
      EXPECT_EQ(e.Message(), reason);
    }
  }
}

TEST(AnimFormats, ControllersAndTheirFaults) {
  // With no layers key the reader supplies a layer itself and gives it one state for each listed
  // clip.
  auto least = RuntimeAnimatorController::FromJson("c", R"({"clips": ["idle", "run"]})");
  ASSERT_EQ(least->animationClips().size(), 2u);
  EXPECT_EQ(least->animationClips()[1]->name(), "run");
  EXPECT_EQ(least->layers()[0].states.size(), 2u);
  // No clips: no layer, and an animator running it has nothing to move.
  auto empty = RuntimeAnimatorController::FromJson("e", "{}");
  EXPECT_TRUE(empty->layers().empty());
  auto animator = System::MakeRef<Animator>();
  animator->set_runtimeAnimatorController(empty);
  animator->Update(1);
  EXPECT_EQ(animator->layerCount(), 0);
  // After the two whole-document faults, each message starts with the path to the offending key,
  // counting from 0: the second state named A is layers[0].states[1].name. A fault within a clip
  // keeps the clip reader's own path behind the prefix "clips[0]: ".
  const std::pair<const char*, const char*> bad[] = {
      {"[]", "a controller is a JSON object"},
      {"{", "not JSON"},
      {R"({"x": 1})", "x: unknown key"},
      {R"({"layers": []})", "layers: a controller needs at least one layer"},
      {R"({"layers": [{"states": []}]})", "layers[0].states: a layer needs at least one state"},
      {R"({"layers": [{"states": [{"name": "A"}, {"name": "A"}]}]})",
       "layers[0].states[1].name: the layer has the state 'A' twice"},
      {R"({"layers": [{"states": [{"name": "A", "clip": "nope"}]}]})",
       "layers[0].states[0].clip: no clip 'nope' is listed in 'clips'"},
      {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "B", "exitTime": 1}]}]}]})",
       "layers[0].states[0].transitions[0].to: the layer has no state 'B'"},
      {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A"}]}]}]})",
       "layers[0].states[0].transitions[0]: a transition needs conditions or an exit time"},
      {R"({"parameters": [{"name": "p", "type": "bool"}], "layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "p", "mode": "greater"}]}]}]}]})",
       "layers[0].states[0].transitions[0].conditions[0].mode: 'greater' does not fit the parameter's type"},
      {R"({"layers": [{"states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "q"}]}]}]}]})",
       "layers[0].states[0].transitions[0].conditions[0].parameter: no parameter 'q' is declared"},
      {R"({"parameters": [{"name": "p"}, {"name": "p"}], "layers": [{"states": [{"name": "A"}]}]})",
       "parameters[1]: the parameter 'p' is there twice"},
      {R"({"parameters": [{"name": "p", "type": "int", "default": 1e20}], "layers": [{"states": [{"name": "A"}]}]})",
       "parameters[0].default: a 32-bit integer is expected"},
      {R"({"layers": [{"weight": 2, "states": [{"name": "A"}]}]})", "layers[0].weight: must be within 0 and 1"},
      {R"({"layers": [{"states": [{"name": "A", "length": 0}]}]})", "layers[0].states[0].length: must be greater than 0"},
      {R"({"layers": [{"states": [{"name": "A", "speed": 1e39}]}]})", "layers[0].states[0].speed: the number is out of range"},
      {R"({"clips": [{"name": "w", "curves": [{"property": "color.r"}]}], "layers": [{"states": [{"name": "A"}]}]})",
       "clips[0]: curves[0].property: 'color.r' cannot be animated"},
  };
  for (const auto& [json, reason] : bad) {
    try {
      RuntimeAnimatorController::FromJson("c", json);
      ADD_FAILURE() << json;
    } catch (const System::FormatException& e) {
      EXPECT_EQ(e.Message(), reason) << json;
    }
  }
  // Deep nesting must end in the same exception as other bad input, not exhaust the stack. The
  // message is left open; the type is what counts.
  std::string deep(100, '[');
  EXPECT_THROW(RuntimeAnimatorController::FromJson("c", deep), System::FormatException);
}

TEST(AnimFormats, ClipsPoseTransformsAndCallEvents) {
  HalvaneEngine::PlayerLoop::Reset();
  // The clip lasts as long as its latest key, 2 s here, although the second curve ends at 1 s. An
  // empty path means the sampled object itself; "Arm" is looked up below it, hence the SetParent
  // call before sampling.
  auto clip = AnimationClip::FromJson("c", R"({"curves": [
      {"path": "", "property": "localScale.x", "keys": [[0, 1], [2, 3]]},
      {"path": "Arm", "property": "m_IsActive", "keys": [[0, 1], [1, 0]]}]})");
  EXPECT_FLOAT_EQ(clip->length(), 2.0f);
  auto root = MakeRef<SceneObject>("Root");
  auto arm = MakeRef<SceneObject>("Arm");
  arm->transform()->SetParent(root->transform());
  // Halfway between the keys (0, 1) and (2, 3) the scale is 2, and the active curve has just
  // reached 0.
  clip->SampleAnimation(root.get(), 1);
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 2.0f);
  EXPECT_FALSE(arm->activeSelf());
  // The arm is inactive by now, so the path lookup has to find inactive children too, or a clip
  // could never switch one back on.
  clip->SampleAnimation(root.get(), 0);
  EXPECT_TRUE(arm->activeSelf());
  // Past the end: held (clamped), looped or ping-ponged by the wrap mode.
  clip->SampleAnimation(root.get(), 5);
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 3.0f);
  clip->set_wrapMode(WrapMode::Loop);
  // 5 s wraps to 5 - 2 * 2 = 1 s, where the scale is 2 again. Under PingPong, 3 s is 1 s into the
  // way back, so it maps to 4 - 3 = 1 s.
  clip->SampleAnimation(root.get(), 5);
  EXPECT_FLOAT_EQ(root->transform()->localScale().x, 2.0f);
  clip->set_wrapMode(WrapMode::PingPong);
  EXPECT_FLOAT_EQ(clip->WrapTime(3), 1.0f);
  // A null curve removes the curve of that path and property.
  clip->SetCurve("", nullptr, "m_LocalScale.x", nullptr);
  // The JSON's localScale.x and m_LocalScale.x name the same property, so the removal matches and
  // the m_IsActive curve remains.
  EXPECT_EQ(clip->curves().size(), 1u);
  EXPECT_THROW(clip->SetCurve("", nullptr, "m_Color.r", nullptr), System::ArgumentException);
  EXPECT_THROW(clip->SampleAnimation(nullptr, 0), System::ArgumentNullException);
  HalvaneEngine::PlayerLoop::Reset();
}

}  // namespace
