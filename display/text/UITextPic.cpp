// Inline images and links: the output pass, the mesh rebuild, image placement and the link hit test.
#include "display/text/UITextPic.h"

#include <algorithm>
#include <cctype>

#include "display/text/TextRegex.h"
#include "platform/engine/Application.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/system/Utf16.h"

using namespace HalvaneEngine;
using System::Ref;
using TextRegex::Match;
using TextRegex::Pattern;

namespace {

// Group 1 is the image name, group 2 the size and group 3 the width. The pattern is built once and
// never freed, so it stays usable while other statics are being destroyed.
const Pattern& QuadRegex() {
  static const auto* const p =
      new Pattern(u"<quad name=(.+?) size=(\\d*\\.?\\d+%?) width=(\\d*\\.?\\d+%?) />", Pattern::DotAll);
  return *p;
}

// Group 1 is the target, which ends at whitespace or '>', and group 2 the label. The lazy label
// stops at the nearest closing tag.
const Pattern& HrefRegex() {
  static const auto* const p = new Pattern(u"<a href=([^>\\n\\s]+)>(.*?)(</a>)", Pattern::DotAll);
  return *p;
}

// Matches whatever may take up no glyph in compact numbering: style tags, link tags and single
// whitespace characters. Quad tags are matched too, and callers recognise them by their start
// because they keep one glyph.
const Pattern& RemoveRegex() {
  static const auto* const p = new Pattern(
      u"<b>|</b>|<i>|</i>|<size=.*?>|</size>|<color=.*?>|</color>|<material=.*?>|</material>|"
      u"<quad name=(.+?) size=(\\d*\\.?\\d+%?) width=(\\d*\\.?\\d+%?) />|<a href=([^>\\n\\s]+)>|</a>|\\s",
      Pattern::DotAll);
  return *p;
}

// The output text, shared by every UITextPic (main thread only).
std::u16string& TextBuilder() {
  static auto* const builder = new std::u16string();
  return *builder;
}

// Every occurrence of the name outside the quad tags already in the text: a name inside a tag (the tag's own
// name, or letters of "name" and "size") would break the tag it stands in.
void ReplaceOutsideQuads(std::u16string& text, const std::u16string& from, const std::u16string& to,
                         const Pattern& quads) {
  // An empty name would be found at every position without moving pos forward, so the loop would
  // not end.
  if (from.empty()) return;
  std::vector<Match> tags = quads.FindAll(text);
  std::u16string out;
  size_t pos = 0;
  size_t tag = 0;
  while (pos < text.size()) {
    while (tag < tags.size() && static_cast<size_t>(tags[tag].end) <= pos) ++tag;
    size_t at = text.find(from, pos);
    if (at == std::u16string::npos) break;
    if (tag < tags.size() && at + from.size() > static_cast<size_t>(tags[tag].start) &&
        at < static_cast<size_t>(tags[tag].end)) {
      // Inside a tag: copy the tag as it is.
      auto end = static_cast<size_t>(tags[tag].end);
      out.append(text, pos, end - pos);
      pos = end;
      continue;
    }
    out.append(text, pos, at - pos);
    // The inserted tag goes to the output and is not searched again in this call, although it
    // contains the name itself.
    out += to;
    pos = at + from.size();
  }
  out.append(text, std::min(pos, text.size()), std::u16string::npos);
  text = std::move(out);
}

// The starts come from one left-to-right search, so they are sorted.
bool AtQuadStart(const std::vector<int32_t>& quadStarts, int32_t index) {
  // Relies on RemoveRegex and QuadRegex reporting the same start for a quad tag.
  return std::binary_search(quadStarts.begin(), quadStarts.end(), index);
}

// What markup and blanks before an index take out of the drawn numbering (a quad keeps one glyph), as running
// sums over the matches (left to right), so each link's look-up is a search, not a walk over all markup.
class DroppedBefore {
public:
  DroppedBefore(const std::vector<Match>& removed, const std::vector<int32_t>& quadStarts) {
    // The leading zero makes _sums one longer than _starts, so _sums[n] is the total for the first
    // n matches.
    _sums.push_back(0);
    for (const Match& m : removed) {
      _starts.push_back(m.start);
      _sums.push_back(_sums.back() + (AtQuadStart(quadStarts, m.start) ? m.length() - 1 : m.length()));
    }
  }
  int32_t operator()(int32_t index) const {
    // Counts matches that start strictly before the index. With "<b>" at 0 and a 40-unit quad at
    // 3, the sums are 0, 3 and 42: index 3 gives 3, and index 50 gives 42.
    auto n = std::lower_bound(_starts.begin(), _starts.end(), index) - _starts.begin();
    return _sums[static_cast<size_t>(n)];
  }

private:
  std::vector<int32_t> _starts;
  std::vector<int32_t> _sums;
};

// A reference can outlive the engine object behind it, so a non-null image may already be
// destroyed.
bool Usable(const Ref<UI::Image>& image) { return image && !image->IsDestroyed(); }

}  // namespace

