// Quick.FileUtils: file and folder helpers, with saving bytes and textures.
#include "bindings/JsBindingClass.h"

#include "app/FileUtilsPNG.h"
#include "binding/ClassBuilder.h"
#include "host/util/FileUtils.h"
#include "platform/engine/render/Texture2D.h"

namespace Quick {

DRUNE_JS_BINDING(Quick_FileUtilsJsBinding, FileUtils);

void Quick_FileUtilsJsBinding::Export() {
  using F = FileUtils;
  using Text = const std::optional<std::string>&;
  ClassBuilder<F> c(*this, "Quick");
  c.not_instantiable();
  c.static_property("FreeSpace", &F::FreeSpace);
  c.static_method("FileList", &F::FileList);
  c.static_method("DeleteDirectoryIfExists", &F::DeleteDirectoryIfExists);
  c.static_method("CopyAndReplaceDirectory", &F::CopyAndReplaceDirectory);
  c.static_method("CopyFiles", &F::CopyFiles);
  c.static_method("DeleteFileIfExists", &F::DeleteFileIfExists);
  // A script null reaches the host as no bytes at all, which writes an empty file.
  c.static_method("SaveFile", [](const std::vector<uint8_t>& bytes, Text folder, Text name) {
    F::SaveFile(std::optional<std::vector<uint8_t>>(bytes), folder, name);
  });
  c.static_method("SavePNG", &FileUtilsPNG::SavePNG);
}

}  // namespace Quick
