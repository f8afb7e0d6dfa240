// The skin weights of one vertex: up to four bones by their index in the renderer's bone list.
#pragma once

#include <cstdint>

#include "platform/system/Type.h"
#include "platform/system/ValueRules.h"

namespace HalvaneEngine {

struct BoneWeight {
  DRUNE_STRUCT("HalvaneEngine", BoneWeight);

  float weight0 = 0, weight1 = 0, weight2 = 0, weight3 = 0;
  int32_t boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;

  bool operator==(const BoneWeight& o) const {
    return System::FloatEquals(weight0, o.weight0) && System::FloatEquals(weight1, o.weight1) &&
           System::FloatEquals(weight2, o.weight2) && System::FloatEquals(weight3, o.weight3) &&
           boneIndex0 == o.boneIndex0 && boneIndex1 == o.boneIndex1 && boneIndex2 == o.boneIndex2 &&
           boneIndex3 == o.boneIndex3;
  }
  int32_t GetHashCode() const {
    return System::HashCombine(System::FloatHash(weight0), System::FloatHash(weight1), System::FloatHash(weight2),
                               System::FloatHash(weight3), boneIndex0, boneIndex1, boneIndex2, boneIndex3);
  }
};

}  // namespace HalvaneEngine
