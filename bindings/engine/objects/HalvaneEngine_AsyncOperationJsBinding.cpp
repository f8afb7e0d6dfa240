// HalvaneEngine.AsyncOperation: the progress of an operation that completes over later frames.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/engine/AsyncOperation.h"

namespace Quick {

using HalvaneEngine::AsyncOperation;

// Shows scripts how far a host operation has come: isDone and progress can only be read, while
// priority and allowSceneActivation also have setters that pass the script's value to the
// operation. Scripts may construct one without arguments.
DRUNE_JS_BINDING(HalvaneEngine_AsyncOperationJsBinding, AsyncOperation);

void HalvaneEngine_AsyncOperationJsBinding::Export() {
  ClassBuilder<AsyncOperation> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  c.property("isDone", &AsyncOperation::isDone);
  c.property("progress", &AsyncOperation::progress);
  c.property("priority", &AsyncOperation::priority, &AsyncOperation::set_priority);
  c.property("allowSceneActivation", &AsyncOperation::allowSceneActivation, &AsyncOperation::set_allowSceneActivation);
}

}  // namespace Quick
