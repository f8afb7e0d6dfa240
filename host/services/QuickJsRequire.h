// CommonJS require: module resolution against the calling module, the per-context module cache, and the
// wrapping and evaluation of module files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/modules/IFileResolver.h"
#include "host/modules/IFileSystem.h"
#include "host/quickjs/JSValue.h"
#include "platform/system/Ref.h"

namespace Quick {

class QuickJsRequire {
public:
  QuickJsRequire() = delete;

  // The source of a module goes between these; the prefix has no line break, so module line numbers are those
  // of the file.
  static constexpr std::string_view Prefix = "(function(exports,require,module,__filename,__dirname){";
  static constexpr std::string_view Suffix = "\n})";

  // Makes the context's module cache and global `require` (a native function with "moduleId" "" and "cache").
  static void Init(JSContext* ctx);
  // Lets go of the context's cache and require; before the native context is freed.
  static void Dispose(JSContext* ctx);
  // Empties the context's module cache, so every module is read and evaluated again on its next require.
  // Module objects that scripts hold stay usable.
  static void Reset(JSContext* ctx);

  // The native side of every require function.
  static JSValue CommonJsModuleRequire(JSContext* ctx, JSValue thisVal, int32_t argc, JSValue* argv);

  // The resolved path of id as required from the module parentId ("" for the top level). Ids beginning with
  // "./" or "../", or holding "/./" or "/../", are taken relative to the caller's folder. Host errors:
  // "invalid module path (out of sourceRoot): <id>", "module not found: <id>", and what the resolver raises.
  static std::string module_resolve(const System::Ref<IFileSystem>& fileSystem,
                                    const System::Ref<IFileResolver>& resolver, const std::string& parentId,
                                    const std::string& id);
  // The cache's entry for a resolved path (a new reference; undefined when absent).
  static JSValue get_commonjs_module(JSContext* ctx, const std::string& resolvedPath);
  // A new module object {cache, loaded, exports}, entered in the cache under its path before its code runs.
  // The exports object stays the caller's; the result is a new reference.
  static JSValue new_commonjs_module(JSContext* ctx, const std::string& resolvedPath, JSValue exports, bool loaded);
  // The global require's "main" (a new reference).
  static JSValue dup_commonjs_main_module(JSContext* ctx);

  // The module text wrapped as a function expression and ending in one zero byte: one trailing zero byte of
  // the file dropped, a UTF-8 byte-order mark skipped, and a first line starting "#!" turned into a "//"
  // comment. None for none.
  static std::optional<std::vector<uint8_t>> FixModuleBytes(const std::optional<std::vector<uint8_t>>& bytes);
};

}  // namespace Quick