UITextPic::UITextPic() : m_OnHrefClick(System::MakeRef<HrefClickEvent>()) {}

// True for 7.1.0 to 7.1.4 followed by a non-digit: "7.1.4f1" passes, while "7.1.5f1" and
// "7.1.10f1" do not. The length test comes first because index 5 is read.
bool UITextPic::UsesFullNumbering(const std::string& version) {
  return version.size() > 5 && version.starts_with("7.1.") && !std::isdigit(static_cast<unsigned char>(version[5])) &&
         std::isdigit(static_cast<unsigned char>(version[4])) && version[4] <= '4';
}

// Remembering the current text keeps LateUpdate from resetting again for the same text. The next
// output pass creates new records, whose boxes stay empty until the mesh is rebuilt.
void UITextPic::ResetLinks() {
  previousText = text();
  m_HrefInfos.clear();
  isCreating_m_HrefInfos = true;
}

void UITextPic::ResetIconList() {
  ResetLinks();
  // Calls the base version by name, since this class's own Start calls ResetIconList and would
  // recurse.
  UIText::Start();
}

// Turns icon names into quad tags and links into coloured labels, then works out which vertices
// belong to each. Both the mesh rebuild and UpdateQuadImage run it, so it must be repeatable for
// the same text.
std::string UITextPic::GetOutputText() {
  std::u16string& builder = TextBuilder();
  builder.clear();
  int32_t indexText = 0;
  fixedString = System::ToUtf16(text());
  const std::u16string size = System::ToUtf16(std::to_string(fontSize()));
  // List order matters for overlapping names: if "a" stands before "ab", the text "ab" becomes the
  // tag for "a" followed by "b".
  if (inspectorIconList) {
    for (const IconName& icon : *inspectorIconList) {
      if (icon.name.empty()) continue;
      std::u16string name = System::ToUtf16(icon.name);
      ReplaceOutsideQuads(fixedString, name, u"<quad name=" + name + u" size=" + size + u" width=1 />", QuadRegex());
    }
  }
  size_t count = 0;
  const std::u16string colorOpen = u"<color=" + System::ToUtf16(hyperlinkColor) + u">";
  for (const Match& m : HrefRegex().FindAll(fixedString)) {
    builder.append(fixedString, static_cast<size_t>(indexText), static_cast<size_t>(m.start - indexText));
    builder += colorOpen;
    // Taken after the colour tag is appended, so it is the label's start in the output text, not
    // in the source text.
    auto b = static_cast<int32_t>(builder.size());
    std::u16string label = m.Group(fixedString, 2);
    auto g = static_cast<int32_t>(label.size());
    // Full numbering gives vertices at once, four per character. Compact numbering keeps character
    // positions here, because the markup after this link is not yet known, and converts them at
    // the end.
    int32_t start = usesNewRendering ? b : 4 * b;
    int32_t end = usesNewRendering ? b + g - 1 : 4 * (b + g) - 1;
    if (isCreating_m_HrefInfos) {
      auto info = System::MakeRef<HrefInfo>();
      info->startIndex = start;
      info->endIndex = end;
      info->name = System::ToUtf8(m.Group(fixedString, 1));
      m_HrefInfos.push_back(info);
    } else if (count < m_HrefInfos.size()) {
      // Later passes write raw positions into the existing records, so the conversion below starts
      // afresh and the boxes from the last mesh survive.
      m_HrefInfos[count]->startIndex = start;
      m_HrefInfos[count]->endIndex = end;
      ++count;
    }
    builder += label;
    builder += u"</color>";
    indexText = m.end;
  }
  isCreating_m_HrefInfos = false;
  builder.append(fixedString, static_cast<size_t>(indexText), std::u16string::npos);
  const std::u16string output = builder;
  m_OutputText = System::ToUtf8(output);

  m_ImagesVertexIndex.clear();
  std::vector<Match> quads = QuadRegex().FindAll(output);
  std::vector<int32_t> quadStarts;
  for (const Match& q : quads) quadStarts.push_back(q.start);
  std::vector<Match> removed;
  if (usesNewRendering) removed = RemoveRegex().FindAll(output);
  // A quad's glyph moves down by the markup before it that is not a quad, counted while the moved position is
  // still past the markup's start, and by all but one glyph of each earlier quad. Quads come in order, so each
  // one's count carries on from where the one before stopped: the whole pass walks the markup once.
  size_t markup = 0;
  int32_t dropped = 0, earlierQuads = 0;
  for (size_t q = 0; q < quads.size(); ++q) {
    int32_t p = quads[q].start;
    if (usesNewRendering) {
      // For "<b>A</b>" followed by a quad at 8, the tags take out 3 and then 4 units, which leaves
      // glyph 1 and a last vertex of 4 * 1 + 3 = 7.
      for (; markup < removed.size() && removed[markup].start < p - dropped; ++markup) {
        if (!AtQuadStart(quadStarts, removed[markup].start)) dropped += removed[markup].length();
      }
      p -= dropped + earlierQuads;
      earlierQuads += quads[q].length() - 1;
    }
    m_ImagesVertexIndex.push_back(4 * p + 3);
  }
  if (usesNewRendering) {
    const DroppedBefore droppedBefore(removed, quadStarts);
    for (const auto& info : m_HrefInfos) {
      // For "Hi " and a blue link labelled "go", the label spans 15 to 16 in the output. The space
      // and the 12-unit colour tag take out 13, giving vertices 8 to 15: the third and fourth
      // drawn glyphs.
      int32_t startSum = droppedBefore(info->startIndex);
      int32_t endSum = droppedBefore(info->endIndex);
      info->startIndex = (info->startIndex - startSum) * 4;
      info->endIndex = (info->endIndex - endSum) * 4 + 3;
    }
  }
  return m_OutputText;
}

