// System.Uri through a real runtime: forms and their properties, resolution, escaping, comparison, errors, cache.
#include <gtest/gtest.h>

#include <string>

#include "tests/bindings/BaselibValueFixture.h"

namespace BaselibTest {
namespace {

// Evaluates System.Uri expressions inside a script runtime and compares their results, as text,
// with literals. SetUp leaves two script globals behind, U for the class and props for a one-line
// dump of a URI, and the tests build their scripts on them. Single values go through Value, tables
// of script and expected text through Check. An expected text that begins with "error: " means the
// script has to throw, and the fixture compares only the first line of that error. Tests that
// share a URI between rows create it with Run as a further script global before their table is
// evaluated.
class BaselibUriTest : public BaselibValueFixture {
protected:
  void SetUp() override {
    // The base step has to come first: it creates the context and exports the System classes into
    // it, and the script below reads System.Uri as soon as it runs.
    BaselibValueFixture::SetUp();
    // props joins fifteen properties in a fixed order, so an expected line holds fourteen bars and
    // an empty property shows as two bars in a row. Script join writes null and undefined as empty
    // text too, so this dump cannot tell a null property from an empty one. A change of the order
    // here has to be made in the expected lines as well.
    Run("var U = System.Uri;"
        "function props(u) { return [u.Scheme, u.Host, u.Port, u.AbsolutePath, u.Query, u.Fragment, u.UserInfo,"
        "  u.Authority, u.HostNameType, u.IsDefaultPort, u.IsFile, u.IsUnc, u.IsLoopback, u.LocalPath,"
        "  u.AbsoluteUri].join('|'); }");
  }
};

// The rows pin the canonical form next to the parts. In the HTTPS row the scheme and host turn to
// lower case, User:Pw keeps its case, and /a/./b/../c shrinks to /a/c because the dot is dropped
// and the two dots remove b. Authority leaves the user information out while AbsoluteUri keeps it.
// A port equal to the scheme's default disappears from both, as :80 does for http, yet Port still
// reports 80. Schemes with no default port, here file and urn, report -1.
TEST_F(BaselibUriTest, AbsoluteAndFileFormsWithTheirProperties) {
  // text is the URI exactly as the constructor should receive it, with C++ escapes already
  // resolved; the loop below adds the script escapes. props is the complete expected dump. Its
  // HostNameType field is 2 for a DNS name, 3 for IPv4, 4 for IPv6, 1 for a file URI without a
  // host and 0 for the urn row.
  struct Row {
    const char* text;
    const char* props;
  };
  // Scheme|Host|Port|AbsolutePath|Query|Fragment|UserInfo|Authority|HostNameType|IsDefaultPort|IsFile|IsUnc|
  // IsLoopback|LocalPath|AbsoluteUri
  const Row rows[] = {
      {"http://www.example.com", "http|www.example.com|80|/||||www.example.com|2|true|false|false|false|/|"
                                 "http://www.example.com/"},
      {"HTTPS://User:Pw@Example.COM:8443/a/./b/../c?q=1#frag",
       "https|example.com|8443|/a/c|?q=1|#frag|User:Pw|example.com:8443|2|false|false|false|false|/a/c|"
       "https://User:Pw@example.com:8443/a/c?q=1#frag"},
      {"http://host:80/x", "http|host|80|/x||||host|2|true|false|false|false|/x|http://host/x"},
      {"http://127.0.0.1:8080/", "http|127.0.0.1|8080|/||||127.0.0.1:8080|3|false|false|false|true|/|"
                                 "http://127.0.0.1:8080/"},
      {"http://[0:0:0:0:0:0:0:1]/p", "http|[::1]|80|/p||||[::1]|4|true|false|false|true|/p|http://[::1]/p"},
      {"ftp://files.example.org/pub/a%20b.txt", "ftp|files.example.org|21|/pub/a%20b.txt||||files.example.org|2|"
                                                "true|false|false|false|/pub/a b.txt|"
                                                "ftp://files.example.org/pub/a%20b.txt"},
      {"http://h/a b/%7euser/%zz", "http|h|80|/a%20b/~user/%25zz||||h|2|true|false|false|false|/a b/~user/%zz|"
                                   "http://h/a%20b/~user/%25zz"},
      {"ws://localhost:3000/socket.io/?EIO=4", "ws|localhost|3000|/socket.io/|?EIO=4|||localhost:3000|2|false|"
                                               "false|false|true|/socket.io/|ws://localhost:3000/socket.io/?EIO=4"},
      {"net.tcp://server/service", "net.tcp|server|808|/service||||server|2|true|false|false|false|/service|"
                                   "net.tcp://server/service"},
      {"mailto:someone@example.com?subject=hi", "mailto|example.com|25||?subject=hi||someone|example.com|2|true|"
                                                "false|false|false||mailto:someone@example.com?subject=hi"},
      {"urn:isbn:0451450523", "urn||-1|isbn:0451450523|||||0|true|false|false|false|isbn:0451450523|"
                              "urn:isbn:0451450523"},
      {"file:///C:/dir/my%20file.txt", "file||-1|/C:/dir/my%20file.txt|||||1|true|true|false|true|"
                                       "C:\\dir\\my file.txt|file:///C:/dir/my%20file.txt"},
      {"C:\\dir\\file.txt", "file||-1|/C:/dir/file.txt|||||1|true|true|false|true|C:\\dir\\file.txt|"
                            "file:///C:/dir/file.txt"},
      {"\\\\server\\share\\f.txt", "file|server|-1|/share/f.txt||||server|2|true|true|true|false|"
                                   "\\\\server\\share\\f.txt|file://server/share/f.txt"},
      {"file://server/share/f.txt", "file|server|-1|/share/f.txt||||server|2|true|true|true|false|"
                                    "\\\\server\\share\\f.txt|file://server/share/f.txt"},
      {"file:///home/user/x", "file||-1|/home/user/x|||||1|true|true|false|true|/home/user/x|file:///home/user/x"},
  };
  for (const Row& r : rows) {
    std::string text = r.text;
    std::string quoted;
    // The text is pasted into a single-quoted script literal, so a backslash must be doubled to
    // survive the script parser. Left single, the \f in C:\dir\file.txt would become a form feed
    // and the \d would lose its backslash. Nothing else is escaped, so a row's text must not
    // contain a single quote or a line break.
    for (char c : text) quoted += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_EQ(Value("props(new U('" + quoted + "'))"), r.props) << r.text;
  }
  const Case cases[] = {
      {"new U('http://a/b/c/').Segments.join(',')", "/,b/,c/"},
      {"new U('http://a/b/c').Segments.join(',')", "/,b/,c"},
      {"(function (u) { var a = u.Segments, b = u.Segments; return a !== b && a.join() === b.join(); })"
       "(new U('http://a/b'))",
       "true"},
      {"new U('http://Bücher.example/').Host", "bücher.example"},
      {"new U('http://Bücher.example/').IdnHost", "xn--bcher-kva.example"},
      {"new U('http://bücher.example/').DnsSafeHost", "xn--bcher-kva.example"},
      {"new U('http://[::1]:81/').DnsSafeHost", "::1"},
      {"new U('http://a/%C3%BC?x=%20').ToString()", "http://a/ü?x= "},
      {"new U('http://a/%2F%41').AbsolutePath", "/%2FA"},
      {"new U('http://a/%2F%41').ToString()", "http://a/%2FA"},
      {"new U(' http://a/ ').OriginalString", " http://a/ "},
      {"new U('http://a/b?c#d').PathAndQuery", "/b?c"},
      {"new U('http://u@a:81/b?c#d').GetLeftPart(0)", "http://"},
      {"new U('http://u@a:81/b?c#d').GetLeftPart(1)", "http://u@a:81"},
      {"new U('http://u@a:81/b?c#d').GetLeftPart(2)", "http://u@a:81/b"},
      {"new U('http://u@a:81/b?c#d').GetLeftPart(3)", "http://u@a:81/b?c"},
      {"new U('mailto:x@y.z').GetLeftPart(1)", ""},
      {"new U('http://u@a:81/b?c#d').GetComponents(U.TypeOf() ? 13 : 0, 1)", "http://a:81"},
      {"new U('http://u@a/b/c?q#f').GetComponents(16, 1)", "b/c"},
      {"new U('http://u@a/b/c?q#f').GetComponents(48, 1)", "/b/c?q"},
      {"new U('http://u@a/b/c?q#f').GetComponents(32, 1)", "q"},
      {"new U('http://u@a/b/c?q#f').GetComponents(64, 1)", "f"},
      {"new U('http://u@a/b/c?q#f').GetComponents(132, 1)", "a:80"},
      {"new U('http://u@a/b/c?q#f').GetComponents(134, 1)", "u@a:80"},
      {"new U('http://u@a/b/c?q#f').GetComponents(1, 1)", "http"},
      {"new U('http://u@a/b%20c').GetComponents(16, 2)", "b c"},
      {"new U(' http://a/ ').GetComponents(0x80000000, 1)", "http://a/"},
      {"new U('x', 2).GetComponents(0x80000000, 1)", "x"},
      {"U.UriSchemeNetTcp + ' ' + U.SchemeDelimiter + ' ' + U.UriSchemeFile + ' ' + U.UriSchemeNetPipe",
       "net.tcp :// file net.pipe"},
  };
  Check(cases);
}

TEST_F(BaselibUriTest, ResolutionFollowsTheStandardExamples) {
  // The base has a parameter and a query so that the rows show which parts survive. ?y keeps d;p
  // and replaces the query, #s keeps the query as well, an empty reference keeps everything, and g
  // drops both. B stays a script global, used by the loop and by the second table.
  Run("var B = new U('http://a/b/c/d;p?q');");
  struct Row {
    const char* reference;
    const char* result;
  };
  const Row rows[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g/"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {"g?y#s", "http://a/b/c/g?y#s"},
      {";x", "http://a/b/c/;x"},
      {"g;x", "http://a/b/c/g;x"},
      {"g;x?y#s", "http://a/b/c/g;x?y#s"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../", "http://a/"},
      {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"},
      {"../../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {".g", "http://a/b/c/.g"},
      {"g..", "http://a/b/c/g.."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"./g/.", "http://a/b/c/g/"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"g;x=1/./y", "http://a/b/c/g;x=1/y"},
      {"g;x=1/../y", "http://a/b/c/y"},
      {"g?y/./x", "http://a/b/c/g?y/./x"},
      {"g?y/../x", "http://a/b/c/g?y/../x"},
      {"g#s/./x", "http://a/b/c/g#s/./x"},
      {"g#s/../x", "http://a/b/c/g#s/../x"},
      // The base's own scheme on a reference is read as relative (the lenient reading).
      {"http:g", "http://a/b/c/g"},
      {"g\\\\h", "http://a/b/c/g/h"},
      {"https://other/x", "https://other/x"},
  };
  for (const Row& r : rows) {
    // Unlike the loop in the first test, this one pastes the reference in without doubling
    // backslashes, so a row has to be written in script escapes. The row for g\h therefore holds
    // two backslashes after C++ has read it, the script parser makes them one, and resolution
    // turns that one into a slash.
    EXPECT_EQ(Value(std::string("new U(B, '") + r.reference + "').AbsoluteUri"), r.result) << r.reference;
  }
  // The second argument may also be a Uri: a relative one is resolved, an absolute one wins over
  // the base. OriginalString of a combined URI is the resolved text, not the reference g that was
  // passed in. In the file row the base ends in a slash, so sub counts as a directory and the
  // parent step removes it, leaving C:\dir\x.txt.
  const Case cases[] = {
      {"new U(B, new U('../g', 2)).AbsoluteUri", "http://a/b/g"},
      {"new U(B, new U('http://x/y')).AbsoluteUri", "http://x/y"},
      // Null and undefined take the (Uri, string) form: the base without its fragment.
      {"new U(new U('http://a/b#f'), null).AbsoluteUri", "http://a/b"},
      {"new U(new U('http://a/b#f'), undefined).AbsoluteUri", "http://a/b"},
      {"new U(B, 'g').OriginalString", "http://a/b/c/g"},
      {"new U(new U('file:///C:/dir/sub/'), '../x.txt').LocalPath", "C:\\dir\\x.txt"},
  };
  Check(cases);
}

TEST_F(BaselibUriTest, RelativeUrisAndTheirRefusals) {
  Run("var r = new U('a/b?c#d', 2);");
  // A relative URI answers what its text alone can settle and throws InvalidOperationException for
  // parts that need a scheme or authority. GetComponents shows both sides: mask 1 asks for the
  // scheme and is refused, while 0x80000000 asks for the serialized text and works. Equality
  // counts the fragment here, so #d and #e differ, whereas absolute URIs that differ only in the
  // fragment are equal.
  const Case cases[] = {
      {"r.IsAbsoluteUri", "false"},
      {"r.OriginalString", "a/b?c#d"},
      {"r.UserEscaped", "false"},
      {"r.ToString()", "a/b?c#d"},
      {"r.Equals('a/b?c#d')", "true"},
      {"r.Equals(new U('a/b?c#e', 2))", "false"},
      {"r.IsWellFormedOriginalString()", "true"},
      {"new U('', 2).OriginalString", ""},
      {"new U('/x', 0).IsAbsoluteUri", "false"},
      {"new U('http://a/', 0).IsAbsoluteUri", "true"},
      {"r.Host", "error: InvalidOperationException: This operation is not supported for a relative URI."},
      {"r.AbsoluteUri", "error: InvalidOperationException: This operation is not supported for a relative URI."},
      {"r.Segments", "error: InvalidOperationException: This operation is not supported for a relative URI."},
      {"r.Port", "error: InvalidOperationException: This operation is not supported for a relative URI."},
      {"r.GetLeftPart(0)", "error: InvalidOperationException: This operation is not supported for a relative URI."},
      {"r.GetComponents(1, 1)", "error: InvalidOperationException: This operation is not supported for a relative "
                                "URI."},
      {"r.MakeRelativeUri(new U('http://a/'))", "error: InvalidOperationException: This operation is not supported "
                                                "for a relative URI."},
      {"r.GetComponents(0x80000000, 1)", "a/b?c#d"},
  };
  Check(cases);
}

// Argument count and types are matched before any URI is parsed, and a mismatch gives the plain
// "arguments not match." error. Null and undefined do match a string or Uri parameter, so they get
// as far as the constructor and fail there with ArgumentNullException.
TEST_F(BaselibUriTest, ConstructorDispatchAndEveryError) {
  // Several rows sit close to an accepted form. http:x fails on its own, although http:g resolves
  // against an http base. c: is taken for a drive path and not for a scheme, hence the message
  // about rooted paths. Port 99999 is numeric but above 65535. The foo row ends in a single
  // backslash once C++ and the script parser have each halved the four written here. 0x80000001
  // combines the serialization bit with the scheme bit, which is refused.
  const Case cases[] = {
      {"new U()", "error: arguments not match."},
      {"new U('http://a/', 1, 2)", "error: arguments not match."},
      {"new U('http://a/', 'b')", "error: arguments not match."},
      {"new U(new U('http://a/'), 5)", "error: arguments not match."},
      {"new U(5)", "error: arguments not match."},
      {"new U('http://a/', 1).AbsoluteUri", "http://a/"},
      {"new U(null)", "error: ArgumentNullException: Value cannot be null."},
      {"new U(undefined, 1)", "error: ArgumentNullException: Value cannot be null."},
      {"new U(null, 'x')", "error: ArgumentNullException: Value cannot be null."},
      {"new U(new U('x', 2), 'y')", "error: ArgumentOutOfRangeException: Specified argument was out of the range of "
                                    "valid values."},
      {"new U('http://a/', 3)", "error: ArgumentException: The value '3' passed for the UriKind parameter is "
                                "invalid."},
      {"new U('http://a/', 2)", "error: UriFormatException: A relative URI cannot be created because the "
                                "'uriString' parameter represents an absolute URI."},
      {"new U('')", "error: UriFormatException: Invalid URI: The URI is empty."},
      {"new U('   ', 1)", "error: UriFormatException: Invalid URI: The URI is empty."},
      {"new U('a/b')", "error: UriFormatException: Invalid URI: The format of the URI could not be determined."},
      {"new U('/x', 1)", "error: UriFormatException: Invalid URI: The format of the URI could not be determined."},
      {"new U('http:x')", "error: UriFormatException: Invalid URI: The format of the URI could not be determined."},
      {"new U('1ab://x')", "error: UriFormatException: Invalid URI: The URI scheme is not valid."},
      {"new U(':x')", "error: UriFormatException: Invalid URI: The URI scheme is not valid."},
      {"new U('a'.repeat(1100) + '://x')", "error: UriFormatException: Invalid URI: The Uri scheme is too long."},
      {"new U('http://a/' + 'b'.repeat(70000))", "error: UriFormatException: Invalid URI: The Uri string is too "
                                                 "long."},
      {"new U('c:')", "error: UriFormatException: Invalid URI: A Dos path must be rooted, for example, 'c:\\'."},
      {"new U('http://')", "error: UriFormatException: Invalid URI: The hostname could not be parsed."},
      {"new U('http://a b/')", "error: UriFormatException: Invalid URI: The hostname could not be parsed."},
      {"new U('http://[::1/')", "error: UriFormatException: Invalid URI: The hostname could not be parsed."},
      {"new U('http://[1::2::3]/')", "error: UriFormatException: Invalid URI: The hostname could not be parsed."},
      {"new U('http://a:99999/')", "error: UriFormatException: Invalid URI: Invalid port specified."},
      {"new U('http://a:8x/')", "error: UriFormatException: Invalid URI: Invalid port specified."},
      {"new U('http://us er@a/')", "error: UriFormatException: Invalid URI: The Authority/Host could not be parsed."},
      // A mail host is kept as written, so it may hold nothing the canonical text would have to escape.
      {"new U('mailto:someone@exa\\u000b\\u0001mple.com')", "error: UriFormatException: Invalid URI: The hostname could not "
                                                  "be parsed."},
      {"new U('mailto:someone@ex ample.com')", "error: UriFormatException: Invalid URI: The hostname could not be "
                                              "parsed."},
      {"new U('mailto:a@b/c').AbsoluteUri", "mailto:a@b/c"},
      {"new U('foo://host\\\\')", "error: UriFormatException: Invalid URI: The Authority/Host cannot end with a "
                                  "backslash character ('\\')."},
      {"new U('http://a/').GetComponents(0x80000001, 1)",
       "error: ArgumentOutOfRangeException: UriComponents.SerializationInfoString must not be combined with other "
       "UriComponents."},
      {"new U('http://a/').GetComponents(1, 7)", "error: ArgumentOutOfRangeException: Specified argument was out of "
                                                 "the range of valid values."},
  };
  Check(cases);
  // The argument errors name their parameters.
  const Case names[] = {
      {"(function () { try { new U(null); } catch (e) { return e.message.split('\\n')[1]; } })()",
       "Parameter name: uriString"},
      {"(function () { try { new U(null, 'x'); } catch (e) { return e.message.split('\\n')[1]; } })()",
       "Parameter name: baseUri"},
      {"(function () { try { new U(new U('x', 2), 'y'); } catch (e) { return e.message.split('\\n')[1]; } })()",
       "Parameter name: baseUri"},
      {"(function () { try { new U('http://a/').GetComponents(0x80000001, 1); } catch (e) {"
       " return e.message.split('\\n')[1]; } })()",
       "Parameter name: components"},
  };
  // The fixture cuts errors to their first line, and the parameter name stands on the second.
  // These scripts therefore catch the exception themselves and return the line at index 1 of its
  // message. If nothing were thrown, the function would return undefined and the row would fail.
  Check(names);
}

// EscapeDataString also escapes delimiters such as / and ?, while EscapeUriString leaves them and
// turns a stray percent sign into %25. Both work on UTF-8 bytes, so é becomes %C3%A9. Unescaping
// never throws on bad input: %zz is no hex pair and a lone %C3 is an incomplete character, so both
// stay as written. The round trips cover text outside ASCII and text that already looks escaped.
TEST_F(BaselibUriTest, StaticsAndEscaping) {
  // IsHexEncoding counts UTF-16 units: the emoji takes two, so its %41 begins at index 2, and a
  // negative index or a cut-off sequence gives false. For Compare, the third argument selects the
  // parts. 127 & ~64 is 63, everything up to the query without the fragment, so #f does not
  // matter; 16 is the path alone. The last argument is the comparison type: 4 puts X before x, 5
  // ignores case, and 9 is refused. A null URI sorts first.
  const Case cases[] = {
      {"U.EscapeDataString('a b/c?d=é~')", "a%20b%2Fc%3Fd%3D%C3%A9~"},
      {"U.EscapeUriString('a b/c?d=é#x%')", "a%20b/c?d=%C3%A9#x%25"},
      {"U.UnescapeDataString('a%20b%2Fc%3Fd%3D%C3%A9%zz%C3')", "a b/c?d=é%zz%C3"},
      {"U.UnescapeDataString(U.EscapeDataString('x ÿ 😀 %41 ?&='))", "x ÿ 😀 %41 ?&="},
      {"U.UnescapeDataString(U.EscapeUriString('x ÿ 😀 /?#'))", "x ÿ 😀 /?#"},
      {"U.EscapeDataString(null)", "error: ArgumentNullException: Value cannot be null."},
      {"U.UnescapeDataString(null)", "error: ArgumentNullException: Value cannot be null."},
      {"U.CheckHostName('www.example.com')", "2"},
      {"U.CheckHostName('10.0.0.1')", "3"},
      {"U.CheckHostName('::1')", "4"},
      {"U.CheckHostName('[fe80::1]')", "4"},
      {"U.CheckHostName('bad host')", "0"},
      {"U.CheckHostName('')", "0"},
      {"U.CheckHostName(null)", "0"},
      {"U.CheckSchemeName('net.tcp')", "true"},
      {"U.CheckSchemeName('1http')", "false"},
      {"U.CheckSchemeName(null)", "false"},
      {"U.IsHexEncoding('a%41', 1)", "true"},
      {"U.IsHexEncoding('😀%41', 2)", "true"},
      {"U.IsHexEncoding('😀%41', 1)", "false"},
      {"U.IsHexEncoding('%4', 0)", "false"},
      {"U.IsHexEncoding('%41', -1)", "false"},
      {"U.HexEscape(65)", "error: arguments not match."},
      {"U.HexEscape('A')", "error: arguments not match."},
      {"U.IsHexDigit('A')", "error: arguments not match."},
      {"U.FromHex(1)", "error: arguments not match."},
      {"U.IsWellFormedUriString('http://a/b?c#d', 1)", "true"},
      {"U.IsWellFormedUriString('http://a/b c', 1)", "false"},
      {"U.IsWellFormedUriString('a/b', 1)", "false"},
      {"U.IsWellFormedUriString('a/b', 2)", "true"},
      {"U.IsWellFormedUriString('a\\\\b', 2)", "false"},
      {"U.IsWellFormedUriString(null, 0)", "false"},
      {"U.Compare.length + ' ' + U.prototype.ToString.length", "5 0"},
      {"U.Compare(new U('http://a/x'), new U('HTTP://A/x#f'), 127 & ~64, 1, 4)", "0"},
      {"U.Compare(new U('http://a/x'), new U('http://a/y'), 16, 1, 4)", "-1"},
      {"U.Compare(new U('http://a/X'), new U('http://a/x'), 16, 1, 5)", "0"},
      {"U.Compare(new U('http://a/X'), new U('http://a/x'), 16, 1, 4)", "-1"},
      {"U.Compare(null, new U('http://a/'), 16, 1, 4)", "-1"},
      {"U.Compare(new U('http://a/'), new U('http://a/'), 16, 1)", "error: arguments not match."},
      {"U.Compare(new U('http://a/'), new U('http://a/'), 16, 1, 9)", "error: ArgumentException: The string "
                                                                      "comparison type passed in is currently not "
                                                                      "supported."},
  };
  Check(cases);
}

TEST_F(BaselibUriTest, EqualityRelationsAndRelativeUris) {
  Run("var a = new U('http://User@Example.com:80/p/q?x=1#f1');");
  // Equals parses a string argument and answers false, without throwing, when that fails.
  // MakeRelativeUri works from the base's directory: from /b/c/d to /b/x/y it leaves /b/c/ by one
  // parent step and gives ../x/y. It writes ./c:d because a bare c:d would read as scheme c, and
  // it returns the target itself when host or port differ. IsBaseOf also uses the directory, so
  // /b/c covers /b/d/e but /b/c/ does not cover /b/d. The last rows call members on receivers that
  // hold no Uri.
  const Case cases[] = {
      {"a.Equals(new U('http://example.com/p/q?x=1#f2'))", "true"},
      {"a.Equals('http://example.com/p/q?x=1#other')", "true"},
      {"a.Equals('http://example.com/p/q?x=2')", "false"},
      {"a.Equals('http://example.com:81/p/q?x=1')", "false"},
      {"a.Equals('https://example.com/p/q?x=1')", "false"},
      {"a.Equals('http://example.com/p/%71?x=1')", "true"},
      {"a.Equals(5)", "false"},
      {"a.Equals(null)", "false"},
      {"a.Equals('::not a uri')", "false"},
      {"a.ToString(1)", "error: arguments not match."},
      {"new U('http://a/b/c/d').MakeRelativeUri(new U('http://a/b/x/y?q#f')).OriginalString", "../x/y?q#f"},
      {"new U('http://a/b/c/').MakeRelativeUri(new U('http://a/b/c/d')).OriginalString", "d"},
      {"new U('http://a/b/').MakeRelativeUri(new U('http://a/b/')).OriginalString", ""},
      {"new U('http://a/b/').MakeRelativeUri(new U('http://a/b/c:d')).OriginalString", "./c:d"},
      {"new U('http://a/b/').MakeRelativeUri(new U('http://other/b/')).AbsoluteUri", "http://other/b/"},
      {"new U('http://a/b/').MakeRelativeUri(new U('http://a:81/b/')).IsAbsoluteUri", "true"},
      {"new U('http://a/b/').MakeRelativeUri(null)", "error: ArgumentNullException: Value cannot be null."},
      {"(function (b, t) { return new U(b, b.MakeRelativeUri(t)).AbsoluteUri === t.AbsoluteUri; })"
       "(new U('http://a/b/c/d?x'), new U('http://a/e/f?y#z'))",
       "true"},
      {"new U('http://a/b/c').IsBaseOf(new U('http://a/b/d/e'))", "true"},
      {"new U('http://a/b/c/').IsBaseOf(new U('http://a/b/d'))", "false"},
      {"new U('http://a/b/').IsBaseOf(new U('d/e', 2))", "true"},
      {"new U('http://a/b/').IsBaseOf(new U('https://a/b/c'))", "false"},
      {"new U('http://a/b/').IsBaseOf(null)", "error: ArgumentNullException: Value cannot be null."},
      {"a.IsWellFormedOriginalString()", "true"},
      {"new U('C:\\\\x').IsWellFormedOriginalString()", "false"},
      {"a.GetType() === U.TypeOf()", "true"},
      {"a instanceof System.Object", "true"},
      {"U.prototype.Host", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
      {"U.prototype.ToString.call({})", "error: Exception: [quick_class] Zero pointer exception. (classId: 0)"},
      {"U.prototype.ToString.call(System.TimeSpan.Zero)", "error: NullReferenceException: Object reference not set "
                                                          "to an instance of an object."},
  };
  Check(cases);
}

// Guards against reusing a script object for any URI that compares equal. Equals ignores the
// fragment and user information, so a lookup based on it would hand b the object made for a, and
// b.Fragment would read #one instead of #two. The identity check and the separate parts together
// show that this does not happen.
TEST_F(BaselibUriTest, EachUriKeepsItsOwnScriptObject) {
  // URIs equal under Equals but differing in fragment or user information keep their own parts.
  const Case cases[] = {
      {"(function () { var a = new U('http://h/p#one'), b = new U('http://h/p#two');"
       " return [a === b, a.Equals(b), a.Fragment, b.Fragment].join(); })()",
       "false,true,#one,#two"},
      {"(function () { var a = new U('http://x@h/p'), b = new U('http://y@h/p');"
       " return [a === b, a.UserInfo, b.UserInfo].join(); })()",
       "false,x,y"},
  };
  Check(cases);
}

}  // namespace
}  // namespace BaselibTest
