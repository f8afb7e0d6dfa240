// Host exceptions: type names, bases, default messages, the text layout and the captured stack.
#include "platform/system/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <type_traits>

namespace SystemTestThrow {
// Checks the host exception classes, including two declared here with the same macros that user
// code outside System would use. A table throws each type and checks its name, base, default
// message and clone; later tests cover parameter names, the text with its stack frames, nested
// causes and rethrowing a stored copy. ThrowFromNamedFunction must stay out of line and outside
// the anonymous namespace, because the trace test expects its name in the first frame.
DRUNE_EXCEPTION(JsException, System::Exception);
// This form supplies its own default message. JsException above is given none and falls back to
// the generic text that names the type.
DRUNE_EXCEPTION_MSG(ScriptTimeoutException, System::TimeoutException, "The script ran too long.");

// Exported (the test executable exports its symbols), so the trace can name it.
[[gnu::noinline]] void ThrowFromNamedFunction() { throw System::FormatException("bad digit"); }
}  // namespace SystemTestThrow

namespace {

using namespace System;

// The std::function members let rows for unrelated types share one table: raise throws the
// concrete type, and isBase tests the caught object at run time.
struct TypeCase {
  const char* typeName;
  std::function<void()> raise;
  std::function<bool(const Exception&)> isBase;
  const char* defaultMessage;
};

template <class Base>
std::function<bool(const Exception&)> IsA() {
  // The cast goes through a pointer so that a mismatch gives null and a false result; a reference
  // cast would throw std::bad_cast instead.
  return [](const Exception& e) {
    const Exception* p = &e;
    return dynamic_cast<const Base*>(p) != nullptr;
  };
}

TEST(ExceptionTest, TypeNamesBasesAndDefaultMessages) {
  const TypeCase cases[] = {
      {"Exception", [] { throw Exception(); }, IsA<Exception>(), "Exception of type 'System.Exception' was thrown."},
      {"SystemException", [] { throw SystemException(); }, IsA<Exception>(), "System error."},
      {"ArgumentException", [] { throw ArgumentException(); }, IsA<SystemException>(),
       "Value does not fall within the expected range."},
      {"ArgumentNullException", [] { throw ArgumentNullException(); }, IsA<ArgumentException>(),
       "Value cannot be null."},
      {"ArgumentOutOfRangeException", [] { throw ArgumentOutOfRangeException(); }, IsA<ArgumentException>(),
       "Specified argument was out of the range of valid values."},
      {"InvalidCastException", [] { throw InvalidCastException(); }, IsA<SystemException>(),
       "Specified cast is not valid."},
      {"NullReferenceException", [] { throw NullReferenceException(); }, IsA<SystemException>(),
       "Object reference not set to an instance of an object."},
      {"NotSupportedException", [] { throw NotSupportedException(); }, IsA<SystemException>(),
       "Specified method is not supported."},
      {"NotImplementedException", [] { throw NotImplementedException(); }, IsA<SystemException>(),
       "The method or operation is not implemented."},
      {"InvalidOperationException", [] { throw InvalidOperationException(); }, IsA<SystemException>(),
       "Operation is not valid due to the current state of the object."},
      {"ObjectDisposedException", [] { throw ObjectDisposedException(); }, IsA<InvalidOperationException>(),
       "Cannot access a disposed object."},
      {"FormatException", [] { throw FormatException(); }, IsA<SystemException>(),
       "One of the identified items was in an invalid format."},
      {"ArithmeticException", [] { throw ArithmeticException(); }, IsA<SystemException>(),
       "Overflow or underflow in the arithmetic operation."},
      {"OverflowException", [] { throw OverflowException(); }, IsA<ArithmeticException>(),
       "Arithmetic operation resulted in an overflow."},
      {"DivideByZeroException", [] { throw DivideByZeroException(); }, IsA<ArithmeticException>(),
       "Attempted to divide by zero."},
      {"IndexOutOfRangeException", [] { throw IndexOutOfRangeException(); }, IsA<SystemException>(),
       "Index was outside the bounds of the array."},
      {"KeyNotFoundException", [] { throw KeyNotFoundException(); }, IsA<SystemException>(),
       "The given key was not present in the dictionary."},
      {"IOException", [] { throw IOException(); }, IsA<SystemException>(), "I/O error occurred."},
      {"FileNotFoundException", [] { throw FileNotFoundException(); }, IsA<IOException>(),
       "Unable to find the specified file."},
      {"DirectoryNotFoundException", [] { throw DirectoryNotFoundException(); }, IsA<IOException>(),
       "Attempted to access a path that is not on the disk."},
      {"EndOfStreamException", [] { throw EndOfStreamException(); }, IsA<IOException>(),
       "Attempted to read past the end of the stream."},
      {"TimeoutException", [] { throw TimeoutException(); }, IsA<SystemException>(), "The operation has timed out."},
      {"UnauthorizedAccessException", [] { throw UnauthorizedAccessException(); }, IsA<SystemException>(),
       "Attempted to perform an unauthorized operation."},
      {"OutOfMemoryException", [] { throw OutOfMemoryException(); }, IsA<SystemException>(),
       "Insufficient memory to continue the execution of the program."},
      {"JsException", [] { throw SystemTestThrow::JsException(); }, IsA<Exception>(),
       "Exception of type 'JsException' was thrown."},
      {"ScriptTimeoutException", [] { throw SystemTestThrow::ScriptTimeoutException(); }, IsA<TimeoutException>(),
       "The script ran too long."},
  };
  for (const TypeCase& c : cases) {
    try {
      c.raise();
      // Unlike FAIL, this records the failure without leaving the test, so the remaining types are
      // still checked.
      ADD_FAILURE() << c.typeName << " not thrown";
    } catch (const Exception& e) {
      // The handler catches by reference. Catching by value would slice the object to Exception
      // and lose the type name checked here.
      EXPECT_STREQ(e.TypeName(), c.typeName);
      EXPECT_TRUE(c.isBase(e)) << c.typeName;
      EXPECT_EQ(e.Message(), c.defaultMessage);
      // what() must give the same text as Message(), so code that knows only the standard
      // interface reads the same message.
      EXPECT_STREQ(e.what(), c.defaultMessage);
      // A clone keeps the dynamic type.
      EXPECT_STREQ(e.Clone()->TypeName(), c.typeName);
    }
  }
}

TEST(ExceptionTest, MessagesAndParameterNames) {
  const ArgumentNullException withParam("Value cannot be null.", "target");
  // The parameter name becomes part of the message, on a second line of its own.
  EXPECT_EQ(withParam.Message(), "Value cannot be null.\nParameter name: target");
  EXPECT_EQ(withParam.ParamName(), "target");
  EXPECT_EQ(ArgumentException("bad").ParamName(), "");
  // An empty parameter name counts as none, so no "Parameter name" line is added.
  EXPECT_EQ(ArgumentException("bad", "").Message(), "bad");
  EXPECT_EQ(SystemTestThrow::JsException("Error: boom").Message(), "Error: boom");
  // Copying must not throw, because an exception that escapes while a handler's by-value copy is
  // being made ends the program through std::terminate.
  static_assert(std::is_nothrow_copy_constructible_v<ArgumentException>);
  static_assert(std::is_nothrow_copy_constructible_v<SystemTestThrow::JsException>);
}

TEST(ExceptionTest, ToStringIsTypeMessageAndFrames) {
  try {
    SystemTestThrow::ThrowFromNamedFunction();
    FAIL() << "not thrown";
  } catch (const Exception& e) {
    EXPECT_GE(e.FrameCount(), 1u);
    const std::string trace = e.StackTrace();
    // The test must stop here if the trace is empty, since trace.back() below needs at least one
    // character.
    ASSERT_FALSE(trace.empty());
    // The text is the type name without its namespace, then the message, then the trace starting
    // on a new line.
    EXPECT_EQ(e.ToString(), "FormatException: bad digit\n" + trace);
    std::istringstream lines(trace);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
      // Searching backwards from position 0 can only match at the very start, so this is a prefix
      // test on each line.
      EXPECT_EQ(line.rfind("  at ", 0), 0u) << line;
      ++count;
    }
    EXPECT_GE(count, 1);
    // The last frame ends in a closing parenthesis, which also means that no newline trails the
    // trace.
    EXPECT_EQ(trace.back(), ')');
    // The first frame is where the error arose, demangled; the exception's constructors are left out.
    EXPECT_EQ(trace.rfind("  at SystemTestThrow::ThrowFromNamedFunction()", 0), 0u) << trace;
    // The pattern also matches longer class names such as FormatException::, so it covers the
    // members of derived types.
    EXPECT_EQ(trace.find("Exception::"), std::string::npos) << trace;
  }
}

