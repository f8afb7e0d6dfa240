// IconText: the inline-image text for script texts, whose image tags name sprites that a loader installed at
// start-up delivers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/text/UITextPic.h"
#include "platform/engine/EngineObject.h"
#include "platform/system/Ref.h"

// Each "<img src=NAME scale=S />" becomes the bare NAME (which the inline-image text turns into a quad and an
// image) and one icon of that name and scale, whose sprite the loader delivers at once or later.
class IconText : public UITextPic {
  DRUNE_CLASS("", IconText, UITextPic);

public:
  using Delivery = std::function<void(const System::Ref<HalvaneEngine::EngineObject>& sprite)>;
  using Loader = std::function<void(const std::string& imageName, const Delivery& deliver)>;

  // Shared by every IconText; the frame-loop component sets it when it wakes.
  static inline Loader loadCallBack;
  // Called by this class's own image placement; nothing in the system sets it.
  std::function<void()> updateCallBack;

  IconText();

  // Converts, then the styled text's setter.
  void set_text(const std::string& value) override;
  // Without image tags the text is answered unchanged and the icon list kept. A tag written before the loader
  // exists still becomes its name, and no sprite is asked for.
  virtual std::string ConvertTextAndIcons(const std::string& str);
  const std::vector<System::Ref<HalvaneEngine::UI::Image>>& GetImages() const { return m_ImagesPool; }
  // The inherited placement, then every image in use stops catching pointer rays, then updateCallBack. The
  // placement after each frame's updates is the inherited one.
  void UpdateQuadImage();

  ~IconText() override;

private:
  // Deliveries that arrive after the component is gone check this first.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
