// HalvaneEngine.SystemInfo: battery, system, processor, memory, device, sensors and graphics capabilities.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/SystemInfo.h"

namespace Quick {

using HalvaneEngine::SystemInfo;

// Export publishes device and graphics facts as static properties without setters, so scripts can
// read them but not assign them through this binding. What is registered is the address of each
// accessor, not a value taken during Export. Questions that depend on an argument, such as whether
// a format is supported, are methods at the end. No accessor is wrapped or converted here, so
// units and special values are those of the engine.
DRUNE_JS_BINDING(HalvaneEngine_SystemInfoJsBinding, SystemInfo);

void HalvaneEngine_SystemInfoJsBinding::Export() {
  ClassBuilder<SystemInfo> c(*this, "HalvaneEngine");
  // Makes the class constructible without arguments, although its members are all static and work
  // without an instance.
  c.constructors<Ctor<>>();
  c.static_property("batteryLevel", &SystemInfo::batteryLevel);
  c.static_property("batteryStatus", &SystemInfo::batteryStatus);
  c.static_property("operatingSystem", &SystemInfo::operatingSystem);
  c.static_property("operatingSystemFamily", &SystemInfo::operatingSystemFamily);
  c.static_property("processorType", &SystemInfo::processorType);
  // The number passes through without scaling, so its unit is whatever the engine reports. The
  // same holds for the memory sizes.
  c.static_property("processorFrequency", &SystemInfo::processorFrequency);
  c.static_property("processorCount", &SystemInfo::processorCount);
  c.static_property("systemMemorySize", &SystemInfo::systemMemorySize);
  // This and unsupportedIdentifier below are separate properties; the binding does not compare
  // them or replace one with the other.
  c.static_property("deviceUniqueIdentifier", &SystemInfo::deviceUniqueIdentifier);
  c.static_property("deviceName", &SystemInfo::deviceName);
  c.static_property("deviceModel", &SystemInfo::deviceModel);
  c.static_property("supportsAccelerometer", &SystemInfo::supportsAccelerometer);
  c.static_property("supportsGyroscope", &SystemInfo::supportsGyroscope);
  c.static_property("supportsLocationService", &SystemInfo::supportsLocationService);
  c.static_property("supportsVibration", &SystemInfo::supportsVibration);
  c.static_property("supportsAudio", &SystemInfo::supportsAudio);
  c.static_property("deviceType", &SystemInfo::deviceType);
  c.static_property("graphicsMemorySize", &SystemInfo::graphicsMemorySize);
  c.static_property("graphicsDeviceName", &SystemInfo::graphicsDeviceName);
  c.static_property("graphicsDeviceVendor", &SystemInfo::graphicsDeviceVendor);
  // The device and its vendor are exposed both by name and by ID, as separate properties that the
  // binding does not derive from each other.
  c.static_property("graphicsDeviceID", &SystemInfo::graphicsDeviceID);
  c.static_property("graphicsDeviceVendorID", &SystemInfo::graphicsDeviceVendorID);
  c.static_property("graphicsDeviceType", &SystemInfo::graphicsDeviceType);
  // Graphics APIs differ here: Direct3D puts the texture origin at the top, OpenGL at the bottom.
  // Scripts that compute texture coordinates for render targets may have to flip the vertical one,
  // v becoming 1 - v.
  c.static_property("graphicsUVStartsAtTop", &SystemInfo::graphicsUVStartsAtTop);
  c.static_property("graphicsDeviceVersion", &SystemInfo::graphicsDeviceVersion);
  c.static_property("graphicsShaderLevel", &SystemInfo::graphicsShaderLevel);
  c.static_property("graphicsMultiThreaded", &SystemInfo::graphicsMultiThreaded);
  c.static_property("hasHiddenSurfaceRemovalOnGPU", &SystemInfo::hasHiddenSurfaceRemovalOnGPU);
  c.static_property("hasDynamicUniformArrayIndexingInFragmentShaders", &SystemInfo::hasDynamicUniformArrayIndexingInFragmentShaders);
  c.static_property("supportsShadows", &SystemInfo::supportsShadows);
  c.static_property("supportsRawShadowDepthSampling", &SystemInfo::supportsRawShadowDepthSampling);
  c.static_property("supportsMotionVectors", &SystemInfo::supportsMotionVectors);
  c.static_property("supportsRenderToCubemap", &SystemInfo::supportsRenderToCubemap);
  c.static_property("supportsImageEffects", &SystemInfo::supportsImageEffects);
  c.static_property("supports3DTextures", &SystemInfo::supports3DTextures);
  c.static_property("supports2DArrayTextures", &SystemInfo::supports2DArrayTextures);
  c.static_property("supports3DRenderTextures", &SystemInfo::supports3DRenderTextures);
  c.static_property("supportsCubemapArrayTextures", &SystemInfo::supportsCubemapArrayTextures);
  c.static_property("copyTextureSupport", &SystemInfo::copyTextureSupport);
  c.static_property("supportsComputeShaders", &SystemInfo::supportsComputeShaders);
  c.static_property("supportsInstancing", &SystemInfo::supportsInstancing);
  c.static_property("supportsHardwareQuadTopology", &SystemInfo::supportsHardwareQuadTopology);
  // A 16-bit index reaches at most 65535, so a mesh that addresses 70000 vertices with one base
  // needs 32-bit indices or has to be split.
  c.static_property("supports32bitsIndexBuffer", &SystemInfo::supports32bitsIndexBuffer);
  c.static_property("supportsSparseTextures", &SystemInfo::supportsSparseTextures);
  // Scripts that write to several targets at once should compare their number with this value.
  // Blending per target is a separate capability, reported by the next property.
  c.static_property("supportedRenderTargetCount", &SystemInfo::supportedRenderTargetCount);
  c.static_property("supportsSeparatedRenderTargetsBlend", &SystemInfo::supportsSeparatedRenderTargetsBlend);
  c.static_property("supportsMultisampledTextures", &SystemInfo::supportsMultisampledTextures);
  c.static_property("supportsMultisampleAutoResolve", &SystemInfo::supportsMultisampleAutoResolve);
  c.static_property("supportsTextureWrapMirrorOnce", &SystemInfo::supportsTextureWrapMirrorOnce);
  // With a reversed depth buffer the near plane maps to 1 and the far plane to 0, so hand-written
  // depth comparisons and clear values must be turned round.
  c.static_property("usesReversedZBuffer", &SystemInfo::usesReversedZBuffer);
  c.static_property("npotSupport", &SystemInfo::npotSupport);
  // Textures and cubemaps have separate limits; a size accepted for one says nothing about the
  // other.
  c.static_property("maxTextureSize", &SystemInfo::maxTextureSize);
  c.static_property("maxCubemapSize", &SystemInfo::maxCubemapSize);
  c.static_property("supportsAsyncCompute", &SystemInfo::supportsAsyncCompute);
  c.static_property("supportsGPUFence", &SystemInfo::supportsGPUFence);
  c.static_property("supportsAsyncGPUReadback", &SystemInfo::supportsAsyncGPUReadback);
  c.static_property("supportsMipStreaming", &SystemInfo::supportsMipStreaming);
  // Taking this value from the engine lets scripts compare against it without repeating a literal
  // that could drift.
  c.static_property("unsupportedIdentifier", &SystemInfo::unsupportedIdentifier);
  // These queries are methods because the answer depends on the format passed in. Rendering to a
  // format and blending on it are asked separately, so a script that needs both has to make both
  // calls.
  c.static_method("SupportsRenderTextureFormat", &SystemInfo::SupportsRenderTextureFormat);
  c.static_method("SupportsBlendingOnRenderTextureFormat", &SystemInfo::SupportsBlendingOnRenderTextureFormat);
  c.static_method("SupportsTextureFormat", &SystemInfo::SupportsTextureFormat);
  c.static_method("IsFormatSupported", &SystemInfo::IsFormatSupported);
}

}  // namespace Quick
