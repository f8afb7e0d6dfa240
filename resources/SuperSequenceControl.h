// Sequences of host tweens and delays: a routine that advances one step each time the tween or delay it started ends.
#pragma once

#include <cstdint>
#include <map>
#include <type_traits>
#include <utility>

#include "platform/engine/Coroutine.h"
#include "platform/engine/IEnumerator.h"
#include "platform/system/Exception.h"
#include "platform/system/Ref.h"
#include "resources/SuperTween.h"

namespace superSequenceControl {

// A step of a sequence calls To or DelayCall with the sequence's id and then yields; a step that yields without
// starting either leaves its sequence waiting for good. Nothing here runs on the engine's routine scheduler: the
// routine advances only from the runner's end callbacks, so what it yields is ignored.
class SuperSequenceControl {
public:
  // `_del` takes the new sequence id and the extra arguments and returns the routine (a Routine, or an object
  // implementing IEnumerator); its first step runs in the next frame. Returns the sequence id, from 1.
  template <class Del, class... T>
    requires(sizeof...(T) <= 10 && std::is_invocable_v<Del&, int32_t, T&...>)
  static int32_t Start(Del&& _del, T... args) {
    int32_t id = ++index;
    auto routine = ToEnumerator(_del(id, args...));
    Begin(id, std::move(routine));
    return id;
  }

  // A scaled-time tween (or delay) whose end advances the sequence `_index`; with id 0 it advances nothing.
  static int32_t To(float _start, float _end, float _time, superTween::Setter _del, int32_t _index);
  static int32_t DelayCall(float _time, int32_t _index);

  // Advances the sequence; removes it once its routine has finished. Unknown ids do nothing.
  static void Step(int32_t _index);
  // Forgets the sequence: its pending tween still runs, but its end advances nothing.
  static void Break(int32_t _index);

  static bool IsRunning(int32_t _index) { return dic.count(_index) != 0; }
  // For tests: no sequences, ids from 1 again.
  static void ResetStatics();

private:
  static System::Ref<System::Object> ToEnumerator(HalvaneEngine::Routine routine) { return routine.ToEnumerator(); }
  static System::Ref<System::Object> ToEnumerator(System::Ref<System::Object> routine) { return routine; }
  static void Begin(int32_t id, System::Ref<System::Object> routine);
  static System::Collections::IEnumerator& Enumerator(const System::Ref<System::Object>& routine);

  static inline std::map<int32_t, System::Ref<System::Object>> dic;
  static inline int32_t index = 0;
};

}  // namespace superSequenceControl
