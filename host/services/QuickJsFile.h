// The scripts' file API: CS.File, CS.Directory, CS.Path and CS.FileUtils, thin native wrappers over device
// file, folder and path operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/quickjs/JSValue.h"

namespace Quick {

class QuickJsFile {
public:
  QuickJsFile() = delete;

  // Builds the four objects under the global CS object (made when missing).
  static void Init(JSContext* ctx);

  // Every function reads only the arguments within its length (missing ones read as undefined: no text, false)
  // and turns any host failure into a script error "<type>: <message>\n<stack>".
  static JSValue JsFileReadAllText(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileWriteAllText(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileReadAllBytes(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileWriteAllBytes(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileExists(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileDelete(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsDirectoryDelete(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsDirectoryExists(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsDirectoryCreateDirectory(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsDirectoryMove(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsPathChangeExtension(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsPathCombine(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsPathGetDirectoryName(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsPathGetExtension(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsPathGetFileName(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsPathGetFileNameWithoutExtension(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsPathGetFullPath(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsPathGetPathRoot(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsPathGetTempFileName(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsPathGetTempPath(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsPathHasExtension(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsPathIsPathRooted(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileUtilsFreeSpace(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileUtilsFileList(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileUtilsDeleteDirectoryIfExists(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileUtilsCopyAndReplaceDirectory(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileUtilsCopyFiles(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileUtilsDeleteFileIfExists(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

// The path operations behind CS.Path, as the base library does them on a "/"-separated platform.
class FilePath {
public:
  FilePath() = delete;

  // No extension text removes the extension; one without a leading "." gets it.
  static std::optional<std::string> ChangeExtension(const std::optional<std::string>& path,
                                                    const std::optional<std::string>& extension);
  // ArgumentNullException for a missing part; a rooted second part stands alone.
  static std::string Combine(const std::optional<std::string>& a, const std::optional<std::string>& b);
  // None for no text, an empty text and a root; separators before the last name are trimmed and doubled ones
  // collapsed.
  static std::optional<std::string> GetDirectoryName(const std::optional<std::string>& path);
  static std::optional<std::string> GetExtension(const std::optional<std::string>& path);
  static std::optional<std::string> GetFileName(const std::optional<std::string>& path);
  static std::optional<std::string> GetFileNameWithoutExtension(const std::optional<std::string>& path);
  // Relative paths are taken from the working directory; "." and ".." folded, a trailing "/" kept.
  static std::string GetFullPath(const std::optional<std::string>& path);
  static std::optional<std::string> GetPathRoot(const std::optional<std::string>& path);
  // A new empty file "tmpXXXXXX.tmp" in the temporary folder.
  static std::string GetTempFileName();
  // $TMPDIR or "/tmp/", ending in "/".
  static std::string GetTempPath();
  static bool HasExtension(const std::optional<std::string>& path);
  static bool IsPathRooted(const std::optional<std::string>& path);
};

}  // namespace Quick
