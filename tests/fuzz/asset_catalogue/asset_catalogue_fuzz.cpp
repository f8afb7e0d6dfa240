// libFuzzer target: the asset catalogue's live and earlier formats over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/system/Exception.h"
#include "resources/AssetManagerDataFactory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  Quick::CatalogueParse parse = Quick::AssetManagerDataFactory::Parse(bytes);
  // A parse either fails with a reason inside the bytes or gives a record for every listed path.
  if (parse.records.has_value() == parse.error.has_value()) std::abort();
  if (parse.error && parse.errorOffset > size) std::abort();
  if (parse.records) {
    for (const auto& [path, name] : parse.byPath)
      if (!parse.records->Find(path)) std::abort();
  }
  try {
    Quick::AssetRecordTable table = Quick::AssetManagerDataFactory::GetData(bytes);
    (void)Quick::AssetManagerDataFactory::SetData(table);
  } catch (const System::FormatException&) {
  }
  return 0;
}
