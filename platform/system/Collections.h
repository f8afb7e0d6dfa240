// Host collections of root-object values: an object list and an insertion-ordered string map, which cross to
// scripts as plain arrays and plain objects.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace System::Collections::Generic {

// What a decoded JSON array becomes when it must travel as one host value.
class ObjectList final : public System::Object {
  DRUNE_CLASS_EX("System.Collections.Generic", "List`1", ObjectList, System::Object, ::System::TypeFlags::None);

public:
  ObjectList() = default;
  explicit ObjectList(std::vector<System::Any> items) : items(std::move(items)) {}
  std::vector<System::Any> items;
};

// What a decoded JSON object becomes: keys keep the order they arrived in, and a repeated key keeps its place
// with the last value.
class StringMap final : public System::Object {
  DRUNE_CLASS_EX("System.Collections.Generic", "Dictionary`2", StringMap, System::Object, ::System::TypeFlags::None);

public:
  void Set(std::string key, System::Any value) {
    for (auto& entry : entries) {
      if (entry.first == key) {
        entry.second = std::move(value);
        return;
      }
    }
    entries.emplace_back(std::move(key), std::move(value));
  }
  const System::Any* Find(const std::string& key) const {
    for (const auto& entry : entries) {
      if (entry.first == key) return &entry.second;
    }
    return nullptr;
  }
  std::vector<std::pair<std::string, System::Any>> entries;
};

}  // namespace System::Collections::Generic
