// IModel: a record that takes its values one key at a time, as the table loader hands it each cell.
#pragma once

#include <string>

#include "platform/system/Any.h"
#include "platform/system/Type.h"

class IModel {
  DRUNE_INTERFACE("", IModel);

public:
  virtual ~IModel() = default;
  virtual void SetValueForKey(const std::string& key, const System::Any& value) = 0;
};
