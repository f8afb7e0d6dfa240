// HalvaneEngine.Animator: parameters by name or hash, play and cross-fade, snapshots, layers, and the kept
// humanoid, root-motion and recorder values.
#include "bindings/JsBindingClass.h"

#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animator.h"

namespace Quick {

using HalvaneEngine::Animator;
using HalvaneEngine::AvatarIKGoal;
using HalvaneEngine::AvatarIKHint;
using HalvaneEngine::AvatarTarget;
using HalvaneEngine::HumanBodyBones;
using HalvaneEngine::MatchTargetWeightMask;
using HalvaneEngine::Quaternion;
using HalvaneEngine::Vector3;
using Name = std::optional<std::string>;

// Exposes Animator to scripts: state as properties, and parameter access, playback, IK, layer
// queries and target matching as methods. Parameters and states can be addressed by a name or by
// an int32_t hash, so many methods are registered in pairs that differ only in that first
// argument. Where trailing arguments may be left out, lambdas of growing or shrinking length call
// Animator with exactly what was given. Export itself keeps no state and adds no behaviour; it
// only decides which C++ form each script name can reach.
DRUNE_JS_BINDING(HalvaneEngine_AnimatorJsBinding, Animator);

void HalvaneEngine_AnimatorJsBinding::Export() {
  using A = Animator;
  ClassBuilder<A> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  // Static, so a script needs no Animator to turn a name into the hash that the int32_t forms
  // below accept. Hashing once and reusing the number avoids passing the string on each call.
  c.static_method("StringToHash", &A::StringToHash);

  c.property("isOptimizable", &A::isOptimizable);
  c.property("isHuman", &A::isHuman);
  c.property("hasRootMotion", &A::hasRootMotion);
  c.property("humanScale", &A::humanScale);
  c.property("isInitialized", &A::isInitialized);
  // The deltas and velocities are read-only here, while rootPosition and rootRotation just below
  // also take a setter.
  c.property("deltaPosition", &A::deltaPosition);
  c.property("deltaRotation", &A::deltaRotation);
  c.property("velocity", &A::velocity);
  c.property("angularVelocity", &A::angularVelocity);
  c.property("rootPosition", &A::rootPosition, &A::set_rootPosition);
  c.property("rootRotation", &A::rootRotation, &A::set_rootRotation);
  c.property("applyRootMotion", &A::applyRootMotion, &A::set_applyRootMotion);
  c.property("updateMode", &A::updateMode, &A::set_updateMode);
  c.property("hasTransformHierarchy", &A::hasTransformHierarchy);
  c.property("gravityWeight", &A::gravityWeight);
  c.property("bodyPosition", &A::bodyPosition, &A::set_bodyPosition);
  c.property("bodyRotation", &A::bodyRotation, &A::set_bodyRotation);
  c.property("stabilizeFeet", &A::stabilizeFeet, &A::set_stabilizeFeet);
  c.property("layerCount", &A::layerCount);
  c.property("parameters", &A::parameters);
  c.property("parameterCount", &A::parameterCount);
  c.property("feetPivotActive", &A::feetPivotActive, &A::set_feetPivotActive);
  // Unlike feetPivotActive above it, the pivot's weight and position have no setter.
  c.property("pivotWeight", &A::pivotWeight);
  c.property("pivotPosition", &A::pivotPosition);
  c.property("isMatchingTarget", &A::isMatchingTarget);
  c.property("speed", &A::speed, &A::set_speed);
  c.property("targetPosition", &A::targetPosition);
  c.property("targetRotation", &A::targetRotation);
  c.property("cullingMode", &A::cullingMode, &A::set_cullingMode);
  c.property("playbackTime", &A::playbackTime, &A::set_playbackTime);
  c.property("recorderStartTime", &A::recorderStartTime, &A::set_recorderStartTime);
  c.property("recorderStopTime", &A::recorderStopTime, &A::set_recorderStopTime);
  // Only the mode is read-only in the recorder group; the start and stop times can both be
  // assigned.
  c.property("recorderMode", &A::recorderMode);
  c.property("runtimeAnimatorController", &A::runtimeAnimatorController, &A::set_runtimeAnimatorController);
  c.property("hasBoundPlayables", &A::hasBoundPlayables);
  c.property("avatar", &A::avatar, &A::set_avatar);
  c.property("playableGraph", &A::playableGraph);
  c.property("layersAffectMassCenter", &A::layersAffectMassCenter, &A::set_layersAffectMassCenter);
  c.property("leftFeetBottomHeight", &A::leftFeetBottomHeight);
  c.property("rightFeetBottomHeight", &A::rightFeetBottomHeight);
  c.property("logWarnings", &A::logWarnings, &A::set_logWarnings);
  c.property("fireEvents", &A::fireEvents, &A::set_fireEvents);
  c.property("keepAnimatorControllerStateOnDisable", &A::keepAnimatorControllerStateOnDisable,
             &A::set_keepAnimatorControllerStateOnDisable);

  // The trailing const belongs to the member pointer's type, so the casts for the getters must
  // repeat it and those for the setters must not. Changing the constness of a method in Animator
  // breaks its cast here at compile time, not at run time.
  c.method("GetFloat", overload<float (A::*)(const Name&) const>(&A::GetFloat),
           overload<float (A::*)(int32_t) const>(&A::GetFloat));
  // There are forms with two and with four arguments, each by name and by hash. None takes three,
  // so the two extra floats are given together or not at all.
  c.method("SetFloat", overload<void (A::*)(const Name&, float, float, float)>(&A::SetFloat),
           overload<void (A::*)(int32_t, float, float, float)>(&A::SetFloat),
           overload<void (A::*)(const Name&, float)>(&A::SetFloat), overload<void (A::*)(int32_t, float)>(&A::SetFloat));
  c.method("GetBool", overload<bool (A::*)(const Name&) const>(&A::GetBool),
           overload<bool (A::*)(int32_t) const>(&A::GetBool));
  c.method("SetBool", overload<void (A::*)(const Name&, bool)>(&A::SetBool),
           overload<void (A::*)(int32_t, bool)>(&A::SetBool));
  c.method("GetInteger", overload<int32_t (A::*)(const Name&) const>(&A::GetInteger),
           overload<int32_t (A::*)(int32_t) const>(&A::GetInteger));
  // In the hash form both arguments are int32_t, so swapping them still compiles and would set the
  // wrong parameter; the order is key first, value second.
  c.method("SetInteger", overload<void (A::*)(const Name&, int32_t)>(&A::SetInteger),
           overload<void (A::*)(int32_t, int32_t)>(&A::SetInteger));
  c.method("SetTrigger", overload<void (A::*)(const Name&)>(&A::SetTrigger),
           overload<void (A::*)(int32_t)>(&A::SetTrigger));
  c.method("ResetTrigger", overload<void (A::*)(const Name&)>(&A::ResetTrigger),
           overload<void (A::*)(int32_t)>(&A::ResetTrigger));
  c.method("IsParameterControlledByCurve", overload<bool (A::*)(const Name&) const>(&A::IsParameterControlledByCurve),
           overload<bool (A::*)(int32_t) const>(&A::IsParameterControlledByCurve));
  c.method("GetIKPosition", &A::GetIKPosition);
  c.method("SetIKPosition", &A::SetIKPosition);
  c.method("GetIKRotation", &A::GetIKRotation);
  c.method("SetIKRotation", &A::SetIKRotation);
  c.method("GetIKPositionWeight", &A::GetIKPositionWeight);
  c.method("SetIKPositionWeight", &A::SetIKPositionWeight);
  c.method("GetIKRotationWeight", &A::GetIKRotationWeight);
  c.method("SetIKRotationWeight", &A::SetIKRotationWeight);
  // Hints offer a position and a position weight but no rotation pair, unlike the goals above.
  c.method("GetIKHintPosition", &A::GetIKHintPosition);
  c.method("SetIKHintPosition", &A::SetIKHintPosition);
  c.method("GetIKHintPositionWeight", &A::GetIKHintPositionWeight);
  c.method("SetIKHintPositionWeight", &A::SetIKHintPositionWeight);
  c.method("SetLookAtPosition", &A::SetLookAtPosition);
  // The five forms take one to five floats, and the arguments are positional: setting head
  // requires body as well. For example, the arguments 1 and 0.5 match the second lambda as w and
  // body, and Animator supplies head, eyes and clamp.
  c.method("SetLookAtWeight", [](A& a, float w) { a.SetLookAtWeight(w); },
           [](A& a, float w, float body) { a.SetLookAtWeight(w, body); },
           [](A& a, float w, float body, float head) { a.SetLookAtWeight(w, body, head); },
           [](A& a, float w, float body, float head, float eyes) { a.SetLookAtWeight(w, body, head, eyes); },
           [](A& a, float w, float body, float head, float eyes, float clamp) {
             a.SetLookAtWeight(w, body, head, eyes, clamp);
           });
  c.method("SetBoneLocalRotation", &A::SetBoneLocalRotation);
  c.method("GetBehaviours", &A::GetBehaviours);
  c.method("GetLayerName", &A::GetLayerName);
  c.method("GetLayerIndex", &A::GetLayerIndex);
  c.method("GetLayerWeight", &A::GetLayerWeight);
  c.method("SetLayerWeight", &A::SetLayerWeight);
  c.method("GetCurrentAnimatorStateInfo", &A::GetCurrentAnimatorStateInfo);
  c.method("GetNextAnimatorStateInfo", &A::GetNextAnimatorStateInfo);
  c.method("GetAnimatorTransitionInfo", &A::GetAnimatorTransitionInfo);
  c.method("GetCurrentAnimatorClipInfoCount", &A::GetCurrentAnimatorClipInfoCount);
  c.method("GetNextAnimatorClipInfoCount", &A::GetNextAnimatorClipInfoCount);
  c.method("GetCurrentAnimatorClipInfo", &A::GetCurrentAnimatorClipInfo);
  c.method("GetNextAnimatorClipInfo", &A::GetNextAnimatorClipInfo);
  c.method("IsInTransition", &A::IsInTransition);
  c.method("GetParameter", &A::GetParameter);
  // Only end may be omitted; start is needed in both forms. The shorter lambda exists because a
  // member pointer would demand all six arguments.
  c.method("MatchTarget",
           [](A& a, const Vector3& p, const Quaternion& r, AvatarTarget part, const MatchTargetWeightMask& mask,
              float start, float end) { a.MatchTarget(p, r, part, mask, start, end); },
           [](A& a, const Vector3& p, const Quaternion& r, AvatarTarget part, const MatchTargetWeightMask& mask,
              float start) { a.MatchTarget(p, r, part, mask, start); });
  // The form without an argument lets Animator choose the value of complete, so the choice is made
  // there and not repeated here.
  c.method("InterruptMatchTarget", [](A& a, bool complete) { a.InterruptMatchTarget(complete); },
           [](A& a) { a.InterruptMatchTarget(); });
  // Eight forms: four lengths, from two to five arguments, each with a Name or an int32_t key.
  // Length settles the pair and the first argument's type settles which of the two. For example,
  // "Run", 0.25, 0 matches the third lambda, with d 0.25 and l 0, while o and t are left to
  // Animator; a hash in place of "Run" matches the fourth. A later argument can't be given without
  // those before it.
  c.method("CrossFadeInFixedTime",
           [](A& a, const Name& s, float d) { a.CrossFadeInFixedTime(s, d); },
           [](A& a, int32_t s, float d) { a.CrossFadeInFixedTime(s, d); },
           [](A& a, const Name& s, float d, int32_t l) { a.CrossFadeInFixedTime(s, d, l); },
           [](A& a, int32_t s, float d, int32_t l) { a.CrossFadeInFixedTime(s, d, l); },
           [](A& a, const Name& s, float d, int32_t l, float o) { a.CrossFadeInFixedTime(s, d, l, o); },
           [](A& a, int32_t s, float d, int32_t l, float o) { a.CrossFadeInFixedTime(s, d, l, o); },
           [](A& a, const Name& s, float d, int32_t l, float o, float t) { a.CrossFadeInFixedTime(s, d, l, o, t); },
           [](A& a, int32_t s, float d, int32_t l, float o, float t) { a.CrossFadeInFixedTime(s, d, l, o, t); });
  c.method("WriteDefaultValues", &A::WriteDefaultValues);
  // The parameter types match those of CrossFadeInFixedTime form by form, so a lambda calling the
  // wrong one of the two would still compile. Check the called name when copying lines between
  // these lists.
  c.method("CrossFade",
           [](A& a, const Name& s, float d) { a.CrossFade(s, d); },
           [](A& a, int32_t s, float d) { a.CrossFade(s, d); },
           [](A& a, const Name& s, float d, int32_t l) { a.CrossFade(s, d, l); },
           [](A& a, int32_t s, float d, int32_t l) { a.CrossFade(s, d, l); },
           [](A& a, const Name& s, float d, int32_t l, float o) { a.CrossFade(s, d, l, o); },
           [](A& a, int32_t s, float d, int32_t l, float o) { a.CrossFade(s, d, l, o); },
           [](A& a, const Name& s, float d, int32_t l, float o, float t) { a.CrossFade(s, d, l, o, t); },
           [](A& a, int32_t s, float d, int32_t l, float o, float t) { a.CrossFade(s, d, l, o, t); });
  // The argument order differs from the cross-fades: here the int32_t l follows the state directly
  // and the float t comes last. A time can't be passed without l, since no form takes a state and
  // a float alone. Three lengths with two key types give six forms.
  c.method("PlayInFixedTime",
           [](A& a, const Name& s, int32_t l, float t) { a.PlayInFixedTime(s, l, t); },
           [](A& a, int32_t s, int32_t l, float t) { a.PlayInFixedTime(s, l, t); },
           [](A& a, const Name& s, int32_t l) { a.PlayInFixedTime(s, l); },
           [](A& a, int32_t s, int32_t l) { a.PlayInFixedTime(s, l); },
           [](A& a, const Name& s) { a.PlayInFixedTime(s); }, [](A& a, int32_t s) { a.PlayInFixedTime(s); });
  // Same six shapes as PlayInFixedTime, so again only the method called in each body separates the
  // two lists.
  c.method("Play",
           [](A& a, const Name& s, int32_t l, float t) { a.Play(s, l, t); },
           [](A& a, int32_t s, int32_t l, float t) { a.Play(s, l, t); },
           [](A& a, const Name& s, int32_t l) { a.Play(s, l); }, [](A& a, int32_t s, int32_t l) { a.Play(s, l); },
           [](A& a, const Name& s) { a.Play(s); }, [](A& a, int32_t s) { a.Play(s); });
  // From here to the end the methods are bare member pointers, which fits names with a single C++
  // overload. If Animator gains a second overload of one of them, its line needs an overload<>
  // cast or lambdas like those above.
  c.method("SetTarget", &A::SetTarget);
  c.method("GetBoneTransform", &A::GetBoneTransform);
  c.method("StartPlayback", &A::StartPlayback);
  c.method("StopPlayback", &A::StopPlayback);
  c.method("StartRecording", &A::StartRecording);
  c.method("StopRecording", &A::StopRecording);
  c.method("HasState", &A::HasState);
  c.method("Update", &A::Update);
  c.method("Rebind", &A::Rebind);
  c.method("ApplyBuiltinRootMotion", &A::ApplyBuiltinRootMotion);
}

}  // namespace Quick
