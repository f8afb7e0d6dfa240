// The engine's device and graphics information, with values a test or the player may change.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace HalvaneEngine {

// Describes a device through one mutable table and a set of static getters that read it. The
// enumerations give the table its typed fields, and the member initializers in Table form the
// default device. Every getter goes through Values, so an edit to the table shows in the next
// call, and nothing is probed from the real machine. Fields are independent of one another:
// changing one does not adjust those related to it. Reset returns the whole table to its defaults.
enum class BatteryStatus : int32_t { Unknown = 0, Charging = 1, Discharging = 2, NotCharging = 3, Full = 4 };
DRUNE_ENUM("HalvaneEngine", BatteryStatus);

enum class OperatingSystemFamily : int32_t { Other = 0, MacOSX = 1, Windows = 2, Linux = 3 };
DRUNE_ENUM("HalvaneEngine", OperatingSystemFamily);

enum class DeviceType : int32_t { Unknown = 0, Handheld = 1, Console = 2, Desktop = 3 };
DRUNE_ENUM("HalvaneEngine", DeviceType);

// The numbers have gaps, so an integer cast to this type need not match an enumerator, and the
// position in the list is not the value.
enum class GraphicsDeviceType : int32_t {
  OpenGL2 = 0,
  Direct3D9 = 1,
  Direct3D11 = 2,
  Null = 4,
  OpenGLES2 = 8,
  OpenGLES3 = 11,
  Metal = 16,
  OpenGLCore = 17,
  Direct3D12 = 18,
  Vulkan = 21,
};
DRUNE_ENUM("HalvaneEngine", GraphicsDeviceType);

// Flags.
enum class CopyTextureSupport : int32_t {
  None = 0,
  // Each flag is its own bit, so values combine by OR: Basic with DifferentTypes is 1 + 4 = 5. A
  // new flag needs the next free bit, 32.
  Basic = 1,
  Copy3D = 2,
  DifferentTypes = 4,
  TextureToRT = 8,
  RTToTexture = 16,
};
DRUNE_ENUM("HalvaneEngine", CopyTextureSupport);

enum class NPOTSupport : int32_t { None = 0, Restricted = 1, Full = 2 };
DRUNE_ENUM("HalvaneEngine", NPOTSupport);

