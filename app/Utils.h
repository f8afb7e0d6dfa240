// Utils: digests and encodings, zip extraction, colour conversions, tolerant conversions and collection helpers.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "resources/ColorUtils.h"
#include "platform/engine/Color.h"
#include "platform/system/Any.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"

namespace Quick {

namespace UtilsDetail {

// Holders that may be empty and stand for "no collection": raw pointers, smart pointers, Ref, optional.
template <class C>
concept NullableHolder = std::is_pointer_v<C> || requires(const C& c) {
  *c;
  static_cast<bool>(c);
  typename C::element_type;
} || requires(const C& c) {
  *c;
  c.has_value();
};

// The collection itself, or null when the holder is empty.
template <class C>
auto Target(const C& c) {
  if constexpr (std::is_pointer_v<C>) {
    return static_cast<const std::remove_pointer_t<C>*>(c);
  } else if constexpr (NullableHolder<C>) {
    using T = std::remove_reference_t<decltype(*c)>;
    return c ? static_cast<const T*>(&*c) : static_cast<const T*>(nullptr);
  } else {
    return &c;
  }
}
template <class C>
auto MutableTarget(C& c) {
  if constexpr (std::is_pointer_v<C>) {
    return c;
  } else if constexpr (NullableHolder<C>) {
    using T = std::remove_reference_t<decltype(*c)>;
    return c ? &*c : static_cast<T*>(nullptr);
  } else {
    return &c;
  }
}

template <class C>
using CollectionOf = std::remove_cvref_t<decltype(*Target(std::declval<const C&>()))>;
template <class C>
using ElementOf = std::remove_cvref_t<decltype(*std::begin(std::declval<const CollectionOf<C>&>()))>;

template <class M>
concept KeyValue = requires {
  typename M::key_type;
  typename M::mapped_type;
};

template <class M, class F>
concept ValueTransform = KeyValue<M> && std::is_invocable_v<const F&, const typename M::mapped_type&>;

template <class F>
bool IsSet(const F& f) {
  if constexpr (requires { static_cast<bool>(f); }) {
    return static_cast<bool>(f);
  } else {
    return true;
  }
}

}  // namespace UtilsDetail

class Utils {
public:
  Utils() = delete;

  // ---- Colours (the same as ColorUtils) ----
  static std::string ColorToHex(const HalvaneEngine::Color& color) { return ColorUtils::ColorToHex(color); }
  static HalvaneEngine::Color HexToColor(std::string_view hex) { return ColorUtils::HexToColor(hex); }
  static HalvaneEngine::Color UintToColor(uint32_t color) { return ColorUtils::UintToColor(color); }
  static uint32_t ColorToUint(const HalvaneEngine::Color& color) { return ColorUtils::ColorToUint(color); }

  // ---- Digests and encodings ----
  // 32 hex digits of the MD5 digest of the text's UTF-8 bytes (or of the bytes).
  static std::string MD5(std::string_view text, bool upperCase);
  static std::string MD5(std::span<const uint8_t> bytes, bool upperCase);
  // Two hex digits per byte, no separator.
  static std::string BytesToHex(std::span<const uint8_t> bytes, bool upperCase);
  // Standard base64 with padding of the text's UTF-8 bytes.
  static std::string Base64Encode(std::string_view text);
  // The decoded bytes read as UTF-8 (invalid sequences become U+FFFD). White space is skipped; anything else
  // that is not base64 (a bad character, a length that is not a multiple of four, padding in the middle)
  // throws FormatException.
  static std::string Base64Decode(std::string_view text);

  // ---- Files ----
  static void DeleteFileIfExist(const std::string& path);
  // Unpacks into the folder, replacing existing files (ZipHelper::UnZip); true when done. A damaged archive
  // logs "UnZip file failed:" with the archive and the folder, then "UnZip exception:" with the error, and
  // gives false; a missing archive or a failed write throws.
  static bool UnZip(const std::string& zipFile, const std::string& folder);
  // The file exists and begins with the asset-pack signature "HalvaneFS" (a UTF-8 byte-order mark before it
  // is skipped, as reading the file as text does).
  static bool CheckFileIsAssetbundle(const std::string& path);

  // ---- Tolerant conversions ----
  // The base library's conversion to a 32-bit integer: none gives 0, booleans 1 or 0, numbers round to the
  // nearest integer with halves to even, numeric text (white space and a sign allowed) is parsed. A value that
  // does not convert (text that is no integer, out of range, NaN, an object) logs the warning
  // "Convert to int32 failed! Return zero." and gives 0.
  static int32_t CheckInt(const System::Any& value);
  // The value's text, "<NULL>" when there is none.
  static std::string ToSafeString(const System::Any& value) {
    return value.IsNull() ? std::string("<NULL>") : value.ToString();
  }
  static std::string ToSafeString(const System::Object* value) {
    return value == nullptr ? std::string("<NULL>") : value->ToString();
  }
  template <class T>
  static std::string ToSafeString(const System::Ref<T>& value) {
    return ToSafeString(static_cast<const System::Object*>(value.get()));
  }
  static std::string ToSafeString(const std::optional<std::string>& value) { return value.value_or("<NULL>"); }

  // Calls the action when there is one.
  static void SafeInvoke(const std::function<void()>& action) {
    if (action) action();
  }
  template <class T>
  static void SafeInvoke(const std::function<void(T)>& action, std::type_identity_t<T> value) {
    if (action) action(std::forward<T>(value));
  }

  // The property named by a member access written as text, such as DRUNE_PROPERTY_NAME gives it:
  // "player.level", "ptr->level", "Game::Instance" or "() => Class.Property" all name the part after the last
  // ".", "->" or "::". Anything else throws ArgumentException "You must pass a lambda of the form:
  // '() => Class.Property' or '() => object.Property'". C++ has no expression trees, so the access is checked
  // by the compiler (in the macro) and named from its text.
  static std::string GetPropertyName(std::string_view memberAccess);

