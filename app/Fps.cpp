// Fps over the engine's frame clock and system information.
#include "app/Fps.h"

#include <cstdio>

#include "platform/engine/SystemInfo.h"
#include "platform/engine/Time.h"

namespace Quick {
namespace {

// Averages the frame rate over intervals of about one second and builds a text report on the
// device. Start loads the countdown; Update then adds up the rate of each frame until the
// countdown runs out, stores the average as the text that LabelText shows, and begins again.
// GetSystemInfo stands apart from this and asks SystemInfo afresh on each call.
std::string Bool(bool value) { return value ? "True" : "False"; }

}  // namespace

// Without this the countdown would begin at zero and the first frame alone would close an
// interval.
void Fps::Start() { _timeLeft = _updateInterval; }

void Fps::Update() {
  const float delta = HalvaneEngine::Time::deltaTime();
  _timeLeft -= delta;
  _accum += HalvaneEngine::Time::timeScale() / delta;
  ++_frames;
  if (_timeLeft <= 0.0f) {
    char text[64];
    // This is the mean of the per-frame rates, not frames divided by time. At time scale 1, frames
    // of 0.5, 0.25 and 0.25 seconds add 2 + 4 + 4 = 10, and 10 / 3 shows as "3.33".
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(_accum / static_cast<float>(_frames)));
    _fpsFormat = text;
    _accum = 0.0f;
    _frames = 0;
    // Restarts from the full interval, so time run over the end of the last one is not carried
    // into the next.
    _timeLeft = _updateInterval;
  }
}

std::string Fps::GetSystemInfo() const {
  using S = HalvaneEngine::SystemInfo;
  std::string out = "Title:当前系统基础信息：";
  // The line break goes in front, so the report does not end with one. Labels bring their own
  // colon.
  auto line = [&](const std::string& label, const std::string& value) { out += "\n" + label + value; };
  // A missing text becomes empty but its label is still written, so the report has the same
  // entries on every device.
  line("设备模型：", S::deviceModel().value_or(""));
  line("设备名称：", S::deviceName().value_or(""));
  line("设备类型：", System::ValueToString(S::deviceType()));
  line("设备唯一标识符：", S::deviceUniqueIdentifier().value_or(""));
  line("显卡标识符：", std::to_string(S::graphicsDeviceID()));
  line("显卡设备名称：", S::graphicsDeviceName().value_or(""));
  line("显卡厂商：", S::graphicsDeviceVendor().value_or(""));
  line("显卡厂商ID:", std::to_string(S::graphicsDeviceVendorID()));
  line("显卡支持版本:", S::graphicsDeviceVersion().value_or(""));
  line("显存（M）：", std::to_string(S::graphicsMemorySize()));
  line("显卡像素填充率(百万像素/秒)，-1未知填充率：", std::to_string(S::graphicsPixelFillrate()));
  line("显卡支持Shader层级：", std::to_string(S::graphicsShaderLevel()));
  line("支持最大图片尺寸：", std::to_string(S::maxTextureSize()));
  line("npotSupport：", System::ValueToString(S::npotSupport()));
  line("操作系统：", S::operatingSystem().value_or(""));
  line("CPU处理核数：", std::to_string(S::processorCount()));
  line("CPU类型：", S::processorType().value_or(""));
  line("supportedRenderTargetCount：", std::to_string(S::supportedRenderTargetCount()));
  line("supports3DTextures：", Bool(S::supports3DTextures()));
  line("supportsAccelerometer：", Bool(S::supportsAccelerometer()));
  line("supportsComputeShaders：", Bool(S::supportsComputeShaders()));
  line("supportsGyroscope：", Bool(S::supportsGyroscope()));
  line("supportsImageEffects：", Bool(S::supportsImageEffects()));
  line("supportsInstancing：", Bool(S::supportsInstancing()));
  line("supportsLocationService：", Bool(S::supportsLocationService()));
  line("supportsRenderTextures：", Bool(S::supportsRenderTextures()));
  line("supportsRenderToCubemap：", Bool(S::supportsRenderToCubemap()));
  line("supportsShadows：", Bool(S::supportsShadows()));
  line("supportsSparseTextures：", Bool(S::supportsSparseTextures()));
  // Printed as a number, unlike the True or False entries around it.
  line("supportsStencil：", std::to_string(S::supportsStencil()));
  line("supportsVertexPrograms：", Bool(S::supportsVertexPrograms()));
  line("supportsVibration：", Bool(S::supportsVibration()));
  line("内存大小：", std::to_string(S::systemMemorySize()));
  return out;
}

}  // namespace Quick
