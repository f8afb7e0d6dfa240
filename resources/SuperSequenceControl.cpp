// Sequences: start on the next frame, steps advanced by the ends of the tweens and delays they start.
#include "resources/SuperSequenceControl.h"

namespace superSequenceControl {

using superTween::SuperTween;

System::Collections::IEnumerator& SuperSequenceControl::Enumerator(const System::Ref<System::Object>& routine) {
  auto* enumerator = dynamic_cast<System::Collections::IEnumerator*>(routine.get());
  if (enumerator == nullptr) throw System::ArgumentException("A sequence must be a routine (an IEnumerator).");
  return *enumerator;
}

void SuperSequenceControl::Begin(int32_t id, System::Ref<System::Object> routine) {
  Enumerator(routine);  // refuses what is not a routine before anything is scheduled
  // The entry is made only after the first MoveNext returns true, so a routine that finishes in
  // its first step leaves nothing behind.
  SuperTween::Instance()->NextFrameCall(superTween::Action([id, routine] {
    if (Enumerator(routine).MoveNext()) dic[id] = routine;
  }));
}

int32_t SuperSequenceControl::To(float _start, float _end, float _time, superTween::Setter _del, int32_t _index) {
  superTween::Action step;
  // The tween's end calls Step, which resumes the routine, which may start the next tween. With id
  // 0 the action stays empty and the runner skips it.
  if (_index != 0) step = superTween::Action([_index] { Step(_index); });
  return SuperTween::Instance()->To(_start, _end, _time, std::move(_del), std::move(step));
}

int32_t SuperSequenceControl::DelayCall(float _time, int32_t _index) {
  superTween::Action step;
  if (_index != 0) step = superTween::Action([_index] { Step(_index); });
  return SuperTween::Instance()->DelayCall(_time, std::move(step));
}

void SuperSequenceControl::Step(int32_t _index) {
  auto found = dic.find(_index);
  if (found == dic.end()) return;
  // A local reference keeps the routine available while it runs, since the step may call Break on
  // its own id and erase the entry.
  System::Ref<System::Object> routine = found->second;
  if (!Enumerator(routine).MoveNext()) {
    // Looked up again because MoveNext may have changed dic, which can leave `found` invalid. The
    // entry is erased only if it still holds this same routine.
    auto still = dic.find(_index);
    if (still != dic.end() && still->second.get() == routine.get()) dic.erase(still);
  }
}

void SuperSequenceControl::Break(int32_t _index) { dic.erase(_index); }

void SuperSequenceControl::ResetStatics() {
  dic.clear();
  index = 0;
}

}  // namespace superSequenceControl
