// Fuzz target: a transition description from a package, read and then played for a few frames and stopped.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/system/Exception.h"
#include "platform/uikit/Transition.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetTween.h"

// Parses the bytes as JSON in the mode that reports bad text as a discarded value instead of
// throwing, then sets up a transition on an owner with one child. The transition is played,
// stepped by hand, reversed and stopped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json description = nlohmann::json::parse(data, data + size, nullptr, false);
  if (description.is_discarded()) return 0;
  System::Ref<Lumerel::CompositeWidget> owner(new Lumerel::CompositeWidget());
  System::Ref<Lumerel::Widget> child(new Lumerel::Widget());
  child->name = "a";
  owner->AddChild(child.get());
  System::Ref<Lumerel::Transition> t(new Lumerel::Transition(owner.get()));
  try {
    t->Setup(description);
  } catch (const System::FormatException&) {
    return 0;
  }
  owner->AddTransition(t.get());
  t->Play(2, 0, nullptr);
  // No frame loop runs here, so these calls alone move the tweens: eight steps of 0.1 make 0.8.
  for (int i = 0; i < 8; ++i) Lumerel::WidgetTween::Update(0.1f, 0.1f);
  t->PlayReverse();
  Lumerel::WidgetTween::Update(0.25f, 0.25f);
  t->Stop(true, true);
  owner->Dispose();
  Lumerel::WidgetTween::Clean();
  return 0;
}
