// HalvaneEngine.FrameBehaviour: print, invokes by name and routines.
#include "bindings/JsBindingClass.h"

#include <string_view>

#include "binding/ClassBuilder.h"
#include "platform/engine/FrameBehaviour.h"
#include "platform/system/Any.h"

namespace Quick {

using HalvaneEngine::Coroutine;
using HalvaneEngine::FrameBehaviour;
using System::Ref;
using System::Collections::IEnumerator;

// Export hands the engine class's members to a ClassBuilder tied to this binding. Where C++ has
// several functions of one name, the typed pointers go together under a single script name, so a
// script call is told apart by its arguments. Routines have matching ends: StartCoroutine returns
// a Coroutine reference, and StopCoroutine has a form that accepts it.
DRUNE_JS_BINDING(HalvaneEngine_FrameBehaviourJsBinding, FrameBehaviour);

void HalvaneEngine_FrameBehaviourJsBinding::Export() {
  ClassBuilder<FrameBehaviour> c(*this, "HalvaneEngine");
  c.constructors<Ctor<>>();
  c.static_method("print", &FrameBehaviour::print);
  c.property("useGUILayout", &FrameBehaviour::useGUILayout, &FrameBehaviour::set_useGUILayout);
  // The bare address of an overloaded member is ambiguous, so overload names the exact signature.
  // The trailing const belongs to that type and must match the engine's declaration.
  c.method("IsInvoking", overload<bool (FrameBehaviour::*)(std::string_view) const>(&FrameBehaviour::IsInvoking),
           overload<bool (FrameBehaviour::*)() const>(&FrameBehaviour::IsInvoking));
  c.method("CancelInvoke", overload<void (FrameBehaviour::*)(std::string_view)>(&FrameBehaviour::CancelInvoke),
           overload<void (FrameBehaviour::*)()>(&FrameBehaviour::CancelInvoke));
  c.method("Invoke", &FrameBehaviour::Invoke);
  c.method("InvokeRepeating", &FrameBehaviour::InvokeRepeating);
  c.method("StartCoroutine",
           overload<Ref<Coroutine> (FrameBehaviour::*)(std::string_view, const System::Any&)>(
               &FrameBehaviour::StartCoroutine),
           overload<Ref<Coroutine> (FrameBehaviour::*)(std::string_view)>(&FrameBehaviour::StartCoroutine),
           overload<Ref<Coroutine> (FrameBehaviour::*)(IEnumerator*)>(&FrameBehaviour::StartCoroutine));
  // There is no form with a name and a value, although StartCoroutine has one; such a routine is
  // addressed by its name or its returned handle.
  c.method("StopCoroutine", overload<void (FrameBehaviour::*)(IEnumerator*)>(&FrameBehaviour::StopCoroutine),
           overload<void (FrameBehaviour::*)(Coroutine*)>(&FrameBehaviour::StopCoroutine),
           overload<void (FrameBehaviour::*)(std::string_view)>(&FrameBehaviour::StopCoroutine));
  c.method("StopAllCoroutines", &FrameBehaviour::StopAllCoroutines);
}

}  // namespace Quick
