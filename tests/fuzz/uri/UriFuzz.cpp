// libFuzzer target: URI parsing, resolution, components and escaping over arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/system/Exception.h"
#include "platform/system/Uri.h"
#include "platform/system/Utf16.h"

using System::Uri;
using System::UriComponents;
using System::UriFormat;
using System::UriKind;

namespace {

// Splits the input at its first newline into a URI and a reference, and reads the URI under each
// kind. An absolute one is also resolved against the reference and turned into a relative URI
// again, and each result goes through Touch. A System::Exception counts as a refusal and is
// swallowed, while a broken equality or escaping round trip aborts, which no catch can hide.
void Touch(const Uri& u) {
  (void)u.ToString();
  (void)u.IsWellFormedOriginalString();
  (void)u.GetComponents(UriComponents::SerializationInfoString, UriFormat::UriEscaped);
  // A relative URI, such as MakeRelativeUri can return, stops here with just the three calls
  // above.
  if (!u.IsAbsoluteUri()) return;
  (void)u.AbsolutePath();
  (void)u.LocalPath();
  (void)u.Authority();
  (void)u.Segments();
  (void)u.IdnHost();
  (void)u.DnsSafeHost();
  (void)u.IsLoopback();
  (void)u.IsUnc();
  for (int part = 0; part < 4; ++part) (void)u.GetLeftPart(static_cast<System::UriPartial>(part));
  // Single bits first, then combinations: 13 is 1 + 4 + 8 and 61 is 13 + 48.
  for (int32_t bits : {1, 2, 4, 8, 16, 32, 64, 128, 13, 48, 61, 127, 132, 134, 0x40000010}) {
    for (int format = 1; format <= 3; ++format) {
      (void)u.GetComponents(static_cast<UriComponents>(bits), static_cast<UriFormat>(format));
    }
  }
  // The canonical text is itself an absolute URI equal to this one.
  Uri again(u.AbsoluteUri());
  // Equality is asked from both sides, so a one-sided match aborts too.
  if (!again.Equals(System::Any(u.AbsoluteUri())) || !u.Equals(System::Any(u.AbsoluteUri()))) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  // The first line is a URI, the rest a reference to resolve against it.
  std::size_t cut = input.find('\n');
  // Without a newline cut is npos, so the text is the whole input and the reference stays empty.
  std::string text = input.substr(0, cut);
  std::string reference = cut == std::string::npos ? std::string() : input.substr(cut + 1);

  // No try surrounds the escaping calls, so an exception from them ends the run.
  std::string escaped = Uri::EscapeDataString(input);
  (void)Uri::EscapeUriString(input);
  (void)Uri::UnescapeDataString(input);
  // Escaping round-trips well-formed UTF-8 text.
  if (System::ToUtf8(System::ToUtf16(input)) == input && Uri::UnescapeDataString(escaped) != input) std::abort();
  (void)Uri::CheckHostName(text);
  (void)Uri::IsWellFormedUriString(text, UriKind::RelativeOrAbsolute);

  // The try sits inside the loop, so a kind that refuses the text does not keep the next from
  // being tried.
  for (UriKind kind : {UriKind::RelativeOrAbsolute, UriKind::Absolute, UriKind::Relative}) {
    try {
      Uri u(text, kind);
      Touch(u);
      if (u.IsAbsoluteUri()) {
        Uri resolved(&u, std::optional<std::string>(reference));
        Touch(resolved);
        System::Ref<Uri> relative = u.MakeRelativeUri(&resolved);
        Touch(*relative);
        (void)u.IsBaseOf(&resolved);
        (void)Uri::Compare(&u, &resolved, UriComponents::AbsoluteUri, UriFormat::SafeUnescaped,
                           System::StringComparison::OrdinalIgnoreCase);
      }
    } catch (const System::Exception&) {
    }
  }
  return 0;
}
