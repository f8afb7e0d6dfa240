// System.Uri: absolute and relative URIs parsed from text or resolved against a base, their components,
// comparison and the escaping helpers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Any.h"
#include "platform/system/Exception.h"
#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/StringComparison.h"
#include "platform/system/Type.h"

namespace System {

DRUNE_EXCEPTION_MSG(UriFormatException, FormatException, "Invalid URI: The format of the URI could not be determined.");

enum class UriKind : int32_t { RelativeOrAbsolute = 0, Absolute = 1, Relative = 2 };
DRUNE_ENUM("System", UriKind);

enum class UriPartial : int32_t { Scheme = 0, Authority = 1, Path = 2, Query = 3 };
DRUNE_ENUM("System", UriPartial);

enum class UriHostNameType : int32_t { Unknown = 0, Basic = 1, Dns = 2, IPv4 = 3, IPv6 = 4 };
DRUNE_ENUM("System", UriHostNameType);

enum class UriFormat : int32_t { UriEscaped = 1, Unescaped = 2, SafeUnescaped = 3 };
DRUNE_ENUM("System", UriFormat);

enum class UriComponents : int32_t {
  Scheme = 1,
  UserInfo = 2,
  Host = 4,
  Port = 8,
  Path = 16,
  Query = 32,
  Fragment = 64,
  StrongPort = 128,
  NormalizedHost = 256,
  KeepDelimiter = 0x40000000,
  SerializationInfoString = static_cast<int32_t>(0x80000000u),
  SchemeAndServer = 13,
  PathAndQuery = 48,
  HttpRequestUrl = 61,
  AbsoluteUri = 127,
  HostAndPort = 132,
  StrongAuthority = 134,
};
DRUNE_ENUM("System", UriComponents);

// Host URIs are immutable. Two URI objects are never the same object because their texts are alike: caches key
// them by identity, while Equals compares absolute URIs by scheme, host, port, path and query.
class Uri final : public Object {
  DRUNE_CLASS("System", Uri, Object);

public:
  static constexpr std::string_view UriSchemeFile = "file";
  static constexpr std::string_view UriSchemeFtp = "ftp";
  static constexpr std::string_view UriSchemeGopher = "gopher";
  static constexpr std::string_view UriSchemeHttp = "http";
  static constexpr std::string_view UriSchemeHttps = "https";
  static constexpr std::string_view UriSchemeMailto = "mailto";
  static constexpr std::string_view UriSchemeNews = "news";
  static constexpr std::string_view UriSchemeNntp = "nntp";
  static constexpr std::string_view UriSchemeNetTcp = "net.tcp";
  static constexpr std::string_view UriSchemeNetPipe = "net.pipe";
  static constexpr std::string_view SchemeDelimiter = "://";

  // An absolute URI. Null: ArgumentNullException; bad text: UriFormatException.
  explicit Uri(const std::optional<std::string>& uriString);
  Uri(const std::optional<std::string>& uriString, UriKind uriKind);
  // The reference resolved against an absolute base (null reference text: the base without its fragment).
  Uri(const Uri* baseUri, const std::optional<std::string>& relativeUri);
  Uri(const Uri* baseUri, const Uri* relativeUri);

  // ---- Statics.
  static UriHostNameType CheckHostName(const std::optional<std::string>& name);
  static bool CheckSchemeName(const std::optional<std::string>& schemeName);
  // "%XX" for a character up to U+00FF; ArgumentOutOfRangeException beyond.
  static std::string HexEscape(char16_t character);
  // Whether three UTF-16 units from index are a percent escape.
  static bool IsHexEncoding(const std::optional<std::string>& pattern, int32_t index);
  static bool IsHexDigit(char16_t character);
  // ArgumentException for a character that is no hexadecimal digit.
  static int32_t FromHex(char16_t digit);
  static int32_t Compare(const Uri* uri1, const Uri* uri2, UriComponents partsToCompare, UriFormat compareFormat,
                         StringComparison comparisonType);
  static bool IsWellFormedUriString(const std::optional<std::string>& uriString, UriKind uriKind);
  static std::string UnescapeDataString(const std::optional<std::string>& stringToUnescape);
  static std::string EscapeUriString(const std::optional<std::string>& stringToEscape);
  static std::string EscapeDataString(const std::optional<std::string>& stringToEscape);

  // ---- Properties: all but OriginalString, IsAbsoluteUri and UserEscaped raise InvalidOperationException on a
  // relative URI.
  std::string AbsolutePath() const;
  std::string AbsoluteUri() const;
  std::string LocalPath() const;
  std::string Authority() const;
  UriHostNameType HostNameType() const;
  bool IsDefaultPort() const;
  bool IsFile() const;
  bool IsLoopback() const;
  std::string PathAndQuery() const;
  // The path cut after each '/', a new list every call.
  std::vector<std::string> Segments() const;
  bool IsUnc() const;
  std::string Host() const;
  // The explicit port, else the scheme's default, else -1.
  int32_t Port() const;
  std::string Query() const;
  std::string Fragment() const;
  std::string Scheme() const;
  const std::string& OriginalString() const noexcept { return s_.original; }
  std::string DnsSafeHost() const;
  // The host with each non-ASCII label in its ASCII-compatible punycode form.
  std::string IdnHost() const;
  bool IsAbsoluteUri() const noexcept { return s_.absolute; }
  bool UserEscaped() const noexcept { return false; }
  std::string UserInfo() const;

  // ---- Functions.
  std::string GetLeftPart(UriPartial part) const;
  // The canonical text with safe escapes undone; a relative URI's own text.
  std::string ToString() const override;
  // A URI, or a text parsed as one; anything else is unequal.
  bool Equals(const Any& comparand) const;
  using Object::Equals;
  // The relative reference that leads from this URI to uri, or uri itself when scheme, host or port differ.
  Ref<Uri> MakeRelativeUri(const Uri* uri) const;
  std::string GetComponents(UriComponents components, UriFormat format) const;
  bool IsWellFormedOriginalString() const;
  bool IsBaseOf(const Uri* uri) const;

private:
  Uri() = default;
  void Parse(std::string_view text, UriKind kind);
  // Throws UriFormatException with message unless the text is an absolute URI.
  void ParseAbsolute(std::string_view text);
  void Resolve(const Uri* baseUri, std::string_view reference);
  void RequireAbsolute() const;
  std::string Compose(UriComponents components, UriFormat format) const;
  int32_t DefaultPort() const;
  bool KnownHierarchical() const;

  // Everything parsing decides, kept together so that a parse can be tried and then taken over.
  struct State {
    std::string original;
    bool absolute = false;
    std::string scheme;
    // "//" followed the scheme (or was implied by a file path).
    bool authority = false;
    std::string userInfo;
    std::string host;  // lower case; IPv6 in brackets
    UriHostNameType hostType = UriHostNameType::Unknown;
    int32_t port = -1;
    bool explicitPort = false;
    std::string path;      // escaped, dot segments removed for hierarchical schemes
    std::string query;     // with its '?', or empty
    std::string fragment;  // with its '#', or empty
    bool implicitFile = false;
  };
  State s_;
};

// RFC 3492 punycode of one label (without the "xn--" prefix), from UTF-8; nullopt when it cannot be encoded.
std::optional<std::string> PunycodeEncode(std::string_view label);

}  // namespace System