// All members are static and read-only for scripts; Values() is the stand-in's table behind them.
class SystemInfo : public System::Object {
  DRUNE_CLASS("HalvaneEngine", SystemInfo, System::Object);

public:
  // What the getters answer. The defaults describe a headless Android handheld with a null graphics device; a
  // missing string (nullopt) reads as null.
  struct Table {
    // Level and status are separate fields; a test that lowers the level to 0.2 still reads Full
    // until it changes the status too.
    float batteryLevel = 1.0f;
    BatteryStatus batteryStatus = BatteryStatus::Full;
    // An optional tells a missing string from an empty one: nullopt reads as null, while "" is a
    // present value.
    std::optional<std::string> operatingSystem = "Android OS 11 / API-30 (HALVANE/headless)";
    // The family has no Android enumerator, so the default is Other although the text above names
    // Android. The family is not derived from that text.
    OperatingSystemFamily operatingSystemFamily = OperatingSystemFamily::Other;
    std::optional<std::string> processorType = "ARM64 FP ASIMD AES";
    int32_t processorFrequency = 2000;
    int32_t processorCount = 8;
    int32_t systemMemorySize = 4096;  // MB
    // A fixed value, so repeated runs see the same identifier unless the table is edited.
    std::optional<std::string> deviceUniqueIdentifier = "5d1e9a0c3b7f4e2a8c6d0f1b2a3e4c5d";
    // This is ordinary text, not a missing value; assign nullopt to make the name read as null.
    std::optional<std::string> deviceName = "<unknown>";
    std::optional<std::string> deviceModel = "Halvane Headless";
    // These capability flags are only answers to queries; switching one off does not by itself
    // disable anything in this class.
    bool supportsAccelerometer = true;
    bool supportsGyroscope = true;
    bool supportsLocationService = true;
    bool supportsVibration = true;
    bool supportsAudio = true;
    DeviceType deviceType = DeviceType::Handheld;
    int32_t graphicsMemorySize = 1024;
    std::optional<std::string> graphicsDeviceName = "Null Device";
    std::optional<std::string> graphicsDeviceVendor = "Halvane";
    int32_t graphicsDeviceID = 0;
    int32_t graphicsDeviceVendorID = 0;
    // Null here is the enumerator with value 4, not zero: a zeroed field would mean OpenGL2.
    GraphicsDeviceType graphicsDeviceType = GraphicsDeviceType::Null;
    bool graphicsUVStartsAtTop = false;
    std::optional<std::string> graphicsDeviceVersion = "NULL 1.0 [1.0]";
    int32_t graphicsShaderLevel = 50;
    bool graphicsMultiThreaded = false;
    bool hasHiddenSurfaceRemovalOnGPU = false;
    bool hasDynamicUniformArrayIndexingInFragmentShaders = true;
    bool supportsShadows = true;
    bool supportsRawShadowDepthSampling = true;
    bool supportsMotionVectors = true;
    bool supportsRenderToCubemap = true;
    bool supportsImageEffects = true;
    bool supports3DTextures = true;
    bool supports2DArrayTextures = true;
    bool supports3DRenderTextures = true;
    bool supportsCubemapArrayTextures = true;
    // 1 + 2 + 4 + 8 + 16 = 31. The cast is needed because a scoped enum has no built-in OR; a new
    // flag would have to be added to this number.
    CopyTextureSupport copyTextureSupport = static_cast<CopyTextureSupport>(31);  // every flag
    // The feature flags do not follow graphicsDeviceType, so compute shaders read as supported
    // even with the null device. A test for a weaker device must clear each flag it cares about.
    bool supportsComputeShaders = true;
    bool supportsInstancing = true;
    bool supportsHardwareQuadTopology = false;
    bool supports32bitsIndexBuffer = true;
    bool supportsSparseTextures = false;
    int32_t supportedRenderTargetCount = 8;
    bool supportsSeparatedRenderTargetsBlend = true;
    // An int32_t unlike most of its neighbours, and so is its getter; callers receive a number,
    // not a bool.
    int32_t supportsMultisampledTextures = 1;
    bool supportsMultisampleAutoResolve = false;
    int32_t supportsTextureWrapMirrorOnce = 1;
    bool usesReversedZBuffer = true;
    NPOTSupport npotSupport = NPOTSupport::Full;
    // Separate from the cubemap limit below, so a test that lowers the texture limit must lower
    // both if it wants them equal.
    int32_t maxTextureSize = 8192;
    int32_t maxCubemapSize = 8192;
    bool supportsAsyncCompute = false;
    bool supportsGPUFence = false;
    bool supportsAsyncGPUReadback = true;
    bool supportsMipStreaming = true;
    // Older members a device report still prints.
    int32_t graphicsPixelFillrate = -1;  // unknown
    bool supportsRenderTextures = true;
    int32_t supportsStencil = 1;
    bool supportsVertexPrograms = true;
    // Format support: every format is supported unless these say otherwise.
    bool supportsRenderTextureFormats = true;
    // One switch covers all formats, as with its neighbours here; support cannot be varied for a
    // single format.
    bool supportsBlendingOnRenderTextureFormats = true;
    bool supportsTextureFormats = true;
    bool supportsGraphicsFormats = true;
  };

  // The live table: main thread only (the player sets it up before scripts run; tests edit it). Its first use
  // also gives this header's enumerations their value names (for ToString and reflection).
  static Table& Values();
  // Also undoes what the player set up, so a test that needs those values must apply them again.
  static void Reset();

  // The engine's constant for an identifier the device does not give.
  static std::string unsupportedIdentifier() { return "n/a"; }

