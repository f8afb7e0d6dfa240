// RuntimeType: the host object that stands for one host type wherever a type crosses to scripts (TypeOf).
#pragma once

#include "platform/system/RuntimeType.h"

namespace Quick {

// The base library's type objects (platform/system/RuntimeType.h): one per host type for the whole process, of
// the class System.RuntimeType, which derives from System.Type and System.Reflection.MemberInfo.
using System::RuntimeType;

}  // namespace Quick
