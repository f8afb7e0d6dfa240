// Tells an image's material the inverse of the image's scale each frame and pins it to the canvas position.
#include "display/ui/ImageIgnoreScale.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/ui/Image.h"
#include "platform/system/Exception.h"

// Sends an image's material, on each update, the canvas's local scale divided by the image's
// overall scale, then moves the image to the canvas's local position. Start looks up the material
// and the canvas once. A missing image raises an error there, but a missing canvas or material
// only raises one in Update.
void ImageIgnoreScale::Start() {
  auto image = GetComponent<HalvaneEngine::UI::Image>();
  if (!image) throw System::NullReferenceException();
  mat = image->material();
  canvas = sceneObject()->GetComponentInParent<HalvaneEngine::Canvas>();
}

void ImageIgnoreScale::Update() {
  if (!mat || !canvas) throw System::NullReferenceException();
  static const int32_t unScale = HalvaneEngine::Shader::PropertyToID(std::string("unScale"));
  HalvaneEngine::Transform* own = transform();
  HalvaneEngine::Transform* canvasTransform = canvas->transform();
  const HalvaneEngine::Vector3 c = canvasTransform->localScale(), lossy = own->lossyScale();
  // Worked per axis: a canvas scale of 0.5 and an overall image scale of 2 send 0.25.
  mat->SetVector(unScale, HalvaneEngine::Vector4(c.x / lossy.x, c.y / lossy.y, c.z / lossy.z, 1));
  own->set_position(canvasTransform->localPosition());
}
