// Exception state, return-address capture and the lazy turning of addresses into stack-trace text.
#include "platform/system/Exception.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace System {

namespace {

// Deeper stacks are cut at this depth, and the frames kept are the innermost ones, nearest the
// throw.
constexpr std::size_t kMaxFrames = 48;

// Frames between backtrace() and the code that built the exception: the capture helper and the Exception
// constructor, both out of line in this file.
constexpr int kSkippedFrames = 2;

// Names that are not mangled C++, such as main, fail to demangle and come back as they are. The
// demangler allocates its result with malloc, so it must be released with free on both paths.
std::string Demangle(const char* symbol) {
  int status = 0;
  char* text = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
  if (status != 0 || text == nullptr) {
    std::free(text);
    return symbol;
  }
  std::string result(text);
  std::free(text);
  return result;
}

// True for "A::B::XException::XException(...)", a constructor of an exception class, and for
// "A::B::XException::YException(...)", a constructor it inherits: where the trace was captured rather than
// where the error arose.
bool IsExceptionConstructor(std::string_view name) {
  // For "System::ArgumentException::ArgumentException(std::string)" the text before the
  // parenthesis splits into the member "ArgumentException" and the owner
  // "System::ArgumentException", whose last part is the class. Both end in the suffix, so it
  // matches; "System::Exception::Clone()" does not.
  std::size_t paren = name.find('(');
  if (paren == std::string_view::npos) {
    return false;
  }
  std::string_view qualified = name.substr(0, paren);
  std::size_t last = qualified.rfind("::");
  if (last == std::string_view::npos) {
    return false;
  }
  std::string_view member = qualified.substr(last + 2);
  std::string_view owner = qualified.substr(0, last);
  std::size_t ownerStart = owner.rfind("::");
  std::string_view cls = ownerStart == std::string_view::npos ? owner : owner.substr(ownerStart + 2);
  constexpr std::string_view suffix = "Exception";
  return member.ends_with(suffix) && cls.ends_with(suffix);
}

}  // namespace

// Filled in by a constructor before it is handed to state_. The frames stay raw addresses until
// StackTrace is asked for, so throwing costs no symbol lookup. Only the first frameCount slots are
// meaningful.
struct Exception::State {
  std::string message;
  std::shared_ptr<const Exception> inner;
  std::array<void*, kMaxFrames> frames{};
  std::size_t frameCount = 0;
};

namespace {

// Must stay out of line, because kSkippedFrames counts its frame; inlined, the fixed skip would
// drop a caller's frame instead.
[[gnu::noinline]] std::size_t CaptureFrames(std::array<void*, kMaxFrames>& out) {
  // Room for the skipped frames is added on top: up to 50 addresses are read, 2 dropped and 48
  // kept, so the copy below cannot overrun out.
  std::array<void*, kMaxFrames + kSkippedFrames> raw{};
  int count = ::backtrace(raw.data(), static_cast<int>(raw.size()));
  if (count <= kSkippedFrames) {
    return 0;
  }
  std::size_t n = static_cast<std::size_t>(count - kSkippedFrames);
  std::memcpy(out.data(), raw.data() + kSkippedFrames, n * sizeof(void*));
  return n;
}

}  // namespace

[[gnu::noinline]] Exception::Exception() {
  auto state = std::make_shared<State>();
  state->message = "Exception of type 'System.Exception' was thrown.";
  state->frameCount = CaptureFrames(state->frames);
  state_ = std::move(state);
}

[[gnu::noinline]] Exception::Exception(std::string message) {
  auto state = std::make_shared<State>();
  state->message = std::move(message);
  state->frameCount = CaptureFrames(state->frames);
  state_ = std::move(state);
}

[[gnu::noinline]] Exception::Exception(std::string message, const Exception& inner) {
  auto state = std::make_shared<State>();
  state->message = std::move(message);
  // Keeps its own copy, so the inner exception stays readable after the handler that caught the
  // original has ended.
  state->inner = inner.Clone();
  state->frameCount = CaptureFrames(state->frames);
  state_ = std::move(state);
}

