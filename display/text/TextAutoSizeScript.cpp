// Self-sizing texts.
#include "display/text/TextAutoSizeScript.h"

#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "resources/SuperFunction.h"

// Keeps a rectangle as tall as its text: Awake hooks Reset to the text's layout callback, and
// Reset resizes the rectangle and then dispatches the event. The callback holds a raw pointer to
// this object, so the destructor clears the shared flag that it checks first.
TextAutoSizeScript::~TextAutoSizeScript() { *_alive = false; }

void TextAutoSizeScript::Awake() {
  text = GetComponent<HalvaneEngine::UI::Text>();
  if (!text) return;
  std::weak_ptr<bool> alive = _alive;
  TextAutoSizeScript* self = this;
  text->RegisterDirtyLayoutCallback([alive, self] {
    if (auto flag = alive.lock(); flag && *flag) self->Reset();
  });
}

void TextAutoSizeScript::Reset() {
  // Resizing marks the layout dirty again, which would call back into Reset.
  if (_resetting || !text) return;
  auto* rt = dynamic_cast<HalvaneEngine::RectTransform*>(transform());
  if (rt == nullptr) return;
  _resetting = true;
  rt->set_sizeDelta(HalvaneEngine::Vector2(rt->sizeDelta().x, text->preferredHeight()));
  _resetting = false;
  // Sent after the guard is lowered, so a listener that changes the text gets a new resize.
  superFunction::SuperFunction::Instance()->DispatchEvent(sceneObject(), RESET_EVENT);
}
