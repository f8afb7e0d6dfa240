// The scripts' file API: CS.File, CS.Directory, CS.Path and CS.FileUtils, thin native wrappers over device
// file, folder and path operations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/quickjs/JSValue.h"
#include "host/util/PathUtils.h"

namespace Quick {

// Carries script calls on the CS file objects to native operations. The members are static and the
// class cannot be instantiated, since a call needs nothing beyond its context and arguments. Init
// must run on a context before its scripts can reach these functions through CS. Each of them then
// gets arguments it does not own and returns a new value, undefined, or the exception marker with
// an error pending.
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
  // The second argument is taken in its text form and that text's bytes are written; a value with
  // no text form, such as a symbol, fails before anything is written.
  static JSValue JsFileWriteAllBytes(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  // A missing path gives false, not an error, unlike a path holding a zero character, which is
  // refused.
  static JSValue JsFileExists(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileDelete(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  // The second argument is a flag that counts as false when missing.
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
  // Registered as a getter, so it runs on each read of the property and uses no arguments.
  static JSValue JsFileUtilsFreeSpace(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  // Arguments: folder, recursive flag, and a text that is not checked as a path.
  static JSValue JsFileUtilsFileList(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileUtilsDeleteDirectoryIfExists(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileUtilsCopyAndReplaceDirectory(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileUtilsCopyFiles(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
  static JSValue JsFileUtilsDeleteFileIfExists(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);
};

}  // namespace Quick
