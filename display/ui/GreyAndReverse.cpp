// Greys an object out with its images and texts, and restores the colours it had when it woke.
#include "display/ui/GreyAndReverse.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Shadow.h"
#include "platform/engine/ui/Text.h"

using HalvaneEngine::Material;
using HalvaneEngine::Shader;

namespace {

// Switches a group of UI elements between a grey look and their own colours. Awake gives one
// shared material to the images and records the texts and shadows with their colours. SetGrey and
// ReverseColor then flip a shader property on that material and recolour the recorded components,
// so both need Awake to have run. Components and colours sit in parallel lists, matched by index.
int32_t GrayStateId() {
  static const int32_t id = Shader::PropertyToID(std::string("_ShowGrayState"));
  return id;
}

}  // namespace

void GreyAndReverse::Awake() {
  // An external material is used as it is, not cloned, so the grey state is written to that same
  // object and shows wherever else it is drawn with.
  if (externMat) {
    ControlMat = externMat;
  } else {
    ControlMat = System::MakeRef<Material>(Shader::Find(isMask2 ? "Custom/UI/GrayMask_2" : "Custom/UI/GrayMask").get());
  }
  if (auto own = GetComponent<HalvaneEngine::UI::Image>()) own->set_material(ControlMat);
  for (const auto& image : sceneObject()->GetComponentsInChildren<HalvaneEngine::UI::Image>(false)) {
    image->set_material(ControlMat);
  }
  for (const auto& text : sceneObject()->GetComponentsInChildren<HalvaneEngine::UI::Text>(false)) {
    texts.push_back(text);
    // Pushed together with its text, so that index k means the same text in both lists when
    // ReverseColor walks them.
    oldTextColors.push_back(text->color());
  }
  for (const auto& shadow : sceneObject()->GetComponentsInChildren<HalvaneEngine::UI::Shadow>(false)) {
    shadows.push_back(shadow);
    oldShadowColors.push_back(shadow->effectColor());
  }
}

void GreyAndReverse::SetGrey() {
  // One write reaches all the images that share the material. Texts and shadows are not given it,
  // which is why they are recoloured one by one.
  ControlMat->SetFloat(GrayStateId(), 1);
  for (const auto& shadow : shadows) shadow->set_effectColor(greyShadowColor);
  for (const auto& text : texts) text->set_color(greyTextColor);
  isGrey = true;
}

void GreyAndReverse::ReverseColor() {
  ControlMat->SetFloat(GrayStateId(), 0);
  for (size_t k = 0; k < shadows.size(); ++k) shadows[k]->set_effectColor(oldShadowColors[k]);
  for (size_t k = 0; k < texts.size(); ++k) texts[k]->set_color(oldTextColors[k]);
  isGrey = false;
}

void GreyAndReverse::CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const {
  FrameBehaviour::CopyFieldsTo(clone, map);
  auto& copy = static_cast<GreyAndReverse&>(clone);
  // The material in use, the recorded lists and isGrey are not copied here; Awake builds the
  // material and the lists from the clone's own children.
  copy.externMat = externMat;
  copy.greyShadowColor = greyShadowColor;
  copy.greyTextColor = greyTextColor;
  copy.isMask2 = isMask2;
}
