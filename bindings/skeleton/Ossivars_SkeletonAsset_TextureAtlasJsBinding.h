// Ossivars_SkeletonAsset_TextureAtlasJsBinding: the binding class of the script class Ossivars.TextureAtlas.
#pragma once

#include "binding/QuickJsBinding.h"
#include "host/quickjs/JSValue.h"

namespace Quick {

class Ossivars_SkeletonAsset_TextureAtlasJsBinding : public QuickJsBinding {
public:
  explicit Ossivars_SkeletonAsset_TextureAtlasJsBinding(JSContext* ctx);
  void Export() override;
};

}  // namespace Quick
