// The host's exception hierarchy: base-library type names, messages and stack traces captured where thrown.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace System {

// Root of every host error. Throw by value, catch by const reference:
//
//   throw ArgumentNullException("Value cannot be null.", "target");
//   catch (const System::Exception& e) { log(e.ToString()); }
//
// The constructor records return addresses only (no allocation beyond the shared state, no symbol lookup);
// StackTrace() turns them into text when somebody asks. Copies share that state, so copying never throws.
class Exception : public std::exception {
public:
  // The base library's message for an exception built without one.
  Exception();
  explicit Exception(std::string message);
  // An exception caused by another one; the inner exception is kept as a copy of its dynamic type.
  Exception(std::string message, const Exception& inner);

  Exception(const Exception&) noexcept = default;
  Exception& operator=(const Exception&) noexcept = default;
  ~Exception() override;

  // The base library's simple type name: "Exception", "ArgumentException", ... Overridden by DRUNE_EXCEPTION.
  virtual const char* TypeName() const noexcept;

  const std::string& Message() const noexcept;
  const char* what() const noexcept override;

  // One frame a line ("  at <function> (<module>+0x<offset>)"), no trailing line feed. The exception's own
  // constructor frames are left out. Function names are demangled; functions an executable does not export
  // (it was linked without -rdynamic) show as module and offset only.
  std::string StackTrace() const;

  // TypeName() + ": " + Message() + "\n" + StackTrace(). With an inner exception the base library's layout:
  // "T: m ---> <inner ToString()>\n   --- End of inner exception stack trace ---\n<frames>".
  std::string ToString() const;

  // Null when there is none.
  const std::shared_ptr<const Exception>& InnerException() const noexcept;

  // A heap copy with the same dynamic type, and a throw of *this with its dynamic type: both let an error
  // caught on one thread or layer be kept and re-raised elsewhere without slicing.
  virtual std::shared_ptr<const Exception> Clone() const;
  [[noreturn]] virtual void Rethrow() const;

  // Number of captured return addresses; StackTrace() may show fewer once constructor frames are dropped.
  std::size_t FrameCount() const noexcept;

private:
  struct State;
  std::shared_ptr<const State> state_;
};

namespace detail {
// Raised by Ref's dereference; out of line so the inline fast path stays small.
[[noreturn]] void ThrowNullReference();
}  // namespace detail

}  // namespace System

// DRUNE_EXCEPTION(Name, Base): defines `class Name : public Base` at namespace scope, with Base's constructors,
// a default message "Exception of type 'Name' was thrown.", TypeName() "Name", Clone() and Rethrow().
// DRUNE_EXCEPTION_MSG(Name, Base, "default message") sets the default message. Base is any exception class
// visible at that point (System::Exception or a subclass). Needs a trailing semicolon:
//
//   namespace Host { DRUNE_EXCEPTION(JsException, System::Exception); }
#define DRUNE_EXCEPTION_MSG(Name, Base, defaultMessage)                                                       \
  class Name : public Base {                                                                                  \
    using DruneBase = Base;                                                                                   \
                                                                                                              \
  public:                                                                                                     \
    using DruneBase::DruneBase;                                                                               \
    Name() : DruneBase(std::string(defaultMessage)) {}                                                        \
    const char* TypeName() const noexcept override { return #Name; }                                          \
    std::shared_ptr<const ::System::Exception> Clone() const override { return std::make_shared<Name>(*this); } \
    [[noreturn]] void Rethrow() const override { throw *this; }                                               \
  }
#define DRUNE_EXCEPTION(Name, Base) DRUNE_EXCEPTION_MSG(Name, Base, "Exception of type '" #Name "' was thrown.")

namespace System {

DRUNE_EXCEPTION_MSG(SystemException, Exception, "System error.");

// The argument family takes an optional parameter name, which the message names on a second line as the base
// library does: "Value cannot be null.\nParameter name: target".
class ArgumentException : public SystemException {
public:
  ArgumentException();
  explicit ArgumentException(std::string message);
  ArgumentException(std::string message, std::string paramName);
  ArgumentException(std::string message, const Exception& inner);
  const char* TypeName() const noexcept override { return "ArgumentException"; }
  std::shared_ptr<const Exception> Clone() const override { return std::make_shared<ArgumentException>(*this); }
  [[noreturn]] void Rethrow() const override { throw *this; }
  // Empty when none was given.
  const std::string& ParamName() const noexcept;

private:
  std::shared_ptr<const std::string> paramName_;
};

DRUNE_EXCEPTION_MSG(ArgumentNullException, ArgumentException, "Value cannot be null.");
DRUNE_EXCEPTION_MSG(ArgumentOutOfRangeException, ArgumentException,
                    "Specified argument was out of the range of valid values.");
DRUNE_EXCEPTION_MSG(InvalidCastException, SystemException, "Specified cast is not valid.");
DRUNE_EXCEPTION_MSG(NullReferenceException, SystemException, "Object reference not set to an instance of an object.");
DRUNE_EXCEPTION_MSG(NotSupportedException, SystemException, "Specified method is not supported.");
DRUNE_EXCEPTION_MSG(NotImplementedException, SystemException, "The method or operation is not implemented.");
DRUNE_EXCEPTION_MSG(InvalidOperationException, SystemException,
                    "Operation is not valid due to the current state of the object.");
DRUNE_EXCEPTION_MSG(ObjectDisposedException, InvalidOperationException, "Cannot access a disposed object.");
DRUNE_EXCEPTION_MSG(FormatException, SystemException, "One of the identified items was in an invalid format.");
DRUNE_EXCEPTION_MSG(ArithmeticException, SystemException, "Overflow or underflow in the arithmetic operation.");
DRUNE_EXCEPTION_MSG(OverflowException, ArithmeticException, "Arithmetic operation resulted in an overflow.");
DRUNE_EXCEPTION_MSG(DivideByZeroException, ArithmeticException, "Attempted to divide by zero.");
DRUNE_EXCEPTION_MSG(IndexOutOfRangeException, SystemException, "Index was outside the bounds of the array.");
DRUNE_EXCEPTION_MSG(KeyNotFoundException, SystemException, "The given key was not present in the dictionary.");
DRUNE_EXCEPTION_MSG(IOException, SystemException, "I/O error occurred.");
DRUNE_EXCEPTION_MSG(FileNotFoundException, IOException, "Unable to find the specified file.");
DRUNE_EXCEPTION_MSG(DirectoryNotFoundException, IOException, "Attempted to access a path that is not on the disk.");
DRUNE_EXCEPTION_MSG(EndOfStreamException, IOException, "Attempted to read past the end of the stream.");
DRUNE_EXCEPTION_MSG(TimeoutException, SystemException, "The operation has timed out.");
DRUNE_EXCEPTION_MSG(UnauthorizedAccessException, SystemException, "Attempted to perform an unauthorized operation.");
DRUNE_EXCEPTION_MSG(OutOfMemoryException, SystemException,
                    "Insufficient memory to continue the execution of the program.");

}  // namespace System
