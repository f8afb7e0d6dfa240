// HalvaneEngine.Animation: the legacy animation component's clips, play modes, fades, blends and queues.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animation.h"

namespace Quick {

using HalvaneEngine::Animation;
using HalvaneEngine::AnimationClip;
using HalvaneEngine::AnimationState;
using HalvaneEngine::PlayMode;
using HalvaneEngine::QueueMode;
using Name = std::optional<std::string>;

// Exposes the Animation component to scripts: settings as properties, playback and clip management
// as methods. One script name often covers several C++ forms, listed together in a single method
// call. Forms are given either as overload<> casts, which pick an exact signature, or as lambdas,
// which pass on just the arguments they take and leave the rest to Animation.
DRUNE_JS_BINDING(HalvaneEngine_AnimationJsBinding, Animation);

void HalvaneEngine_AnimationJsBinding::Export() {
  using A = Animation;
  using StateRef = System::Ref<AnimationState>;
  ClassBuilder<A> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  c.property("clip", &A::clip, &A::set_clip);
  c.property("playAutomatically", &A::playAutomatically, &A::set_playAutomatically);
  c.property("wrapMode", &A::wrapMode, &A::set_wrapMode);
  c.property("isPlaying", &A::isPlaying);
  c.property("animatePhysics", &A::animatePhysics, &A::set_animatePhysics);
  c.property("cullingType", &A::cullingType, &A::set_cullingType);
  c.property("localBounds", &A::localBounds, &A::set_localBounds);
  // The casts are required because Stop has two C++ overloads. The form with a Name acts on that
  // name, the other takes no argument.
  c.method("Stop", overload<void (A::*)(const Name&)>(&A::Stop), overload<void (A::*)()>(&A::Stop));
  c.method("Rewind", overload<void (A::*)(const Name&)>(&A::Rewind), overload<void (A::*)()>(&A::Rewind));
  c.method("Sample", &A::Sample);
  // A separate member from the isPlaying property; the two names differ only in the case of the
  // first letter, which counts in both C++ and script.
  c.method("IsPlaying", &A::IsPlaying);
  // Two of the four forms take one argument, a PlayMode or a Name, so only the argument's type
  // tells them apart.
  c.method("Play", overload<bool (A::*)(const Name&, PlayMode)>(&A::Play), overload<bool (A::*)(PlayMode)>(&A::Play),
           overload<bool (A::*)(const Name&)>(&A::Play), overload<bool (A::*)()>(&A::Play));
  // Lambdas stand in for member pointers because a pointer drops default arguments. A call with
  // just a name runs a.CrossFade(n), and Animation supplies the fade and mode.
  c.method("CrossFade", [](A& a, const Name& n, float f, PlayMode m) { a.CrossFade(n, f, m); },
           [](A& a, const Name& n, float f) { a.CrossFade(n, f); }, [](A& a, const Name& n) { a.CrossFade(n); });
  c.method("Blend", [](A& a, const Name& n, float w, float f) { a.Blend(n, w, f); },
           [](A& a, const Name& n, float w) { a.Blend(n, w); }, [](A& a, const Name& n) { a.Blend(n); });
  // The written return type makes all four forms yield the same Ref to the queued state. For
  // example, a name and 0.2 match the second lambda, leaving both modes to Animation.
  c.method("CrossFadeQueued", [](A& a, const Name& n) -> StateRef { return a.CrossFadeQueued(n); },
           [](A& a, const Name& n, float f) -> StateRef { return a.CrossFadeQueued(n, f); },
           [](A& a, const Name& n, float f, QueueMode q) -> StateRef { return a.CrossFadeQueued(n, f, q); },
           [](A& a, const Name& n, float f, QueueMode q, PlayMode m) -> StateRef { return a.CrossFadeQueued(n, f, q, m); });
  c.method("PlayQueued", [](A& a, const Name& n, QueueMode q, PlayMode m) -> StateRef { return a.PlayQueued(n, q, m); },
           [](A& a, const Name& n, QueueMode q) -> StateRef { return a.PlayQueued(n, q); },
           [](A& a, const Name& n) -> StateRef { return a.PlayQueued(n); });
  // The forms take five, four or two arguments. There is none with three, so a first int32_t must
  // come with the second.
  c.method("AddClip",
           overload<void (A::*)(AnimationClip*, const Name&, int32_t, int32_t, bool)>(&A::AddClip),
           overload<void (A::*)(AnimationClip*, const Name&, int32_t, int32_t)>(&A::AddClip),
           overload<void (A::*)(AnimationClip*, const Name&)>(&A::AddClip));
  // Both forms take one argument, so a clip or a name is told apart by type alone.
  c.method("RemoveClip", overload<void (A::*)(AnimationClip*)>(&A::RemoveClip),
           overload<void (A::*)(const Name&)>(&A::RemoveClip));
  c.method("GetClipCount", &A::GetClipCount);
  c.method("SyncLayer", &A::SyncLayer);
  c.method("GetEnumerator", &A::GetEnumerator);
  c.method("GetClip", &A::GetClip);
}

}  // namespace Quick