  // Whichever getter is called first builds the table and registers the enumeration names.
  static float batteryLevel() { return Values().batteryLevel; }
  static BatteryStatus batteryStatus() { return Values().batteryStatus; }
  // Returns a copy, so the caller's string is unaffected by later edits or by Reset.
  static std::optional<std::string> operatingSystem() { return Values().operatingSystem; }
  static OperatingSystemFamily operatingSystemFamily() { return Values().operatingSystemFamily; }
  static std::optional<std::string> processorType() { return Values().processorType; }
  static int32_t processorFrequency() { return Values().processorFrequency; }
  static int32_t processorCount() { return Values().processorCount; }
  static int32_t systemMemorySize() { return Values().systemMemorySize; }
  // A nullopt is passed on as it is; unsupportedIdentifier is not substituted for it.
  static std::optional<std::string> deviceUniqueIdentifier() { return Values().deviceUniqueIdentifier; }
  static std::optional<std::string> deviceName() { return Values().deviceName; }
  static std::optional<std::string> deviceModel() { return Values().deviceModel; }
  static bool supportsAccelerometer() { return Values().supportsAccelerometer; }
  static bool supportsGyroscope() { return Values().supportsGyroscope; }
  static bool supportsLocationService() { return Values().supportsLocationService; }
  static bool supportsVibration() { return Values().supportsVibration; }
  static bool supportsAudio() { return Values().supportsAudio; }
  static DeviceType deviceType() { return Values().deviceType; }
  static int32_t graphicsMemorySize() { return Values().graphicsMemorySize; }
  static std::optional<std::string> graphicsDeviceName() { return Values().graphicsDeviceName; }
  static std::optional<std::string> graphicsDeviceVendor() { return Values().graphicsDeviceVendor; }
  static int32_t graphicsDeviceID() { return Values().graphicsDeviceID; }
  static int32_t graphicsDeviceVendorID() { return Values().graphicsDeviceVendorID; }
  static GraphicsDeviceType graphicsDeviceType() { return Values().graphicsDeviceType; }
  static bool graphicsUVStartsAtTop() { return Values().graphicsUVStartsAtTop; }
  static std::optional<std::string> graphicsDeviceVersion() { return Values().graphicsDeviceVersion; }
  static int32_t graphicsShaderLevel() { return Values().graphicsShaderLevel; }
  static bool graphicsMultiThreaded() { return Values().graphicsMultiThreaded; }
  static bool hasHiddenSurfaceRemovalOnGPU() { return Values().hasHiddenSurfaceRemovalOnGPU; }
  static bool hasDynamicUniformArrayIndexingInFragmentShaders() {
    return Values().hasDynamicUniformArrayIndexingInFragmentShaders;
  }
  static bool supportsShadows() { return Values().supportsShadows; }
  static bool supportsRawShadowDepthSampling() { return Values().supportsRawShadowDepthSampling; }
  static bool supportsMotionVectors() { return Values().supportsMotionVectors; }
  static bool supportsRenderToCubemap() { return Values().supportsRenderToCubemap; }
  static bool supportsImageEffects() { return Values().supportsImageEffects; }
  static bool supports3DTextures() { return Values().supports3DTextures; }
  static bool supports2DArrayTextures() { return Values().supports2DArrayTextures; }
  static bool supports3DRenderTextures() { return Values().supports3DRenderTextures; }
  static bool supportsCubemapArrayTextures() { return Values().supportsCubemapArrayTextures; }
  // May hold several flags at once, so comparing it with one enumerator is not a test for that
  // flag. Cast to int32_t and mask: 31 & 8 is non-zero, so TextureToRT is present.
  static CopyTextureSupport copyTextureSupport() { return Values().copyTextureSupport; }
  static bool supportsComputeShaders() { return Values().supportsComputeShaders; }
  static bool supportsInstancing() { return Values().supportsInstancing; }
  static bool supportsHardwareQuadTopology() { return Values().supportsHardwareQuadTopology; }
  static bool supports32bitsIndexBuffer() { return Values().supports32bitsIndexBuffer; }
  static bool supportsSparseTextures() { return Values().supportsSparseTextures; }
  static int32_t supportedRenderTargetCount() { return Values().supportedRenderTargetCount; }
  static bool supportsSeparatedRenderTargetsBlend() { return Values().supportsSeparatedRenderTargetsBlend; }
  static int32_t supportsMultisampledTextures() { return Values().supportsMultisampledTextures; }
  static bool supportsMultisampleAutoResolve() { return Values().supportsMultisampleAutoResolve; }
  static int32_t supportsTextureWrapMirrorOnce() { return Values().supportsTextureWrapMirrorOnce; }
  static bool usesReversedZBuffer() { return Values().usesReversedZBuffer; }
  static NPOTSupport npotSupport() { return Values().npotSupport; }
  static int32_t maxTextureSize() { return Values().maxTextureSize; }
  static int32_t maxCubemapSize() { return Values().maxCubemapSize; }
  static bool supportsAsyncCompute() { return Values().supportsAsyncCompute; }
  static bool supportsGPUFence() { return Values().supportsGPUFence; }
  static bool supportsAsyncGPUReadback() { return Values().supportsAsyncGPUReadback; }
  static bool supportsMipStreaming() { return Values().supportsMipStreaming; }
  // The default of -1 marks an unknown rate, so check for it before using the number in
  // arithmetic.
  static int32_t graphicsPixelFillrate() { return Values().graphicsPixelFillrate; }
  static bool supportsRenderTextures() { return Values().supportsRenderTextures; }
  static int32_t supportsStencil() { return Values().supportsStencil; }
  static bool supportsVertexPrograms() { return Values().supportsVertexPrograms; }

  // The format arguments are the engine's render texture, texture, graphics format and format usage numbers
  // (their enumerations belong to the rendering stand-in).
  static bool SupportsRenderTextureFormat(int32_t /*format*/) { return Values().supportsRenderTextureFormats; }
  // The argument is ignored, so even a number that names no format gets the table's answer.
  static bool SupportsBlendingOnRenderTextureFormat(int32_t /*format*/) {
    return Values().supportsBlendingOnRenderTextureFormats;
  }
  static bool SupportsTextureFormat(int32_t /*format*/) { return Values().supportsTextureFormats; }
  // Neither format nor usage is looked at: clearing supportsGraphicsFormats refuses every pair.
  // This flag is separate from the one SupportsTextureFormat reads, so a test that wants both to
  // refuse must clear both.
  static bool IsFormatSupported(int32_t /*format*/, int32_t /*usage*/) { return Values().supportsGraphicsFormats; }
};

}  // namespace HalvaneEngine
