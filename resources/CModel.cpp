// CModel's reflection setter and the property declarations of record types.
#include "resources/CModel.h"

#include <exception>

#include "host/util/Log.h"

namespace CModelDetail {

// Lets a record's properties be set by name through its type's member table. DeclareProperties
// fills the table, SetValueForKey looks the key up and calls the entry's setter, and a setter made
// by CModel::Property converts the value first. A failed conversion throws from here before the
// field is assigned, and SetValueForKey logs it.
void ThrowConversion(const System::Any& value, const std::string& target) {
  const System::Type* from = value.GetType();
  throw System::ArgumentException("Object of type '" + (from != nullptr ? from->FullName() : std::string("null")) +
                                  "' cannot be converted to type '" + target + "'.");
}

}  // namespace CModelDetail

namespace {

// Starts at the most derived type, so its property hides one of the same name in a base. Static
// members and other kinds are passed over.
const System::MemberEntry* FindInstanceProperty(const System::Type* type, const std::string& name) {
  for (; type != nullptr; type = type->BaseType()) {
    for (const System::MemberEntry* member : type->FindMembers(name)) {
      if (member->kind == System::MemberKind::Property && !member->isStatic) {
        return member;
      }
    }
  }
  return nullptr;
}

}  // namespace

void CModel::SetValueForKey(const std::string& key, const System::Any& value) {
  const System::MemberEntry* property = FindInstanceProperty(GetType(), key);
  if (property == nullptr) {
    return;
  }
  if (RefCount() == 0) {
    // A host value holding an unowned object would delete it when it goes.
    throw System::InvalidOperationException("CModel::SetValueForKey needs a record owned by a Ref.");
  }
  auto report = [&](const std::string& error) {
    Quick::Log::Error("CModel(" + GetType()->Name() + ") SetValueForKey(" + key + " = " + value.ToString() +
                      ") got exception: " + error);
  };
  try {
    // Thrown inside the try so that a property without a setter is logged like a failed conversion
    // instead of reaching the caller.
    if (!property->set) {
      throw System::ArgumentException("Property set method not found.");
    }
    property->set(System::Any(static_cast<System::Object*>(this)), value);
  } catch (const System::Exception& e) {
    report(e.ToString());
  } catch (const std::exception& e) {
    report(e.what());
  }
}

void CModel::DeclareProperties(const System::Type* type, std::vector<System::MemberEntry> properties) {
  for (System::MemberEntry& property : properties) {
    // A member of any kind blocks the name, not just a property; the first declaration stays.
    if (type->FindMembers(property.name).empty()) {
      type->AddMember(std::move(property));
    }
  }
}
