// Model: the empty root of the record classes that tables and services fill.
#pragma once

#include "platform/system/Object.h"
#include "platform/system/Type.h"

namespace Framework::engine::model {

class Model : public System::Object {
  DRUNE_CLASS("Framework.engine.model", Model, System::Object);

public:
  Model() = default;
};

}  // namespace Framework::engine::model
