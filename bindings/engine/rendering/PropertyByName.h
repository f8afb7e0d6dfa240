// ByName<&F>::Call: the name overload of a shader-property member that takes a property id first, reaching the
// same slot through Shader::PropertyToID.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/render/Shader.h"

namespace Quick::Rendering {

template <auto F>
struct ByName;

template <class R, class... A, R (*F)(int32_t, A...)>
struct ByName<F> {
  static R Call(const std::optional<std::string>& name, A... a) {
    return F(HalvaneEngine::Shader::PropertyToID(name), a...);
  }
};

template <class R, class C, class... A, R (C::*F)(int32_t, A...)>
struct ByName<F> {
  static R Call(C& self, const std::optional<std::string>& name, A... a) {
    return (self.*F)(HalvaneEngine::Shader::PropertyToID(name), a...);
  }
};

template <class R, class C, class... A, R (C::*F)(int32_t, A...) const>
struct ByName<F> {
  static R Call(const C& self, const std::optional<std::string>& name, A... a) {
    return (self.*F)(HalvaneEngine::Shader::PropertyToID(name), a...);
  }
};

}  // namespace Quick::Rendering
