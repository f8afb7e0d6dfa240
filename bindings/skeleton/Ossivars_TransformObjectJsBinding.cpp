// Ossivars.TransformObject: the common base of bones and slots.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Armature.h"

namespace Quick {

using Ossivars::TransformObject;

// Exposes what bones and slots have in common: their armature, the global matrix, the global,
// offset and origin transforms, and user data.
DRUNE_JS_BINDING(Ossivars_TransformObjectJsBinding, TransformObject);

void Ossivars_TransformObjectJsBinding::Export() {
  ClassBuilder<TransformObject> c(*this, "Ossivars");
  c.not_instantiable();
  c.property("armature", &TransformObject::armature);
  c.property("globalTransformMatrix", &TransformObject::globalTransformMatrix);
  c.property("global", &TransformObject::global);
  c.property("offset", &TransformObject::offset);
  c.property("origin", &TransformObject::origin);
  c.property("userData", &TransformObject::userData);
  // Upper case here, while the methods of Bone and Slot begin in lower case; script names are
  // case-sensitive, so callers must use this spelling.
  c.method("UpdateGlobalTransform", &TransformObject::UpdateGlobalTransform);
}

}  // namespace Quick