TEST(ExceptionTest, InnerExceptionIsKeptWithItsType) {
  const InvalidCastException inner("inner cause");
  const InvalidOperationException outer("outer", inner);
  // A missing inner exception must end the test before the next line dereferences it.
  ASSERT_NE(outer.InnerException(), nullptr);
  EXPECT_STREQ(outer.InnerException()->TypeName(), "InvalidCastException");
  const std::string text = outer.ToString();
  // The first line holds both headings, outer before inner, joined by an arrow.
  EXPECT_EQ(text.rfind("InvalidOperationException: outer ---> InvalidCastException: inner cause\n", 0), 0u) << text;
  // The newlines in the pattern make sure the marker fills a whole line, separate from the frames.
  EXPECT_NE(text.find("\n   --- End of inner exception stack trace ---\n"), std::string::npos) << text;
  EXPECT_EQ(InvalidCastException("x").InnerException(), nullptr);
}

TEST(ExceptionTest, RethrowKeepsTheDynamicType) {
  // It is declared outside the first try block because the caught reference is not valid after its
  // handler ends; the clone keeps the exception alive for the second block.
  std::shared_ptr<const Exception> kept;
  try {
    throw KeyNotFoundException("missing 'a'");
  } catch (const Exception& e) {
    kept = e.Clone();
  }
  try {
    // Throwing *kept directly would throw a plain Exception, its static type. Only a rethrow that
    // restores the dynamic type can reach the KeyNotFoundException handler below.
    kept->Rethrow();
    FAIL() << "not thrown";
  } catch (const KeyNotFoundException& e) {
    EXPECT_EQ(e.Message(), "missing 'a'");
    // The copy shares the original's frames.
    EXPECT_EQ(e.StackTrace(), kept->StackTrace());
  }
}

}  // namespace
