// GameChannel's properties, its member table and its languages cell.
#include "resources/GameChannel.h"

#include <mutex>

#include "host/util/Log.h"
#include "resources/FieldTransform.h"

// Describes the channel record to the reflection layer and takes in its cell values. The enum's
// type and the record's properties are declared once, on first use, and the two mode tests appear
// among the properties with a getter. Values arrive through SetValueForKey, which handles the
// languages itself and leaves other keys to CModel.
const System::Type* DruneEnumType(GameChannel::Source*) {
  static const System::Type* const type = [] {
    const System::Type* t = System::detail::DeclareEnum<GameChannel::Source>("", "GameChannel+Source");
    t->AddEnumValue("OBRIN", 1);
    t->AddEnumValue("KESTROW_STORE", 117);
    t->AddEnumValue("DRUNE_STORE", 121);
    return t;
  }();
  return type;
}

GameChannel::GameChannel() {
  static std::once_flag declared;
  // The member table belongs to the type, not the object, so only the first construction declares
  // it; a concurrent one waits until it is done.
  std::call_once(declared, [] {
    std::vector<System::MemberEntry> properties;
    properties.push_back(Property("name", &GameChannel::name));
    properties.push_back(Property("source", &GameChannel::source));
    properties.push_back(Property("mode", &GameChannel::mode));
    properties.push_back(Property("languages", &GameChannel::languages));
    properties.push_back(Property("useTovaMerle", &GameChannel::useTovaMerle));
    properties.push_back(Property("addition", &GameChannel::addition));
    // Both are computed from mode and have no field to bind, so their entries are built by hand,
    // without a setter.
    for (const auto& mode : {std::pair{"isProduction", &GameChannel::isProduction},
                             std::pair{"isCN", &GameChannel::isCN}}) {
      // The getter outlives the loop, so it captures this copy of the member pointer rather than
      // the loop variable.
      bool (GameChannel::*test)() const = mode.second;
      System::MemberEntry derived;
      derived.name = mode.first;
      derived.kind = System::MemberKind::Property;
      derived.resultType = System::TypeOf<bool>();
      derived.get = [test](const System::Any& self) {
        auto* channel = dynamic_cast<const GameChannel*>(self.ObjectPtr());
        // The cast gives null for an object of another class, so a wrong target throws instead of
        // being called through.
        if (channel == nullptr) {
          throw System::ArgumentException("Object does not match target type.");
        }
        return System::Any((channel->*test)());
      };
      properties.push_back(std::move(derived));
    }
    DeclareProperties(StaticType(), std::move(properties));
  });
}

// "PRODUCTION_CN" makes both tests true; a record without a mode answers false to both.
bool GameChannel::isProduction() const { return mode == MODE_PRODUCTION || mode == MODE_PRODUCTION_CN; }

bool GameChannel::isCN() const { return mode == MODE_PRODUCTION_CN; }

void GameChannel::PreparePackage() const { Quick::Log::Debug("PreparePackage:", name); }

void GameChannel::SetValueForKey(const std::string& key, const System::Any& value) {
  if (key == "languages") {
    languages = value.Kind() == System::AnyKind::String ? FieldTransform::StringArrayTransform(value.AsString(), ';')
                                                         : std::vector<std::string>{};
    return;
  }
  CModel::SetValueForKey(key, value);
}
