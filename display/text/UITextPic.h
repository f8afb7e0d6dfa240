// UITextPic: a styled text that shows inline images over the gaps its quad tags leave and reports clicks on its
// link labels.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "display/text/UIText.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UIEvent.h"

// An icon: a name written in the text becomes this sprite's image.
struct IconName {
  std::string name;
  System::Ref<HalvaneEngine::Sprite> sprite;
  HalvaneEngine::Vector2 offset;  // added to the image position when the sprite is assigned
  HalvaneEngine::Vector2 scale;   // image size factors
};

// A link: the label's first and last vertex once the output pass is done, its target and the boxes it covers.
class HrefInfo : public System::Object {
  DRUNE_CLASS("", HrefInfo, System::Object);

public:
  HrefInfo() = default;
  int32_t startIndex = 0;
  int32_t endIndex = 0;
  std::string name;
  std::vector<HalvaneEngine::Rect> boxes;
};

// The link event: listeners get the link target.
class HrefClickEvent : public HalvaneEngine::UI::UIEventBase<std::string> {
  DRUNE_CLASS("", HrefClickEvent, System::Object);
};

// Quad tags "<quad name=N size=S width=W />" (or icon names from the list) draw as one glyph each, which the
// mesh rebuild collapses to a point and whose place an image child covers; link tags "<a href=T>label</a>" show
// the label in hyperlinkColor. Indices count UTF-16 units. Images are placed, and the ones no longer used
// destroyed, after each frame's updates, holding thisLock.
class UITextPic : public UIText,
                  public HalvaneEngine::EventSystems::IPointerClickHandler,
                  public HalvaneEngine::EventSystems::IPointerEnterHandler,
                  public HalvaneEngine::EventSystems::IPointerExitHandler,
                  public HalvaneEngine::EventSystems::ISelectHandler {
  DRUNE_CLASS("", UITextPic, UIText);

public:
  using IconList = std::shared_ptr<std::vector<IconName>>;

  UITextPic();

  IconList inspectorIconList = std::make_shared<std::vector<IconName>>();
  float ImageScalingFactor = 1;
  std::string hyperlinkColor = "blue";
  HalvaneEngine::Vector2 imageOffset;
  bool isCreating_m_HrefInfos = true;

  const System::Ref<HrefClickEvent>& onHrefClick() const { return m_OnHrefClick; }
  bool Selected() const { return selected; }
  // The link records start again, as before the first frame.
  void ResetIconList();

  virtual void OnHrefClick(const std::string& target) { (void)target; }
  void OnPointerClick(HalvaneEngine::EventSystems::PointerEventData* eventData) override;
  void OnPointerEnter(HalvaneEngine::EventSystems::PointerEventData* eventData) override;
  void OnPointerExit(HalvaneEngine::EventSystems::PointerEventData* eventData) override;
  void OnSelect(HalvaneEngine::EventSystems::BaseEventData* eventData) override;
  void OnDeselect(HalvaneEngine::EventSystems::BaseEventData* eventData);

  void SetVerticesDirty() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void LateUpdate() override;
  void CopyFieldsTo(HalvaneEngine::Component& clone, const HalvaneEngine::CloneMap& map) const override;

  // Read back by tests and subclasses.
  const std::vector<System::Ref<HalvaneEngine::UI::Image>>& imagesPool() const { return m_ImagesPool; }
  const std::vector<System::Ref<HrefInfo>>& hrefInfos() const { return m_HrefInfos; }
  const std::vector<HalvaneEngine::Vector2>& imagePositions() const { return positions; }
  const std::vector<int32_t>& imagesVertexIndex() const { return m_ImagesVertexIndex; }
  const std::string& outputText() const { return m_OutputText; }
  bool usesCompactNumbering() const { return usesNewRendering; }
  // True for engine versions whose renderer numbers every character, markup included.
  static bool UsesFullNumbering(const std::string& engineVersion);

protected:
  std::string GetOutputText();
  void UpdateQuadImage();
  void OnPopulateMesh(HalvaneEngine::UI::VertexHelper& vh) override;

  std::vector<System::Ref<HalvaneEngine::UI::Image>> m_ImagesPool;
  std::recursive_mutex thisLock;

private:
  void ResetLinks();

  System::Ref<HrefClickEvent> m_OnHrefClick;
  std::vector<System::Ref<HalvaneEngine::SceneObject>> culled_ImagesPool;
  bool clearImages = false;
  std::vector<int32_t> m_ImagesVertexIndex;
  std::u16string fixedString;
  bool updateQuad = false;
  std::string m_OutputText;
  System::Ref<HalvaneEngine::UI::Button> button;
  bool selected = false;
  std::vector<HalvaneEngine::Vector2> positions;
  std::string previousText;
  std::vector<System::Ref<HrefInfo>> m_HrefInfos;
  bool usesNewRendering = false;
  HalvaneEngine::Vector2 lp;
  int32_t listenerId = 0;
};
