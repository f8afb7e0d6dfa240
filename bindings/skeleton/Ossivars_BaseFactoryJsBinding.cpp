// Ossivars.BaseFactory: the factories' data by name and the building of armatures.
#include "bindings/JsBindingClass.h"

#include "binding/ClassBuilder.h"
#include "platform/skeleton/Factory.h"

namespace Quick {

using Ossivars::BaseFactory;

// Binds the factory side that keeps skeleton data and texture atlases by name, builds armatures
// and replaces displays or animations. Skeleton data and atlases have separate get, add and remove
// calls, so a script that manages both must use both sets.
DRUNE_JS_BINDING(Ossivars_BaseFactoryJsBinding, BaseFactory);

void Ossivars_BaseFactoryJsBinding::Export() {
  ClassBuilder<BaseFactory> c(*this, "Ossivars");
  // Stands where other classes register constructors: scripts work with a factory they are given
  // and cannot create one from this class.
  c.not_instantiable();
  c.property("clock", &BaseFactory::clock);
  c.property("autoSearch", &BaseFactory::autoSearch);
  c.property("_ossivars", &BaseFactory::_ossivars);
  c.method("ParseOssivarsData", &BaseFactory::ParseOssivarsData);
  c.method("GetOssivarsData", &BaseFactory::GetOssivarsData);
  c.method("AddOssivarsData", &BaseFactory::AddOssivarsData);
  c.method("RemoveOssivarsData", &BaseFactory::RemoveOssivarsData);
  c.method("GetTextureAtlasData", &BaseFactory::GetTextureAtlasData);
  c.method("AddTextureAtlasData", &BaseFactory::AddTextureAtlasData);
  c.method("RemoveTextureAtlasData", &BaseFactory::RemoveTextureAtlasData);
  c.method("GetArmatureData", &BaseFactory::GetArmatureData);
  c.method("Clear", &BaseFactory::Clear);
  c.method("BuildArmature", &BaseFactory::BuildArmature);
  // The ArmatureFactory binding also registers ReplaceDisplay, ReplaceSlotDisplay and Clear,
  // through its own member pointers, so a script name changed here must be changed there to stay
  // alike.
  c.method("ReplaceDisplay", &BaseFactory::ReplaceDisplay);
  c.method("ReplaceSlotDisplay", &BaseFactory::ReplaceSlotDisplay);
  c.method("ReplaceSlotDisplayList", &BaseFactory::ReplaceSlotDisplayList);
  c.method("ReplaceAnimation", &BaseFactory::ReplaceAnimation);
  c.method("GetAllOssivarsData", &BaseFactory::GetAllOssivarsData);
  c.method("GetAllTextureAtlasData", &BaseFactory::GetAllTextureAtlasData);
}

}  // namespace Quick
