// GameChannel: one row of the channel table, the distribution channel a package was built for.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/Any.h"
#include "platform/system/Type.h"
#include "resources/CModel.h"

class GameChannel : public CModel {
  DRUNE_CLASS("", GameChannel, CModel);

public:
  enum class Source : int32_t { OBRIN = 1, KESTROW_STORE = 117, DRUNE_STORE = 121 };

  static inline const std::string MODE_DEV = "DEV";
  static inline const std::string MODE_PRODUCTION = "PRODUCTION";
  static inline const std::string MODE_PRODUCTION_CN = "PRODUCTION_CN";

  GameChannel();

  // The table's key; none until a cell sets it.
  std::optional<std::string> name;
  // Any integer a cell holds is kept, named value or not.
  Source source{};
  std::optional<std::string> mode;
  std::vector<std::string> languages;
  // Non-zero: the channel uses the customer-support service.
  int32_t useTovaMerle = 0;
  // Further options; no table column fills it.
  std::map<std::string, std::string> addition;

  // The mode is "PRODUCTION" or "PRODUCTION_CN", compared exactly.
  bool isProduction() const;
  bool isCN() const;

  void PreparePackage() const;

  // "languages" takes a text and splits it at ";" (anything else empties the list); other keys go to the
  // properties by reflection.
  void SetValueForKey(const std::string& key, const System::Any& value) override;
};

// GameChannel.Source, as the base library names a nested type.
const System::Type* DruneEnumType(GameChannel::Source*);
