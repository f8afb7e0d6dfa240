// System.TimeSpan: the time-interval struct class, every member on a fresh copy of the receiver's span.
#include "bindings/JsBindingClass.h"

#include <cstdint>
#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/system/Any.h"
#include "platform/system/TimeSpan.h"

namespace Quick {

using System::IFormatProvider;
using System::TimeSpan;
using Text = const std::optional<std::string>&;

// Export lists the span's constructors, constants, static members and instance members for scripts
// under the System namespace. Members that exist in one form are bound by plain pointer, while
// overloaded ones need an overload cast to name the form meant. Text parameters are optional
// strings, so a missing string stays distinct from an empty one.
DRUNE_JS_BINDING(System_TimeSpanJsBinding, TimeSpan);

void System_TimeSpanJsBinding::Export() {
  ClassBuilder<TimeSpan> c(*this, "System");
  // The forms take one, three, four or five arguments. No two share a count, so the number of
  // arguments alone decides, and a call with two matches none of them.
  c.constructors<Ctor<int64_t>, Ctor<int32_t, int32_t, int32_t>, Ctor<int32_t, int32_t, int32_t, int32_t>,
                 Ctor<int32_t, int32_t, int32_t, int32_t, int32_t>>();

  c.constant("TicksPerMillisecond", TimeSpan::TicksPerMillisecond);
  c.constant("TicksPerSecond", TimeSpan::TicksPerSecond);
  c.constant("TicksPerMinute", TimeSpan::TicksPerMinute);
  c.constant("TicksPerHour", TimeSpan::TicksPerHour);
  c.constant("TicksPerDay", TimeSpan::TicksPerDay);
  c.static_property("Zero", &TimeSpan::Zero);
  c.static_property("MaxValue", &TimeSpan::MaxValue);
  c.static_property("MinValue", &TimeSpan::MinValue);

  c.static_method("Compare", &TimeSpan::Compare);
  c.static_method("FromDays", &TimeSpan::FromDays);
  // The cast picks the static two-span form; the instance form is registered further down under
  // the same name.
  c.static_method("Equals", overload<bool (*)(const TimeSpan&, const TimeSpan&)>(&TimeSpan::Equals));
  c.static_method("FromHours", &TimeSpan::FromHours);
  c.static_method("FromMilliseconds", &TimeSpan::FromMilliseconds);
  c.static_method("FromMinutes", &TimeSpan::FromMinutes);
  c.static_method("FromSeconds", &TimeSpan::FromSeconds);
  c.static_method("FromTicks", &TimeSpan::FromTicks);
  c.static_method("Parse", overload<TimeSpan (*)(Text)>(&TimeSpan::Parse),
                  overload<TimeSpan (*)(Text, const IFormatProvider*)>(&TimeSpan::Parse));
  c.static_method("ParseExact",
                  [](Text input, Text format, const IFormatProvider* provider) {
                    // Called without styles, so the default stays with TimeSpan::ParseExact
                    // instead of being repeated here.
                    return TimeSpan::ParseExact(input, format, provider);
                  },
                  [](Text input, Text format, const IFormatProvider* provider, System::TimeSpanStyles styles) {
                    return TimeSpan::ParseExact(input, format, provider, styles);
                  });

  c.property("Ticks", &TimeSpan::Ticks);
  c.property("Days", &TimeSpan::Days);
  c.property("Hours", &TimeSpan::Hours);
  c.property("Milliseconds", &TimeSpan::Milliseconds);
  c.property("Minutes", &TimeSpan::Minutes);
  c.property("Seconds", &TimeSpan::Seconds);
  // The Total properties give the whole span in one unit, the plain ones a single component. For
  // 90 minutes, Hours is 1 and Minutes is 30, while TotalHours is 1.5 and TotalMinutes is 90.
  c.property("TotalDays", &TimeSpan::TotalDays);
  c.property("TotalHours", &TimeSpan::TotalHours);
  c.property("TotalMilliseconds", &TimeSpan::TotalMilliseconds);
  c.property("TotalMinutes", &TimeSpan::TotalMinutes);
  c.property("TotalSeconds", &TimeSpan::TotalSeconds);

  c.method("Add", &TimeSpan::Add);
  // Only the object forms: an object parameter takes every value, so the typed forms would never be reached.
  c.method("CompareTo", &TimeSpan::CompareTo);
  c.method("Duration", &TimeSpan::Duration);
  c.method("Equals", overload<bool (TimeSpan::*)(const System::Any&) const>(&TimeSpan::Equals));
  c.method("Negate", &TimeSpan::Negate);
  c.method("Subtract", &TimeSpan::Subtract);
  // The forms take no, one or two arguments, so each call is settled by its argument count.
  c.method("ToString", overload<std::string (TimeSpan::*)() const>(&TimeSpan::ToString),
           overload<std::string (TimeSpan::*)(Text) const>(&TimeSpan::ToString),
           overload<std::string (TimeSpan::*)(Text, const IFormatProvider*) const>(&TimeSpan::ToString));
}

}  // namespace Quick
