// The sample class Person: fields, an instance and a static function, and a destructor that says when it goes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Quick {

class Person : public System::Object {
  DRUNE_CLASS("Quick", Person, System::Object);

public:
  Person() = default;
  Person(std::string name_, int32_t age_) : name(std::move(name_)), age(age_) {}
  // Debug line "~Person".
  ~Person() override;

  std::string name;
  int32_t age = 0;

  // "Hello, " + name + " => " + s.
  std::string SayHi(const std::string& s) const { return "Hello, " + name + " => " + s; }
  static std::string StaticFunc() { return "Hello, Static."; }
};

}  // namespace Quick
