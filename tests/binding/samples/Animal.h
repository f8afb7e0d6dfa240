// The sample classes Animal and Cat: a host class, a derived one with an override, and a static property.
#pragma once

#include <string>

#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

namespace Quick {

class Animal : public System::Object {
  DRUNE_CLASS("Quick", Animal, System::Object);

public:
  std::string name = "Animal";

  static std::string StaticProp() { return "Animal-StaticProp"; }
  // Debug lines "Animal-Run" and "Animal-Eat".
  virtual void Run();
  virtual void Eat();
  // A new Cat.
  System::Ref<Animal> GetThis();
};

class Cat : public Animal {
  DRUNE_CLASS("Quick", Cat, Animal);

public:
  // Debug line "Cat-Eat-Fish".
  void Eat() override;
};

}  // namespace Quick