void UITextPic::OnPopulateMesh(UI::VertexHelper& vh) {
  // The renderer draws the output text; the component's text stays as written.
  std::string output = GetOutputText();
  // Comes after the output pass, which has just refreshed the vertex indices used below.
  PopulateText(vh, output);
  const int32_t vertexCount = vh.currentVertCount();
  positions.clear();
  const int32_t half = fontSize() / 2;
  for (int32_t v : m_ImagesVertexIndex) {
    // A quad whose vertices were not generated gets no position, so positions can be shorter than
    // the list of quads.
    if (v >= vertexCount || v < 3) continue;
    UIVertex last = vh.PopulateUIVertex(v);
    // The image is anchored half a font size right of and above the glyph's last vertex, in whole
    // units: 11 for size 22 and also for 23.
    positions.push_back(Vector2(last.position.x + static_cast<float>(half), last.position.y + static_cast<float>(half)) +
                        imageOffset);
    // The quad's glyph collapses to a point.
    last.position = vh.PopulateUIVertex(v - 3).position;
    // Writes the last three vertices at the first one's position, so all four coincide and nothing
    // is drawn there.
    for (int32_t j = v; j > v - 3; --j) vh.SetUIVertex(last, j);
  }
  for (const auto& info : m_HrefInfos) {
    // Cleared before the range check, so a link that is no longer drawn stops catching clicks.
    info->boxes.clear();
    if (info->startIndex < 0 || info->startIndex >= vertexCount) continue;
    Vector3 p = vh.PopulateUIVertex(info->startIndex).position;
    // Starts as an empty box at the first vertex and grows around the following ones. A vertex
    // left of the box closes it and starts another.
    Rect box(p.x, p.y, 0, 0);
    for (int32_t i = info->startIndex; i < info->endIndex && i < vertexCount; ++i) {
      p = vh.PopulateUIVertex(i).position;
      if (p.x < box.xMin()) {
        // The label wrapped: a box per line.
        info->boxes.push_back(box);
        box = Rect(p.x, p.y, 0, 0);
      } else {
        box = Rect::MinMaxRect(std::min(box.xMin(), p.x), std::min(box.yMin(), p.y), std::max(box.xMax(), p.x),
                               std::max(box.yMax(), p.y));
      }
    }
    info->boxes.push_back(box);
  }
  // The images are moved in the next LateUpdate, using the positions just collected.
  updateQuad = true;
}

