// Host types declared for the object-model tests: a class chain with interfaces, a struct and an enum.
#pragma once

#include <cmath>
#include <string>

#include "platform/system/Type.h"

namespace SystemTest {

class IPet {
  DRUNE_INTERFACE("Quick", IPet);

public:
  virtual ~IPet() = default;
};

class IFurry : public IPet {
  DRUNE_INTERFACE("Quick", IFurry, IPet);
};

class Animal : public System::Object {
  DRUNE_CLASS("Quick", Animal, System::Object);

public:
  virtual std::string Speak() const = 0;
};

class Cat : public Animal, public IFurry {
  DRUNE_CLASS("Quick", Cat, Animal, IFurry);

public:
  std::string Speak() const override { return "meow"; }
};

class Lion final : public Cat {
  DRUNE_CLASS("Quick", Lion, Cat);
};

// Declares nothing of its own: it reports its base's type.
class HouseCat : public Cat {};

class Dog : public Animal {
  DRUNE_ABSTRACT_CLASS("Quick", Dog, Animal);

public:
  std::string Speak() const override { return "woof"; }
};

// Overrides equality, so caches may not key it by pointer.
class Tag : public System::Object {
  DRUNE_CLASS("Quick", Tag, System::Object);

public:
  explicit Tag(int id) : id_(id) {}
  bool Equals(const System::Object* other) const override {
    auto* tag = dynamic_cast<const Tag*>(other);
    return tag != nullptr && tag->id_ == id_;
  }
  int32_t GetHashCode() const override { return id_; }

private:
  int id_;
};

class NamedTag : public Tag {
  DRUNE_CLASS("Quick", NamedTag, Tag);

public:
  using Tag::Tag;
};

class Callback : public System::Object {
  DRUNE_DELEGATE("Quick", Callback, System::Object);
};

struct Vector3 {
  DRUNE_STRUCT("HalvaneEngine", Vector3);
  float x = 0, y = 0, z = 0;

  bool operator==(const Vector3& o) const {
    return System::FloatEquals(x, o.x) && System::FloatEquals(y, o.y) && System::FloatEquals(z, o.z);
  }
  int32_t GetHashCode() const {
    return System::HashCombine(System::FloatHash(x), System::FloatHash(y), System::FloatHash(z));
  }
  std::string ToString() const {
    return "(" + System::FormatSingle(x) + ", " + System::FormatSingle(y) + ", " + System::FormatSingle(z) + ")";
  }
};

// No ToString of its own: prints its full type name, as the base library does for structs.
struct Size2 {
  DRUNE_STRUCT("", Size2);
  int w = 0, h = 0;
  bool operator==(const Size2&) const = default;
  int32_t GetHashCode() const { return System::HashCombine(w, h); }
};

enum class KeyCode : uint16_t { A = 1, B = 2, Space = 32 };
DRUNE_ENUM("HalvaneEngine", KeyCode);

enum class Wide : uint64_t { Top = 0xFFFFFFFFFFFFFFFFull };
DRUNE_ENUM("Quick", Wide);

}  // namespace SystemTest
