// A default runtime with the kit's test bindings exported through the start-up exporter, torn down fully after.
#pragma once

#include <string>
#include <vector>

#include "binding/ExportDump.h"
#include "binding/BindingExporter.h"
#include "tests/binding/KitTestTypes.h"
#include "tests/host/HostFixture.h"

namespace KitTest {

// The test classes in an order that lists some classes before their bases: the exporter must still export each
// after its nearest bound base.
inline const Quick::JsBindingEntry TestTable[] = {
    {"KitTest", "Leaf", &Quick::MakeBinding<LeafJsBinding>},
    {"KitTest", "Node", &Quick::MakeBinding<NodeJsBinding>},
    {"System", "Object", &Quick::MakeBinding<TestObjectJsBinding>},
    {"KitTest", "Missing", nullptr},
    {"KitTest", "Other", &Quick::MakeBinding<OtherJsBinding>},
    {"KitTest", "Shape", &Quick::MakeBinding<ShapeJsBinding>},
    {"KitTest", "Sealed", &Quick::MakeBinding<SealedJsBinding>},
    {"KitTest", "Point", &Quick::MakeBinding<PointJsBinding>},
    {"Lumerel", "Panel", &Quick::MakeBinding<PanelJsBinding>},
};

class BindingFixture : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    Quick::BindingExporter::Export(ctx, TestTable, Manual());
  }
  virtual std::span<const Quick::JsBindingManualEntry> Manual() { return {}; }
};

}  // namespace KitTest