// Matches pooled images to quad tags by order: image i serves quad i. Missing images are created,
// and surplus ones are queued for LateUpdate to destroy.
void UITextPic::UpdateQuadImage() {
  std::u16string output = System::ToUtf16(GetOutputText());
  std::vector<Match> quads = QuadRegex().FindAll(output);
  auto isWaiting = [&](const Ref<UI::Image>& image) {
    return std::find(culled_ImagesPool.begin(), culled_ImagesPool.end(), Ref<SceneObject>(image->sceneObject())) !=
           culled_ImagesPool.end();
  };
  for (size_t i = 0; i < quads.size(); ++i) {
    std::erase_if(m_ImagesPool, [](const Ref<UI::Image>& image) { return !Usable(image); });
    // An empty pool first adopts images already among the children, before new ones are made.
    if (m_ImagesPool.empty() && sceneObject() != nullptr) {
      m_ImagesPool = sceneObject()->GetComponentsInChildren<UI::Image>(true);
    }
    // At most one image is added per round, which is enough for the pool to hold an entry at index
    // i.
    if (m_ImagesPool.size() < quads.size()) {
      auto object = System::MakeRef<SceneObject>("Image");
      if (sceneObject() != nullptr) object->set_layer(sceneObject()->layer());
      auto rect = object->AddComponent<RectTransform>();
      rect->SetParent(rectTransform(), false);
      rect->set_anchoredPosition3D(Vector3::zero);
      rect->set_localRotation(Quaternion::identity);
      rect->set_localScale(Vector3(1, 1, 1));
      m_ImagesPool.push_back(object->AddComponent<UI::Image>());
    }
    const Ref<UI::Image>& image = m_ImagesPool[i];
    Vector2 offset;
    std::string name = System::ToUtf8(quads[i].Group(output, 1));
    // An image that already shows a sprite of this name keeps its sprite and size.
    if (!image->sprite() || image->sprite()->name() != name) {
      if (inspectorIconList) {
        for (const IconName& icon : *inspectorIconList) {
          if (icon.name != name) continue;
          image->set_sprite(icon.sprite);
          image->set_preserveAspect(true);
          float side = static_cast<float>(fontSize()) * ImageScalingFactor;
          // Font size 20, factor 1 and scale (1.5, 1) give an image of 30 by 20.
          image->rectTransform()->set_sizeDelta(Vector2(side * icon.scale.x, side * icon.scale.y));
          offset = icon.offset;
          break;
        }
      }
    }
    image->set_enabled(true);
    // Before the first mesh rebuild there are no positions yet, and the image stays where it is.
    if (i < positions.size()) {
      positions[i] = positions[i] + offset;
      image->rectTransform()->set_anchoredPosition(positions[i]);
    }
  }
  auto cull = [&](size_t i) {
    // Copied rather than referenced, because the erase below removes the pool's own entry.
    const Ref<UI::Image> image = m_ImagesPool[i];
    if (!Usable(image) || isWaiting(image)) return;
    culled_ImagesPool.push_back(Ref<SceneObject>(image->sceneObject()));
    m_ImagesPool.erase(m_ImagesPool.begin() + static_cast<std::ptrdiff_t>(i));
  };
  if (quads.empty()) {
    for (size_t i = m_ImagesPool.size(); i-- > 1;) cull(i);
  }
  // Walks from the back so erasing does not shift entries still to be visited. With five images
  // and three quads, index 4 goes first, then 3.
  for (size_t i = m_ImagesPool.size(); i-- > quads.size();) cull(i);
  if (!culled_ImagesPool.empty()) clearImages = true;
}

void UITextPic::SetVerticesDirty() {
  UIText::SetVerticesDirty();
  updateQuad = true;
}

void UITextPic::OnEnable() {
  // Set before the base class is enabled, so an output pass started from there already uses the
  // right numbering.
  usesNewRendering = !UsesFullNumbering(Application::halvaneVersion());
  UIText::OnEnable();
  // The colour and quad tags in the output text take effect only as rich text.
  set_supportRichText(true);
  set_alignByGeometry(true);
  for (const auto& image : m_ImagesPool) {
    if (Usable(image)) image->set_enabled(true);
  }
  updateQuad = true;
  UITextPic* self = this;
  // The listener holds a plain pointer to this component. The stored id lets OnDisable take it off
  // again, so repeated enabling does not stack up listeners.
  listenerId = m_OnHrefClick->AddListener([self](const std::string& target) { self->OnHrefClick(target); });
}

