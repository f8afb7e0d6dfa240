// HalvaneEngine.Camera: the camera lists, projections and matrices, conversions between spaces, rays, rendering
// and command buffers.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/render/Camera.h"

namespace Quick {

using HalvaneEngine::Camera;
using HalvaneEngine::Cubemap;
using HalvaneEngine::Ray;
using HalvaneEngine::RenderBuffer;
using HalvaneEngine::RenderTexture;
using HalvaneEngine::Vector3;
using Eye = Camera::MonoOrStereoscopicEye;

// Publishes the native Camera type to scripts: static lookups first, then instance properties,
// then methods. As the builder is given pointers to native members directly, a script call runs
// the Camera function itself with no extra step written here. Where Camera has several functions
// of one name, a cast through overload picks each signature that scripts may use. Camera state can
// be reached both through properties and through methods, for example the projection matrix and
// its Reset method, so the two groups belong together when one changes.
DRUNE_JS_BINDING(HalvaneEngine_CameraJsBinding, Camera);

// The aliases name the signatures repeated below: Point1 and Ray1 take a position, while Point2
// and Ray2 take an Eye as well. Eye is the nested enum Camera::MonoOrStereoscopicEye, shortened
// above to keep the casts readable.
void HalvaneEngine_CameraJsBinding::Export() {
  using Point2 = Vector3 (Camera::*)(const Vector3&, Eye) const;
  using Point1 = Vector3 (Camera::*)(const Vector3&) const;
  using Ray2 = Ray (Camera::*)(const Vector3&, Eye) const;
  using Ray1 = Ray (Camera::*)(const Vector3&) const;
  ClassBuilder<Camera> c(*this, "HalvaneEngine");
  // Ctor with an empty list registers construction without arguments, unlike Transform and Shader,
  // which are exported with no constructor.
  c.constructors<Ctor<>>();
  // These belong to the class and not to an instance, and they have no setter, so scripts can read
  // the current camera but cannot assign it here. SetupCurrent is exported as a static method
  // instead.
  c.static_property("main", &Camera::main);
  c.static_property("current", &Camera::current);
  c.static_property("allCamerasCount", &Camera::allCamerasCount);
  c.static_property("allCameras", &Camera::allCameras);
  // The static methods are passed as bare addresses, which works while each name stands for one
  // native function. Adding a native overload would make the address ambiguous and require an
  // overload cast here.
  c.static_method("FocalLengthToFOV", &Camera::FocalLengthToFOV);
  c.static_method("FOVToFocalLength", &Camera::FOVToFocalLength);
  c.static_method("GetAllCameras", &Camera::GetAllCameras);
  c.static_method("SetupCurrent", &Camera::SetupCurrent);

  // A getter and setter together make a property writable. The pairing is by position, getter
  // first, and both must belong to the same property because the compiler cannot check that.
  c.property("nearClipPlane", &Camera::nearClipPlane, &Camera::set_nearClipPlane);
  c.property("farClipPlane", &Camera::farClipPlane, &Camera::set_farClipPlane);
  c.property("fieldOfView", &Camera::fieldOfView, &Camera::set_fieldOfView);
  c.property("renderingPath", &Camera::renderingPath, &Camera::set_renderingPath);
  // No setter is passed, so a script chooses a path through renderingPath and reads the result
  // here.
  c.property("actualRenderingPath", &Camera::actualRenderingPath);
  c.property("allowHDR", &Camera::allowHDR, &Camera::set_allowHDR);
  c.property("allowMSAA", &Camera::allowMSAA, &Camera::set_allowMSAA);
  c.property("allowDynamicResolution", &Camera::allowDynamicResolution, &Camera::set_allowDynamicResolution);
  c.property("forceIntoRenderTexture", &Camera::forceIntoRenderTexture, &Camera::set_forceIntoRenderTexture);
  c.property("orthographicSize", &Camera::orthographicSize, &Camera::set_orthographicSize);
  c.property("orthographic", &Camera::orthographic, &Camera::set_orthographic);
  c.property("opaqueSortMode", &Camera::opaqueSortMode, &Camera::set_opaqueSortMode);
  c.property("transparencySortMode", &Camera::transparencySortMode, &Camera::set_transparencySortMode);
  c.property("transparencySortAxis", &Camera::transparencySortAxis, &Camera::set_transparencySortAxis);
  c.property("depth", &Camera::depth, &Camera::set_depth);
  c.property("aspect", &Camera::aspect, &Camera::set_aspect);
  // velocity is exported for reading alone.
  c.property("velocity", &Camera::velocity);
  c.property("cullingMask", &Camera::cullingMask, &Camera::set_cullingMask);
  c.property("eventMask", &Camera::eventMask, &Camera::set_eventMask);
  c.property("layerCullSpherical", &Camera::layerCullSpherical, &Camera::set_layerCullSpherical);
  c.property("cameraType", &Camera::cameraType, &Camera::set_cameraType);
  c.property("layerCullDistances", &Camera::layerCullDistances, &Camera::set_layerCullDistances);
  c.property("useOcclusionCulling", &Camera::useOcclusionCulling, &Camera::set_useOcclusionCulling);
  c.property("cullingMatrix", &Camera::cullingMatrix, &Camera::set_cullingMatrix);
  c.property("backgroundColor", &Camera::backgroundColor, &Camera::set_backgroundColor);
  c.property("clearFlags", &Camera::clearFlags, &Camera::set_clearFlags);
  c.property("depthTextureMode", &Camera::depthTextureMode, &Camera::set_depthTextureMode);
  // The setter stands on its own line just because of length; it still belongs to this property,
  // so keep both lines together when moving entries.
  c.property("clearStencilAfterLightingPass", &Camera::clearStencilAfterLightingPass,
             &Camera::set_clearStencilAfterLightingPass);
  c.property("usePhysicalProperties", &Camera::usePhysicalProperties, &Camera::set_usePhysicalProperties);
  c.property("sensorSize", &Camera::sensorSize, &Camera::set_sensorSize);
  c.property("lensShift", &Camera::lensShift, &Camera::set_lensShift);
  c.property("focalLength", &Camera::focalLength, &Camera::set_focalLength);
  c.property("gateFit", &Camera::gateFit, &Camera::set_gateFit);
  // rect and pixelRect are both writable, whereas the four pixel sizes that follow have getters
  // alone. A script that wants another size writes one of the rectangles and not pixelWidth or
  // pixelHeight.
  c.property("rect", &Camera::rect, &Camera::set_rect);
  c.property("pixelRect", &Camera::pixelRect, &Camera::set_pixelRect);
  c.property("pixelWidth", &Camera::pixelWidth);
  c.property("pixelHeight", &Camera::pixelHeight);
  c.property("scaledPixelWidth", &Camera::scaledPixelWidth);
  c.property("scaledPixelHeight", &Camera::scaledPixelHeight);
  c.property("targetTexture", &Camera::targetTexture, &Camera::set_targetTexture);
  // activeTexture has no setter, in contrast to targetTexture above it, which is the one scripts
  // assign.
  c.property("activeTexture", &Camera::activeTexture);
  c.property("targetDisplay", &Camera::targetDisplay, &Camera::set_targetDisplay);
  // Of this pair of matrices just worldToCameraMatrix has a setter. A script that holds a
  // camera-to-world matrix must therefore invert it before assigning.
  c.property("cameraToWorldMatrix", &Camera::cameraToWorldMatrix);
  c.property("worldToCameraMatrix", &Camera::worldToCameraMatrix, &Camera::set_worldToCameraMatrix);
  c.property("projectionMatrix", &Camera::projectionMatrix, &Camera::set_projectionMatrix);
  c.property("nonJitteredProjectionMatrix", &Camera::nonJitteredProjectionMatrix,
             &Camera::set_nonJitteredProjectionMatrix);
  // The three lines are one property: script name, getter, setter. The long name is what scripts
  // type, so it must stay in step with them.
  c.property("useJitteredProjectionMatrixForTransparentRendering",
             &Camera::useJitteredProjectionMatrixForTransparentRendering,
             &Camera::set_useJitteredProjectionMatrixForTransparentRendering);
  // Getter alone, unlike the projection matrices above, which scripts may replace.
  c.property("previousViewProjectionMatrix", &Camera::previousViewProjectionMatrix);
  c.property("scene", &Camera::scene, &Camera::set_scene);
  // stereoEnabled can be read but not switched from here, while the separation and convergence
  // that follow are writable.
  c.property("stereoEnabled", &Camera::stereoEnabled);
  c.property("stereoSeparation", &Camera::stereoSeparation, &Camera::set_stereoSeparation);
  c.property("stereoConvergence", &Camera::stereoConvergence, &Camera::set_stereoConvergence);
  c.property("areVRStereoViewMatricesWithinSingleCullTolerance",
             &Camera::areVRStereoViewMatricesWithinSingleCullTolerance);
  c.property("stereoTargetEye", &Camera::stereoTargetEye, &Camera::set_stereoTargetEye);
  c.property("stereoActiveEye", &Camera::stereoActiveEye);
  // The count has no setter; it is changed through the add and remove methods at the end of this
  // table.
  c.property("commandBufferCount", &Camera::commandBufferCount);

  c.method("Reset", &Camera::Reset);
  c.method("ResetTransparencySortSettings", &Camera::ResetTransparencySortSettings);
  c.method("ResetAspect", &Camera::ResetAspect);
  c.method("ResetCullingMatrix", &Camera::ResetCullingMatrix);
  c.method("SetReplacementShader", &Camera::SetReplacementShader);
  c.method("ResetReplacementShader", &Camera::ResetReplacementShader);
  // Both forms take two arguments, so the first one decides: a single RenderBuffer or a vector of
  // them. The second argument is one RenderBuffer in either case.
  c.method("SetTargetBuffers",
           overload<void (Camera::*)(const RenderBuffer&, const RenderBuffer&)>(&Camera::SetTargetBuffers),
           overload<void (Camera::*)(const std::vector<RenderBuffer>&, const RenderBuffer&)>(&Camera::SetTargetBuffers));
  c.method("ResetWorldToCameraMatrix", &Camera::ResetWorldToCameraMatrix);
  c.method("ResetProjectionMatrix", &Camera::ResetProjectionMatrix);
  c.method("CalculateObliqueMatrix", &Camera::CalculateObliqueMatrix);
  // WorldToScreenPoint(p) fits Point1 and WorldToScreenPoint(p, eye) fits Point2. The three
  // conversions after it follow the same pattern, and so do the two ray methods with Ray1 and
  // Ray2.
  c.method("WorldToScreenPoint", overload<Point2>(&Camera::WorldToScreenPoint), overload<Point1>(&Camera::WorldToScreenPoint));
  c.method("WorldToViewportPoint", overload<Point2>(&Camera::WorldToViewportPoint),
           overload<Point1>(&Camera::WorldToViewportPoint));
  c.method("ViewportToWorldPoint", overload<Point2>(&Camera::ViewportToWorldPoint),
           overload<Point1>(&Camera::ViewportToWorldPoint));
  c.method("ScreenToWorldPoint", overload<Point2>(&Camera::ScreenToWorldPoint), overload<Point1>(&Camera::ScreenToWorldPoint));
  // The conversions between screen and viewport are registered without a cast, since each has a
  // single signature, and scripts get no list of alternatives for them.
  c.method("ScreenToViewportPoint", &Camera::ScreenToViewportPoint);
  c.method("ViewportToScreenPoint", &Camera::ViewportToScreenPoint);
  c.method("ViewportPointToRay", overload<Ray2>(&Camera::ViewportPointToRay), overload<Ray1>(&Camera::ViewportPointToRay));
  c.method("ScreenPointToRay", overload<Ray2>(&Camera::ScreenPointToRay), overload<Ray1>(&Camera::ScreenPointToRay));
  // Registered from a single pointer, so the script must supply the full native argument list. A
  // default value in a C++ declaration is not part of the pointer type and cannot be filled in
  // through it.
  c.method("CalculateFrustumCorners", &Camera::CalculateFrustumCorners);
  // From here to ResetStereoViewMatrices each stereo getter, setter and reset is a method and not
  // a property.
  c.method("GetStereoNonJitteredProjectionMatrix", &Camera::GetStereoNonJitteredProjectionMatrix);
  c.method("GetStereoViewMatrix", &Camera::GetStereoViewMatrix);
  c.method("CopyStereoDeviceProjectionMatrixToNonJittered", &Camera::CopyStereoDeviceProjectionMatrixToNonJittered);
  c.method("GetStereoProjectionMatrix", &Camera::GetStereoProjectionMatrix);
  c.method("SetStereoProjectionMatrix", &Camera::SetStereoProjectionMatrix);
  c.method("ResetStereoProjectionMatrices", &Camera::ResetStereoProjectionMatrices);
  c.method("SetStereoViewMatrix", &Camera::SetStereoViewMatrix);
  c.method("ResetStereoViewMatrices", &Camera::ResetStereoViewMatrices);
  // Five signatures that all return bool. Three arguments mean a RenderTexture, an int and an Eye;
  // with two or one, the type of the first argument separates Cubemap from RenderTexture. A call
  // such as RenderToCubemap(texture, 3) therefore needs the type of texture to be resolved, and a
  // Cubemap has no form that takes an Eye.
  c.method("RenderToCubemap", overload<bool (Camera::*)(RenderTexture*, int32_t, Eye)>(&Camera::RenderToCubemap),
           overload<bool (Camera::*)(Cubemap*, int32_t)>(&Camera::RenderToCubemap),
           overload<bool (Camera::*)(RenderTexture*, int32_t)>(&Camera::RenderToCubemap),
           overload<bool (Camera::*)(Cubemap*)>(&Camera::RenderToCubemap),
           overload<bool (Camera::*)(RenderTexture*)>(&Camera::RenderToCubemap));
  // The three render entries are separate script names and not overloads, so a script selects the
  // variant by name.
  c.method("Render", &Camera::Render);
  c.method("RenderWithShader", &Camera::RenderWithShader);
  c.method("RenderDontRestore", &Camera::RenderDontRestore);
  c.method("CopyFrom", &Camera::CopyFrom);
  // The plural, the All and the singular removal are distinct entries with similar names; check
  // which native function each string is paired with before editing one.
  c.method("RemoveCommandBuffers", &Camera::RemoveCommandBuffers);
  c.method("RemoveAllCommandBuffers", &Camera::RemoveAllCommandBuffers);
  c.method("AddCommandBuffer", &Camera::AddCommandBuffer);
  c.method("AddCommandBufferAsync", &Camera::AddCommandBufferAsync);
  c.method("RemoveCommandBuffer", &Camera::RemoveCommandBuffer);
  c.method("GetCommandBuffers", &Camera::GetCommandBuffers);
}

}  // namespace Quick
