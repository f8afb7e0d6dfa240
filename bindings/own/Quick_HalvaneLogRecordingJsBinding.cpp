// Quick.HalvaneLogRecording: the in-memory copy of the engine log.
#include "bindings/JsBindingClass.h"

#include "app/HalvaneLogRecording.h"
#include "binding/ClassBuilder.h"

namespace Quick {

// Lets scripts start and stop log recording and read back the result through static calls. Since
// isRecordLog has a getter only, a script changes the recording state through the start and stop
// calls.
DRUNE_JS_BINDING(Quick_HalvaneLogRecordingJsBinding, HalvaneLogRecording);

void Quick_HalvaneLogRecordingJsBinding::Export() {
  using L = HalvaneLogRecording;
  ClassBuilder<L> c(*this, "Quick");
  c.constructors<Ctor<>>();
  c.static_property("isRecordLog", &L::isRecordLog);
  c.static_method("StartLogRecording", &L::StartLogRecording);
  c.static_method("StopLogRecording", &L::StopLogRecording);
  c.static_method("GetRecordLog", &L::GetRecordLog);
}

}  // namespace Quick
