// Fuzz target: UI package archives added from memory, then every component built and every asset loaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/system/Exception.h"
#include "platform/uikit/WidgetPackage.h"
#include "platform/uikit/WidgetRoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Refused images and unknown children log lines: kept out of the fuzzer's output.
  static HalvaneEngine::LogCapture* log = new HalvaneEngine::LogCapture();
  log->Clear();
  std::vector<uint8_t> bytes(data, data + size);
  try {
    Lumerel::WidgetPackage* p = Lumerel::WidgetPackage::addPackage(bytes, "fuzz.zip");
    p->loadAllAssets();
    for (auto& item : p->getItems()) {
      if (item->type != Lumerel::PackageItemType::Component) continue;
      try {
        System::Ref<Lumerel::Widget> w = p->CreateObject(item.get(), nullptr);
        if (w != nullptr) w->Dispose();
      } catch (const System::Exception&) {
        // A component that nests itself, or a value a widget refuses: an error for the caller, as it should be.
      }
    }
  } catch (const Lumerel::PackageLoadException&) {
  }
  Lumerel::ResetToolkitForTests();
  return 0;
}
