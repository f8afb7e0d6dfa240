// Tuple: immutable tuples of one to five items, made by Tuple<>::Create.
#pragma once

#include <utility>

#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"

// Reference objects compared by identity. Each arity derives from the one with one item less and adds one item,
// stored by value (a script value is held inline, as its bytes). Only Create makes them.
template <class... Items>
class Tuple;

// The factory: Tuple<>::Create(first, ...) gives a Ref to a new tuple of that arity.
template <>
class Tuple<> {
public:
  // No object of the empty tuple can exist; it serves as a home for the Create overloads.
  Tuple() = delete;

  // The argument comes by value and is moved on, so an item type that can only be moved works too.
  // A string literal is deduced as const char*, so the tuple then holds the pointer and not a copy
  // of the text.
  template <class T1>
  static System::Ref<Tuple<T1>> Create(T1 first) {
    return System::Ref<Tuple<T1>>(new Tuple<T1>(std::move(first)));
  }
  template <class T1, class T2>
  static System::Ref<Tuple<T1, T2>> Create(T1 first, T2 second) {
    return System::Ref<Tuple<T1, T2>>(new Tuple<T1, T2>(std::move(first), std::move(second)));
  }
  template <class T1, class T2, class T3>
  static System::Ref<Tuple<T1, T2, T3>> Create(T1 first, T2 second, T3 third) {
    return System::Ref<Tuple<T1, T2, T3>>(new Tuple<T1, T2, T3>(std::move(first), std::move(second), std::move(third)));
  }
  template <class T1, class T2, class T3, class T4>
  static System::Ref<Tuple<T1, T2, T3, T4>> Create(T1 first, T2 second, T3 third, T4 fourth) {
    return System::Ref<Tuple<T1, T2, T3, T4>>(
        new Tuple<T1, T2, T3, T4>(std::move(first), std::move(second), std::move(third), std::move(fourth)));
  }
  template <class T1, class T2, class T3, class T4, class T5>
  static System::Ref<Tuple<T1, T2, T3, T4, T5>> Create(T1 first, T2 second, T3 third, T4 fourth, T5 fifth) {
    return System::Ref<Tuple<T1, T2, T3, T4, T5>>(new Tuple<T1, T2, T3, T4, T5>(
        std::move(first), std::move(second), std::move(third), std::move(fourth), std::move(fifth)));
  }
};

template <class T1>
class Tuple<T1> : public System::Object {
  // The number in the type name is the arity and must differ for each specialization.
  DRUNE_CLASS_EX("", "Tuple`1", Tuple, System::Object, System::TypeFlags::None);

public:
  // Refers to the item inside the tuple, so it is valid only while the tuple lives.
  const T1& First() const noexcept { return _first; }

protected:
  // Protected rather than private, because the tuple of two items calls it for its base part.
  explicit Tuple(T1 first) : _first(std::move(first)) {}

private:
  // Lets Create reach the protected constructor. Friendship is not inherited, so each arity
  // declares it again.
  friend class Tuple<>;
  T1 _first;
};

// A tuple of two is also a Tuple<T1>, so it can be passed where just the first item is needed.
template <class T1, class T2>
class Tuple<T1, T2> : public Tuple<T1> {
  DRUNE_CLASS_EX("", "Tuple`2", Tuple, Tuple<T1>, System::TypeFlags::None);

public:
  const T2& Second() const noexcept { return _second; }

protected:
  // The base takes the first item, and this level stores the second one alone.
  Tuple(T1 first, T2 second) : Tuple<T1>(std::move(first)), _second(std::move(second)) {}

private:
  friend class Tuple<>;
  T2 _second;
};

template <class T1, class T2, class T3>
class Tuple<T1, T2, T3> : public Tuple<T1, T2> {
  using Fewer = Tuple<T1, T2>;
  // The alias is needed here: the comma in Tuple<T1, T2> would split the macro's arguments.
  DRUNE_CLASS_EX("", "Tuple`3", Tuple, Fewer, System::TypeFlags::None);

public:
  const T3& Third() const noexcept { return _third; }

protected:
  // Items go down the chain one level at a time: the first two to the base, which passes the first
  // on again.
  Tuple(T1 first, T2 second, T3 third) : Fewer(std::move(first), std::move(second)), _third(std::move(third)) {}

private:
  friend class Tuple<>;
  T3 _third;
};

template <class T1, class T2, class T3, class T4>
class Tuple<T1, T2, T3, T4> : public Tuple<T1, T2, T3> {
  using Fewer = Tuple<T1, T2, T3>;
  DRUNE_CLASS_EX("", "Tuple`4", Tuple, Fewer, System::TypeFlags::None);

public:
  const T4& Fourth() const noexcept { return _fourth; }

protected:
  Tuple(T1 first, T2 second, T3 third, T4 fourth)
      : Fewer(std::move(first), std::move(second), std::move(third)), _fourth(std::move(fourth)) {}

private:
  friend class Tuple<>;
  // Private to this level; the longer tuple reads it through Fourth().
  T4 _fourth;
};

template <class T1, class T2, class T3, class T4, class T5>
class Tuple<T1, T2, T3, T4, T5> : public Tuple<T1, T2, T3, T4> {
  using Fewer = Tuple<T1, T2, T3, T4>;
  DRUNE_CLASS_EX("", "Tuple`5", Tuple, Fewer, System::TypeFlags::None);

public:
  const T5& Fifth() const noexcept { return _fifth; }

protected:
  // The parameter order must match Create, since items of the same type could be swapped without a
  // compile error.
  Tuple(T1 first, T2 second, T3 third, T4 fourth, T5 fifth)
      : Fewer(std::move(first), std::move(second), std::move(third), std::move(fourth)), _fifth(std::move(fifth)) {}

private:
  friend class Tuple<>;
  T5 _fifth;
};
