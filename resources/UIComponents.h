// The lists of UI elements an object template carries, for scripts to reach without searching the tree.
#pragma once

#include <optional>
#include <vector>

#include "platform/engine/FrameBehaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/system/Ref.h"

// No behaviour of its own: the arrays are filled where a template is authored and read by scripts. A new one
// has every array null.
class UIComponents : public HalvaneEngine::FrameBehaviour {
  DRUNE_CLASS("", UIComponents, HalvaneEngine::FrameBehaviour);

public:
  template <class T>
  using Array = std::optional<std::vector<System::Ref<T>>>;

  UIComponents() = default;

  Array<HalvaneEngine::UI::Button> buttons;
  Array<HalvaneEngine::UI::Text> texts;
  Array<HalvaneEngine::UI::Image> images;
  Array<HalvaneEngine::UI::Toggle> toggles;
  Array<HalvaneEngine::UI::Slider> sliders;
  Array<HalvaneEngine::UI::InputField> inputs;
  Array<HalvaneEngine::UI::ScrollRect> scrollRects;
  Array<HalvaneEngine::SceneObject> objs;

protected:
  // Clones point at the clone's own elements where they lie inside the cloned tree.
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override {
    FrameBehaviour::CopyFieldsTo(clone, map);
    auto& copy = static_cast<UIComponents&>(clone);
    Map(buttons, copy.buttons, map);
    Map(texts, copy.texts, map);
    Map(images, copy.images, map);
    Map(toggles, copy.toggles, map);
    Map(sliders, copy.sliders, map);
    Map(inputs, copy.inputs, map);
    Map(scrollRects, copy.scrollRects, map);
    Map(objs, copy.objs, map);
  }

private:
  template <class T>
  static void Map(const Array<T>& from, Array<T>& to, const HalvaneEngine::CloneMap& map) {
    if (!from) {
      to.reset();
      return;
    }
    to.emplace();
    to->reserve(from->size());
    for (const auto& item : *from) to->push_back(map.Map(item));
  }
};