void UITextPic::OnDisable() {
  UIText::OnDisable();
  for (const auto& image : m_ImagesPool) {
    if (Usable(image)) image->set_enabled(false);
  }
  m_OnHrefClick->RemoveListener(listenerId);
}

void UITextPic::Start() {
  // May be null; the pointer and selection handlers check it before use.
  button = GetComponent<UI::Button>();
  ResetIconList();
}

void UITextPic::LateUpdate() {
  UIText::LateUpdate();
  // Catches a text change from any path by comparing values. The links are reset before the images
  // are placed, so the pass below builds the new records.
  if (previousText != text()) {
    ResetLinks();
    updateQuad = true;
  }
  // The mutex is recursive, so code reached from here on the same thread may lock it again.
  std::lock_guard<std::recursive_mutex> hold(thisLock);
  if (updateQuad) {
    UpdateQuadImage();
    updateQuad = false;
  }
  if (clearImages) {
    // The list is emptied before anything is destroyed, so the loop walks a local copy. Placement
    // ran first, so images it queued go in this same frame.
    auto waiting = std::move(culled_ImagesPool);
    culled_ImagesPool.clear();
    for (const auto& object : waiting) {
      if (object && !object->IsDestroyed()) EngineObject::DestroyImmediate(object.get());
    }
    clearImages = false;
  }
}

void UITextPic::OnPointerClick(EventSystems::PointerEventData* eventData) {
  if (eventData == nullptr) return;
  // The boxes are in the rectangle's local space, so the screen position is converted before the
  // hit test.
  UI::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), eventData->position(),
                                                               eventData->pressEventCamera(), lp);
  for (const auto& info : m_HrefInfos) {
    for (const Rect& box : info->boxes) {
      if (box.Contains(lp)) {
        // The first box hit ends the search. Returning at once also means the link list is not
        // walked further after listeners have run, and they may change the text.
        m_OnHrefClick->Invoke(info->name);
        return;
      }
    }
  }
}

void UITextPic::OnPointerEnter(EventSystems::PointerEventData* eventData) {
  (void)eventData;
  // Recorded even without a button; the tint needs one that is active and enabled.
  selected = true;
  if (button && button->isActiveAndEnabled()) {
    for (const auto& image : m_ImagesPool) {
      if (Usable(image)) image->set_color(button->colors().highlightedColor);
    }
  }
}

void UITextPic::OnSelect(EventSystems::BaseEventData* eventData) {
  (void)eventData;
  selected = true;
  if (button && button->isActiveAndEnabled()) {
    for (const auto& image : m_ImagesPool) {
      if (Usable(image)) image->set_color(button->colors().highlightedColor);
    }
  }
}

void UITextPic::OnPointerExit(EventSystems::PointerEventData* eventData) {
  (void)eventData;
  selected = false;
  bool active = button && button->isActiveAndEnabled();
  for (const auto& image : m_ImagesPool) {
    // Without an active button the images take the text's own colour, whereas OnDeselect leaves
    // them as they are.
    if (Usable(image)) image->set_color(active ? button->colors().normalColor : color());
  }
}

void UITextPic::OnDeselect(EventSystems::BaseEventData* eventData) {
  (void)eventData;
  selected = false;
  if (button && button->isActiveAndEnabled()) {
    for (const auto& image : m_ImagesPool) {
      if (Usable(image)) image->set_color(button->colors().normalColor);
    }
  }
}

void UITextPic::CopyFieldsTo(Component& clone, const CloneMap& map) const {
  UIText::CopyFieldsTo(clone, map);
  auto& t = static_cast<UITextPic&>(clone);
  // The clone gets its own list, so editing one does not change the other, and a null list becomes
  // an empty one. Link records and pooled images are not copied here; the clone's Start resets its
  // links.
  t.inspectorIconList = std::make_shared<std::vector<IconName>>(inspectorIconList ? *inspectorIconList
                                                                                  : std::vector<IconName>());
  t.ImageScalingFactor = ImageScalingFactor;
  t.hyperlinkColor = hyperlinkColor;
  t.imageOffset = imageOffset;
  t.isCreating_m_HrefInfos = isCreating_m_HrefInfos;
}
