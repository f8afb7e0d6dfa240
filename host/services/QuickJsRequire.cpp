// require's native function, the per-context module cache, and the module wrapper.
#include "host/services/QuickJsRequire.h"

#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "host/runtime/JsEngine.h"
#include "host/util/Log.h"
#include "host/quickjs/NativeLibrary.h"
#include "host/util/PathUtils.h"
#include "host/quickjs/QuickJs.h"
#include "host/quickjs/ScopedValue.h"
#include "host/runtime/ScriptRuntime.h"
#include "platform/system/Exception.h"
#include "platform/system/ZeroCharacter.h"

namespace Quick {
namespace {

// What Init made for one context. Each context's pair is used only on the thread that runs that context; the
// lock guards the map itself, which contexts of several threads share.
struct ContextModules {
  // Each value is one owned reference, given up by Dispose or when Init runs again; scripts reach
  // the same objects through the global require.
  JSValue moduleCache;
  JSValue require;
};

struct Contexts {
  std::mutex lock;
  std::unordered_map<JSContext*, ContextModules> map;
};

Contexts& AllContexts() {
  // Never destroyed: a late context teardown at exit may still look here.
  static Contexts* contexts = new Contexts();
  return *contexts;
}

// Hands out a copy of the pair without adding references: the values are borrowed from the map and
// must not be freed by the caller. The lock covers the lookup only. Throws when Init has not run
// on ctx or Dispose already has.
ContextModules Modules(JSContext* ctx) {
  Contexts& c = AllContexts();
  std::lock_guard<std::mutex> lock(c.lock);
  auto it = c.map.find(ctx);
  if (it == c.map.end()) throw System::InvalidOperationException("require is not set up on this context.");
  return it->second;
}

// The engine's property delete, looked up once by name like every other native function.
int32_t DeleteProperty(JSContext* ctx, JSValue obj, JSAtom atom, int32_t flags) {
  using Fn = int32_t (*)(JSContext*, JSValue, JSAtom, int32_t);
  // The static makes the lookup happen on first use only; memcpy turns the object pointer into a
  // function pointer without a cast between the two kinds.
  static const Fn fn = [] {
    void* symbol = NativeLibrary::QuickJs().Symbol("JS_DeleteProperty");
    Fn f = nullptr;
    std::memcpy(&f, &symbol, sizeof f);
    return f;
  }();
  return fn(ctx, obj, atom, flags);
}

void DropPendingError(JSContext* ctx) { QuickJs::JS_FreeValue(ctx, QuickJs::JS_GetException(ctx)); }

// Script values made while a module loads, released together whatever way the load ends.
struct LoadValues {
  JSContext* ctx;
  std::vector<ScopedValue> values;
  // Keeps v until the load ends and lends it back; owned before the list grows, which may throw.
  JSValue Add(JSValue v) {
    ScopedValue owned(ctx, v);
    // What is returned is a plain handle, not a pointer into the list, so it stays valid when a
    // later Add moves the elements.
    return values.emplace_back(std::move(owned)).get();
  }
};

// All require functions run the same native code; what sets them apart is the moduleId property
// that the caller puts on each one.
JSValue NewRequireFunction(JSContext* ctx) {
  return QuickJs::JS_NewCFunction2(ctx, &QuickJsRequire::CommonJsModuleRequire, "require", 1, JS_CFUNC_generic, 0);
}

JSValue NewString(JSContext* ctx, const std::string& text) {
  return QuickJs::NewText(ctx, text);
}

// Looks for whole dot segments: "./x", "../x" and "lib/../x" count, while "lib/x" and ".hidden/x"
// do not and go to the resolver as written.
bool IsRelative(const std::string& id) {
  return id.starts_with("./") || id.starts_with("../") || id.find("/./") != std::string::npos ||
         id.find("/../") != std::string::npos;
}

JSValue ThrowText(JSContext* ctx, const std::string& text) {
  return QuickJs::quick_throw_internal_error(ctx, text.c_str());
}

}  // namespace

void QuickJsRequire::Init(JSContext* ctx) {
  // The references made here end up in the map; the script side gets duplicates, because setting a
  // property takes over the reference passed.
  JSValue cache = QuickJs::JS_NewObject(ctx);
  JSValue require = NewRequireFunction(ctx);
  QuickJs::JS_SetPropertyStr(ctx, require, "moduleId", QuickJs::JS_NewString(ctx, ""));
  QuickJs::JS_SetProperty(ctx, require, "cache", QuickJs::JS_DupValue(ctx, cache),
                          JS_PROP_CONFIGURABLE | JS_PROP_ENUMERABLE);
  QuickJs::quick_set_global_prop_str(ctx, "require", QuickJs::JS_DupValue(ctx, require));
  ContextModules previous{JSValue::Undefined, JSValue::Undefined};
  {
    Contexts& c = AllContexts();
    std::lock_guard<std::mutex> lock(c.lock);
    auto [it, added] = c.map.try_emplace(ctx, ContextModules{cache, require});
    if (!added) {
      // A second Init on the same context swaps the pair; the old one is remembered and freed
      // below, after the lock is gone, so that engine code does not run under it.
      previous = it->second;
      it->second = ContextModules{cache, require};
    }
  }
  QuickJs::JS_FreeValue(ctx, previous.moduleCache);
  QuickJs::JS_FreeValue(ctx, previous.require);
}

void QuickJsRequire::Dispose(JSContext* ctx) {
  ContextModules modules{JSValue::Undefined, JSValue::Undefined};
  {
    Contexts& c = AllContexts();
    std::lock_guard<std::mutex> lock(c.lock);
    auto it = c.map.find(ctx);
    if (it == c.map.end()) return;
    modules = it->second;
    c.map.erase(it);
  }
  QuickJs::JS_FreeValue(ctx, modules.moduleCache);
  QuickJs::JS_FreeValue(ctx, modules.require);
}

void QuickJsRequire::Reset(JSContext* ctx) {
  JSValue cache = Modules(ctx).moduleCache;
  // Listed once and deleted in order; a key that stays (not configurable) is left as it is.
  std::optional<std::vector<std::string>> keys = QuickJs::quick_object_keys(ctx, cache);
  if (!keys) {
    DropPendingError(ctx);
    return;
  }
  for (const std::string& key : *keys) {
    JSAtom atom = QuickJs::JS_NewAtom(ctx, key.c_str());
    // Zero means the key stayed and no error is pending; only a negative result has one to drop
    // before the next key.
    int32_t deleted = DeleteProperty(ctx, cache, atom, JS_PROP_THROW_STRICT);
    QuickJs::JS_FreeAtom(ctx, atom);
    if (deleted < 0) DropPendingError(ctx);
  }
}

std::string QuickJsRequire::module_resolve(const System::Ref<IFileSystem>& fileSystem,
                                           const System::Ref<IFileResolver>& resolver, const std::string& parentId,
                                           const std::string& id) {
  std::string name = id;
  if (IsRelative(id)) {
    std::string joined = PathUtils::Combine(PathUtils::GetDirectoryName(parentId), id);
    try {
      name = PathUtils::ExtractPath(joined, "/");
    } catch (const System::ArgumentException&) {
      throw System::InvalidOperationException("invalid module path (out of sourceRoot): " + id);
    }
  }
  std::optional<std::string> resolved;
  // A resolver that reports success without a path is treated as not found, so the dereference
  // below has a value.
  if (!resolver->ResolvePath(*fileSystem, name, resolved) || !resolved) {
    throw System::InvalidOperationException("module not found: " + id);
  }
  return *resolved;
}

JSValue QuickJsRequire::get_commonjs_module(JSContext* ctx, const std::string& resolvedPath) {
  return QuickJs::JS_GetPropertyStr(ctx, Modules(ctx).moduleCache, resolvedPath.c_str());
}

JSValue QuickJsRequire::new_commonjs_module(JSContext* ctx, const std::string& resolvedPath, JSValue exports,
                                            bool loaded) {
  JSValue cache = Modules(ctx).moduleCache;
  JSValue module = QuickJs::JS_NewObject(ctx);
  QuickJs::JS_SetProperty(ctx, cache, resolvedPath, QuickJs::JS_DupValue(ctx, module), JS_PROP_C_W_E);
  QuickJs::JS_SetPropertyStr(ctx, module, "cache", QuickJs::JS_DupValue(ctx, cache));
  QuickJs::JS_SetPropertyStr(ctx, module, "loaded", loaded ? JSValue::True : JSValue::False);
  QuickJs::JS_SetPropertyStr(ctx, module, "exports", QuickJs::JS_DupValue(ctx, exports));
  return module;
}

JSValue QuickJsRequire::dup_commonjs_main_module(JSContext* ctx) {
  return QuickJs::JS_GetPropertyStr(ctx, Modules(ctx).require, "main");
}

std::optional<std::vector<uint8_t>> QuickJsRequire::FixModuleBytes(const std::optional<std::vector<uint8_t>>& bytes) {
  if (!bytes) return std::nullopt;
  const std::vector<uint8_t>& in = *bytes;
  size_t n = in.size();
  if (n > 0 && in[n - 1] == 0) --n;
  // Measured after the zero byte is dropped. For EF BB BF 23 21 78 00, n goes from 7 to 6 and skip
  // is 3, leaving "#!x", which becomes "//x" below.
  size_t skip = n >= 3 && in[0] == 0xEF && in[1] == 0xBB && in[2] == 0xBF ? 3 : 0;
  std::vector<uint8_t> out;
  out.reserve(Prefix.size() + (n - skip) + Suffix.size() + 1);
  out.insert(out.end(), Prefix.begin(), Prefix.end());
  size_t body = out.size();
  out.insert(out.end(), in.begin() + static_cast<ptrdiff_t>(skip), in.begin() + static_cast<ptrdiff_t>(n));
  // Two characters are overwritten by two, so the rest of the text keeps its place and its line
  // numbers.
  if (n - skip >= 2 && out[body] == '#' && out[body + 1] == '!') out[body] = out[body + 1] = '/';
  out.insert(out.end(), Suffix.begin(), Suffix.end());
  out.push_back(0);
  return out;
}

// Checks the argument, finds the caller's moduleId, resolves the path, and then either returns a
// cached module's exports or reads, wraps, evaluates and calls the file. Host exceptions caught at
// the end become pending script errors, since a C++ exception must not unwind through the engine's
// C frames.
JSValue QuickJsRequire::CommonJsModuleRequire(JSContext* ctx, JSValue, int32_t argc, JSValue* argv) {
  if (argc < 1) return ThrowText(ctx, "require module id");
  if (!argv[0].IsString()) return ThrowText(ctx, "require module id (string)");
  // The function object being called tells which module is asking; thisVal cannot, as scripts can
  // set it freely. The reference is owned here: freed by hand on the early return, otherwise
  // handed to values.
  JSValue callee = QuickJs::quick_get_active_function(ctx);
  if (!callee.IsFunction(ctx)) {
    QuickJs::JS_FreeValue(ctx, callee);
    return ThrowText(ctx, "require != function");
  }
  LoadValues values{ctx, {}};
  values.Add(callee);
  try {
    System::Ref<ScriptRuntime> runtime = JsEngine::GetRuntime(ctx);
    if (!runtime) throw System::InvalidOperationException("No script runtime owns this context.");

    std::optional<std::string> parentId =
        QuickJs::quick_to_cs_string(ctx, values.Add(QuickJs::JS_GetPropertyStr(ctx, callee, "moduleId")));
    if (!parentId) return JSValue::Exception;
    // Read whole: the engine's text ends at a zero character, and "evil\0zzz" must not load "evil".
    std::optional<std::string> id = QuickJs::quick_to_cs_whole_string(ctx, argv[0]);
    if (!id) return JSValue::Exception;
    try {
      System::RefuseZeroCharacter(*id, "module id", "id");
      System::RefuseUnpairedSurrogate(*id, "module id", "id");
    } catch (const System::ArgumentException& e) {
      // Raised here from the exception itself; the handlers at the end would pass on only its
      // message.
      return QuickJs::quick_throw_exception(ctx, e);
    }

    std::string resolved = module_resolve(runtime->fileSystem(), runtime->fileResolver(), *parentId, *id);

    JSValue cached = values.Add(get_commonjs_module(ctx, resolved));
    if (cached.IsException()) return JSValue::Exception;
    // Holds for a module still being loaded too: when one.js requires two.js and two.js requires
    // one.js, two.js gets whatever one.js has exported so far.
    if (cached.IsObject()) return QuickJs::JS_GetPropertyStr(ctx, cached, "exports");

    Log::Debug("Load module:", resolved);
    std::optional<std::vector<uint8_t>> source = FixModuleBytes(runtime->fileSystem()->ReadAllBytes(resolved));
    if (!source) return ThrowText(ctx, "require module load failed. (" + *id + ")");
    std::string dirname = PathUtils::GetDirectoryName(resolved);

    JSValue exports = values.Add(QuickJs::JS_NewObject(ctx));
    JSValue moduleRequire = values.Add(NewRequireFunction(ctx));
    // Enters the cache before any of the module's code runs; without that, two modules requiring
    // each other would load without end.
    JSValue module = values.Add(new_commonjs_module(ctx, resolved, exports, false));
    JSValue main = dup_commonjs_main_module(ctx);
    JSValue filename = values.Add(NewString(ctx, resolved));
    JSValue dirnameValue = values.Add(NewString(ctx, dirname));
    QuickJs::JS_SetPropertyStr(ctx, moduleRequire, "moduleId", QuickJs::JS_DupValue(ctx, filename));
    QuickJs::JS_SetPropertyStr(ctx, moduleRequire, "main", main);
    // The order must match the parameter list in Prefix. These are borrowed handles; values keeps
    // them alive during the call.
    const std::array<JSValue, 5> args{exports, moduleRequire, module, filename, dirnameValue};

    // Evaluating the wrapper only yields the function; the module body runs in the call below. The
    // length leaves out the final zero byte, which the engine wants after the text, not in it.
    JSValue function =
        values.Add(QuickJs::JS_Eval(ctx, reinterpret_cast<const char*>(source->data()), SizeT(source->size() - 1),
                                    resolved.c_str(), QuickJs::JS_EVAL_TYPE_GLOBAL | QuickJs::JS_EVAL_FLAG_STRICT));
    if (function.IsException()) return JSValue::Exception;
    if (function.IsFunction(ctx)) {
      ScopedValue result(ctx, QuickJs::quick_call(ctx, function, JSValue::Undefined, args));
      if (result.get().IsException()) return JSValue::Exception;
    }
    QuickJs::JS_SetPropertyStr(ctx, module, "loaded", JSValue::True);
    // Read back from module, not taken from the exports local, so a module that assigned
    // module.exports has that value returned.
    return QuickJs::JS_GetPropertyStr(ctx, module, "exports");
  } catch (const System::Exception& e) {
    return ThrowText(ctx, e.Message());
  } catch (const std::exception& e) {
    return ThrowText(ctx, e.what());
  } catch (...) {
    return ThrowText(ctx, "unknown host error");
  }
}

}  // namespace Quick
