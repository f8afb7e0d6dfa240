// System.Uri: parsed, resolved and compared URIs, their components and the escaping helpers.
#include "bindings/JsBindingClass.h"

#include <cstdint>
#include <optional>
#include <string>

#include "binding/ClassBuilder.h"
#include "platform/system/Any.h"
#include "platform/system/Uri.h"

namespace Quick {

using System::Uri;
using Text = const std::optional<std::string>&;

// Registers the script surface of Uri through one ClassBuilder: constructors, scheme constants,
// static helpers, component getters and instance methods. Export holds no URI logic; it pairs
// script names with Uri members, and parsing, escaping and comparison stay in Uri. Strings enter
// the constructors as Text, an optional, so a missing string stays distinct from an empty one.
DRUNE_JS_BINDING(System_UriJsBinding, Uri);

void System_UriJsBinding::Export() {
  ClassBuilder<Uri> c(*this, "System");
  // One form takes a single string and three take two arguments, so argument count can't separate
  // those three; their parameter types do. A string with a UriKind, a Uri with a string, and a Uri
  // with a Uri each reach a different MakeRef call. Keep the types distinct when adding another
  // two-argument form.
  c.constructors([](Text uriString) { return System::MakeRef<Uri>(uriString); },
                 [](Text uriString, System::UriKind kind) { return System::MakeRef<Uri>(uriString, kind); },
                 [](const Uri* baseUri, Text relativeUri) { return System::MakeRef<Uri>(baseUri, relativeUri); },
                 [](const Uri* baseUri, const Uri* relativeUri) { return System::MakeRef<Uri>(baseUri, relativeUri); });

  // Each constant is read through a lambda that builds a new std::string per call, and none is
  // given a setter.
  c.static_property("UriSchemeFile", [] { return std::string(Uri::UriSchemeFile); });
  c.static_property("UriSchemeFtp", [] { return std::string(Uri::UriSchemeFtp); });
  c.static_property("UriSchemeGopher", [] { return std::string(Uri::UriSchemeGopher); });
  c.static_property("UriSchemeHttp", [] { return std::string(Uri::UriSchemeHttp); });
  c.static_property("UriSchemeHttps", [] { return std::string(Uri::UriSchemeHttps); });
  c.static_property("UriSchemeMailto", [] { return std::string(Uri::UriSchemeMailto); });
  c.static_property("UriSchemeNews", [] { return std::string(Uri::UriSchemeNews); });
  c.static_property("UriSchemeNntp", [] { return std::string(Uri::UriSchemeNntp); });
  c.static_property("UriSchemeNetTcp", [] { return std::string(Uri::UriSchemeNetTcp); });
  c.static_property("UriSchemeNetPipe", [] { return std::string(Uri::UriSchemeNetPipe); });
  c.static_property("SchemeDelimiter", [] { return std::string(Uri::SchemeDelimiter); });

  c.static_method("CheckHostName", &Uri::CheckHostName);
  // The three char functions: no script value passes a char parameter's test, so they only ever refuse.
  c.static_method("HexEscape", &Uri::HexEscape);
  c.static_method("IsHexEncoding", &Uri::IsHexEncoding);
  c.static_method("CheckSchemeName", &Uri::CheckSchemeName);
  // IsHexDigit and FromHex complete the char group that HexEscape starts; the functions listed
  // between them are not part of it.
  c.static_method("IsHexDigit", &Uri::IsHexDigit);
  c.static_method("FromHex", &Uri::FromHex);
  c.static_method("Compare", &Uri::Compare);
  c.static_method("IsWellFormedUriString", &Uri::IsWellFormedUriString);
  c.static_method("UnescapeDataString", &Uri::UnescapeDataString);
  c.static_method("EscapeUriString", &Uri::EscapeUriString);
  c.static_method("EscapeDataString", &Uri::EscapeDataString);

  // The components down to UserInfo are registered with a getter alone, so a script gets a
  // different URI by constructing one, not by assigning to a part.
  c.property("AbsolutePath", &Uri::AbsolutePath);
  c.property("AbsoluteUri", &Uri::AbsoluteUri);
  c.property("LocalPath", &Uri::LocalPath);
  c.property("Authority", &Uri::Authority);
  c.property("HostNameType", &Uri::HostNameType);
  c.property("IsDefaultPort", &Uri::IsDefaultPort);
  c.property("IsFile", &Uri::IsFile);
  c.property("IsLoopback", &Uri::IsLoopback);
  c.property("PathAndQuery", &Uri::PathAndQuery);
  c.property("Segments", &Uri::Segments);
  c.property("IsUnc", &Uri::IsUnc);
  c.property("Host", &Uri::Host);
  c.property("Port", &Uri::Port);
  c.property("Query", &Uri::Query);
  c.property("Fragment", &Uri::Fragment);
  c.property("Scheme", &Uri::Scheme);
  // With no return type written, the lambda returns by value, so the builder receives a string of
  // its own even if OriginalString() hands back a reference.
  c.property("OriginalString", [](const Uri& u) { return u.OriginalString(); });
  c.property("DnsSafeHost", &Uri::DnsSafeHost);
  c.property("IdnHost", &Uri::IdnHost);
  c.property("IsAbsoluteUri", &Uri::IsAbsoluteUri);
  c.property("UserEscaped", &Uri::UserEscaped);
  c.property("UserInfo", &Uri::UserInfo);

  c.method("GetLeftPart", &Uri::GetLeftPart);
  c.method("ToString", &Uri::ToString);
  // Equals needs the cast to select the overload taking System::Any; a bare address of an
  // overloaded name gives the builder's templates no single type to deduce.
  c.method("Equals", overload<bool (Uri::*)(const System::Any&) const>(&Uri::Equals));
  c.method("MakeRelativeUri", &Uri::MakeRelativeUri);
  c.method("GetComponents", &Uri::GetComponents);
  c.method("IsWellFormedOriginalString", &Uri::IsWellFormedOriginalString);
  c.method("IsBaseOf", &Uri::IsBaseOf);
}

}  // namespace Quick
