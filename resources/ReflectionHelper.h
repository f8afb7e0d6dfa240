// ReflectionHelper: a new instance of a host type named by its full name.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/engine/Debug.h"
#include "platform/system/Any.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

class ReflectionHelper {
public:
  ReflectionHelper() = delete;

  // Made through the parameterless constructor in the type's member table. None for an unknown name; for a
  // type without such a constructor, an instance that is not a T, or an error while making it, logs
  // "类型转换错误: <name>" and gives none.
  template <class T>
  static System::Ref<T> CreateInstance(std::string_view fullName) {
    const System::Type* type = System::Type::Find(fullName);
    if (type == nullptr) {
      return nullptr;
    }
    try {
      for (const System::MemberEntry* member : type->Members()) {
        if (member->kind == System::MemberKind::Constructor && member->parameterTypes.empty() && member->invoke) {
          if (System::Ref<T> instance = System::RefCast<T>(member->invoke(System::Any(), {}).ToObject())) {
            return instance;
          }
          break;
        }
      }
    } catch (const std::exception&) {
    }
    HalvaneEngine::Debug::LogError("类型转换错误: " + std::string(fullName));
    return nullptr;
  }
};
