// Quick.Container: the engine UI's screen and panel node as scripts drive it.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "host/handles/JsFunction.h"
#include "host/handles/JsObject.h"
#include "platform/engine/Transform.h"
#include "resources/Container.h"

namespace Quick {

// Lets scripts build and walk a tree of containers, send events into it and take nodes down again.
// Most calls go straight to the Container method; the lambdas that return a container or transform
// first wrap the pointer in a System::Ref. GetChildIndex and SetChildIndex accept a child either
// as a Container or as a Transform.
DRUNE_JS_BINDING(Quick_ContainerJsBinding, Container);

void Quick_ContainerJsBinding::Export() {
  using HalvaneEngine::Transform;
  using PalvoGames::CEvent;
  ClassBuilder<Container> c(*this, "Quick");
  c.constructors<Ctor<>>();
  // There is no setter, so a script cannot move a node by assigning Parent; it has to use the
  // child methods below.
  c.property("Parent", [](const Container& self) { return System::Ref<Container>(self.Parent()); });
  c.property("numChildren", [](const Container& self) { return self.numChildren(); });
  c.method("SetScriptInstance", &Container::SetScriptInstance);
  c.method("GetScriptInstanceValue", &Container::GetScriptInstanceValue);
  // One argument means a ready CEvent; two mean an event name with a value of any type.
  c.method("DispatchEvent", overload<void (Container::*)(CEvent*)>(&Container::DispatchEvent),
           overload<void (Container::*)(const std::string&, const System::Any&)>(&Container::DispatchEvent));
  c.method("OnEnter", &Container::OnEnter);
  c.method("OnExit", &Container::OnExit);
  c.method("AddChild", overload<void (Container::*)(Container*)>(&Container::AddChild),
           overload<void (Container::*)(Container*, int32_t)>(&Container::AddChild));
  c.method("RemoveChild", &Container::RemoveChild);
  c.method("MoveChildToTopLayer", &Container::MoveChildToTopLayer);
  // Both forms take one argument, so its type has to decide between them, with the Container form
  // listed first.
  c.method("GetChildIndex", overload<int32_t (Container::*)(Container*)>(&Container::GetChildIndex),
           overload<int32_t (Container::*)(Transform*)>(&Container::GetChildIndex));
  c.method("SetChildIndex", overload<void (Container::*)(Container*, int32_t)>(&Container::SetChildIndex),
           overload<void (Container::*)(Transform*, int32_t)>(&Container::SetChildIndex));
  c.method("GetChildAt", [](Container& self, int32_t index) { return System::Ref<Container>(self.GetChildAt(index)); });
  c.method("GetChildTransformAt",
           [](Container& self, int32_t index) { return System::Ref<Transform>(self.GetChildTransformAt(index)); });
  // Type decides here too: SwapChildren(0, 2) holds two numbers and fits the index form, while two
  // transforms fit the other. A transform mixed with an index fits neither.
  c.method("SwapChildren", overload<void (Container::*)(Transform*, Transform*)>(&Container::SwapChildren),
           overload<void (Container::*)(int32_t, int32_t)>(&Container::SwapChildren));
  c.method("Contains", &Container::Contains);
  c.method("RemoveFromParent", &Container::RemoveFromParent);
  c.method("Destroy", &Container::Destroy);
  c.method("Stop", &Container::Stop);
  c.method("Unload", &Container::Unload);
  c.method("UnloadUnusedAssets", &Container::UnloadUnusedAssets);
}

}  // namespace Quick
