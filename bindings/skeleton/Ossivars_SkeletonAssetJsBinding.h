// Ossivars_SkeletonAssetJsBinding: the binding class of the script class Ossivars.SkeletonAsset.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Ossivars_SkeletonAssetJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_SkeletonAssetJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