  // ---- Collections ----
  // Collections are any ranges (std::vector, std::map, ordered maps, ...), given directly or through a
  // holder that may be empty (pointer, shared_ptr, Ref, optional), which stands for a missing collection.

  // The collection exists and has an element.
  template <class C>
  static bool IsAny(const C& collection) {
    const auto* c = UtilsDetail::Target(collection);
    return c != nullptr && std::begin(*c) != std::end(*c);
  }
  template <class C>
  static bool IsEmpty(const C& collection) {
    return !IsAny(collection);
  }

  // The first element, or with a condition the first that meets it; none when there is none (an empty
  // std::function counts as no condition).
  template <class C>
  static std::optional<UtilsDetail::ElementOf<C>> First(const C& list) {
    const auto* c = UtilsDetail::Target(list);
    if (c == nullptr || std::begin(*c) == std::end(*c)) return std::nullopt;
    return *std::begin(*c);
  }
  template <class C, class Condition>
  static std::optional<UtilsDetail::ElementOf<C>> First(const C& list, const Condition& condition) {
    if (!UtilsDetail::IsSet(condition)) return First(list);
    const auto* c = UtilsDetail::Target(list);
    if (c == nullptr) return std::nullopt;
    for (const auto& element : *c) {
      if (condition(element)) return element;
    }
    return std::nullopt;
  }

  template <class C>
  static std::optional<UtilsDetail::ElementOf<C>> Last(const C& list) {
    const auto* c = UtilsDetail::Target(list);
    if (c == nullptr || std::begin(*c) == std::end(*c)) return std::nullopt;
    return *std::prev(std::end(*c));
  }

  // A list's element at the index (none below 0 or not below the length); a dictionary's value for the key
  // (none when absent).
  template <class C, class Key>
  static auto SafeGet(const C& collection, const Key& indexOrKey) {
    using Col = UtilsDetail::CollectionOf<C>;
    const auto* c = UtilsDetail::Target(collection);
    if constexpr (UtilsDetail::KeyValue<Col>) {
      using Result = std::optional<typename Col::mapped_type>;
      if (c == nullptr) return Result();
      auto found = c->find(indexOrKey);
      return found == c->end() ? Result() : Result(found->second);
    } else {
      using Result = std::optional<UtilsDetail::ElementOf<C>>;
      const int64_t index = static_cast<int64_t>(indexOrKey);
      if (c == nullptr || index < 0 || index >= static_cast<int64_t>(std::size(*c))) return Result();
      return Result(*std::next(std::begin(*c), static_cast<std::ptrdiff_t>(index)));
    }
  }

  // The action for each element in order; an action that also takes an int32 index gets it, from 0.
  template <class C, class Action>
  static void Each(const C& collection, const Action& action) {
    const auto* c = UtilsDetail::Target(collection);
    if (c == nullptr) return;
    int32_t index = 0;
    for (const auto& element : *c) {
      if constexpr (std::is_invocable_v<const Action&, decltype(element), int32_t>) {
        action(element, index++);
      } else {
        action(element);
      }
    }
  }

  // A new list of the transformed elements in order (the index form as in Each). For a dictionary and a
  // transform of its value type, the transformed values in the dictionary's order. A missing collection gives
  // an empty list.
  template <class C, class Transform>
  static auto Map(const C& collection, const Transform& transform) {
    using Col = UtilsDetail::CollectionOf<C>;
    using Element = UtilsDetail::ElementOf<C>;
    const auto* c = UtilsDetail::Target(collection);
    if constexpr (UtilsDetail::ValueTransform<Col, Transform>) {
      std::vector<std::decay_t<std::invoke_result_t<const Transform&, const typename Col::mapped_type&>>> out;
      if (c != nullptr) {
        for (const auto& [key, value] : *c) out.push_back(transform(value));
      }
      return out;
    } else if constexpr (std::is_invocable_v<const Transform&, const Element&, int32_t>) {
      std::vector<std::decay_t<std::invoke_result_t<const Transform&, const Element&, int32_t>>> out;
      int32_t index = 0;
      if (c != nullptr) {
        for (const auto& element : *c) out.push_back(transform(element, index++));
      }
      return out;
    } else {
      std::vector<std::decay_t<std::invoke_result_t<const Transform&, const Element&>>> out;
      if (c != nullptr) {
        for (const auto& element : *c) out.push_back(transform(element));
      }
      return out;
    }
  }

  // Sets every (key, value) of the source into the target and returns the target; both must exist
  // (NullReferenceException otherwise).
  template <class Target, class Source>
  static Target& ConcatDictionary(Target& target, const Source& source) {
    auto* t = UtilsDetail::MutableTarget(target);
    const auto* s = UtilsDetail::Target(source);
    if (t == nullptr || s == nullptr) System::detail::ThrowNullReference();
    for (const auto& [key, value] : *s) (*t)[key] = value;
    return target;
  }

  // The first dictionary, with every (key, value) of the second set into it unless either is missing or empty.
  template <class First, class Second>
  static First& Merge(First& first, const Second& second) {
    if (IsEmpty(first) || IsEmpty(second)) return first;
    return ConcatDictionary(first, second);
  }
};

}  // namespace Quick

// The name of a property reached by a member access, checked by the compiler: DRUNE_PROPERTY_NAME(player.level)
// is "level".
#define DRUNE_PROPERTY_NAME(memberAccess) \
  (static_cast<void>(sizeof((memberAccess))), ::Quick::Utils::GetPropertyName(#memberAccess))