Exception::~Exception() = default;

const char* Exception::TypeName() const noexcept { return "Exception"; }

const std::string& Exception::Message() const noexcept { return state_->message; }

const char* Exception::what() const noexcept { return state_->message.c_str(); }

const std::shared_ptr<const Exception>& Exception::InnerException() const noexcept { return state_->inner; }

std::size_t Exception::FrameCount() const noexcept { return state_->frameCount; }

// Copying runs none of the capturing constructors above, so the copy reports the trace of the
// original error.
std::shared_ptr<const Exception> Exception::Clone() const { return std::make_shared<Exception>(*this); }

// A throw expression goes by the static type of its operand, so this body throws an Exception.
void Exception::Rethrow() const { throw *this; }

// Resolves the saved addresses on each call, innermost frame first, one line per frame.
std::string Exception::StackTrace() const {
  std::string text;
  bool leading = true;
  for (std::size_t i = 0; i < state_->frameCount; ++i) {
    void* address = state_->frames[i];
    // A return address points after its call, which may already be the next function: look up the byte before.
    const void* lookup = static_cast<const char*>(address) - 1;
    Dl_info info{};
    std::string name;
    std::string location;
    if (::dladdr(lookup, &info) != 0 && info.dli_fname != nullptr) {
      if (info.dli_sname != nullptr) {
        name = Demangle(info.dli_sname);
      }
      const char* module = std::strrchr(info.dli_fname, '/');
      module = module != nullptr ? module + 1 : info.dli_fname;
      char offset[32];
      // The offset is counted from the module's load base, so it stays the same for a given binary
      // wherever it is loaded. It uses the saved return address, not the byte before it.
      std::snprintf(offset, sizeof offset, "+0x%zx",
                    static_cast<std::size_t>(static_cast<const char*>(address) -
                                             static_cast<const char*>(info.dli_fbase)));
      location = std::string(module) + offset;
    } else {
      char raw[32];
      std::snprintf(raw, sizeof raw, "%p", address);
      location = raw;
    }
    // Skips only the unbroken run of exception constructors at the top, such as those of derived
    // classes. After the first other frame, matching names are kept.
    if (leading && !name.empty() && IsExceptionConstructor(name)) {
      continue;
    }
    leading = false;
    if (!text.empty()) {
      text += '\n';
    }
    text += "  at ";
    text += name.empty() ? "???" : name;
    text += " (";
    text += location;
    text += ')';
  }
  return text;
}

// The inner exception is written out in full, with its own trace, before this one's trace, so a
// chain reads from the innermost trace outwards.
std::string Exception::ToString() const {
  std::string text = TypeName();
  text += ": ";
  text += state_->message;
  if (state_->inner) {
    text += " ---> ";
    text += state_->inner->ToString();
    text += "\n   --- End of inner exception stack trace ---";
  }
  text += '\n';
  text += StackTrace();
  return text;
}

ArgumentException::ArgumentException()
    : SystemException(std::string("Value does not fall within the expected range.")) {}

ArgumentException::ArgumentException(std::string message) : SystemException(std::move(message)) {}

// The base is initialised before paramName_, so paramName is still intact when the message is
// built and is moved from only afterwards. "Value cannot be null." with "type" becomes that text,
// a line break and "Parameter name: type".
ArgumentException::ArgumentException(std::string message, std::string paramName)
    : SystemException(paramName.empty() ? std::move(message) : message + "\nParameter name: " + paramName),
      paramName_(std::make_shared<const std::string>(std::move(paramName))) {}

ArgumentException::ArgumentException(std::string message, const Exception& inner)
    : SystemException(std::move(message), inner) {}

const std::string& ArgumentException::ParamName() const noexcept {
  // The constructors that take no name leave paramName_ null. A static string lets the returned
  // reference outlive the call.
  static const std::string empty;
  return paramName_ ? *paramName_ : empty;
}

namespace detail {
// IsExceptionConstructor does not match this function's name, so its frame stays in the trace.
void ThrowNullReference() { throw NullReferenceException(); }
}  // namespace detail

}  // namespace System
