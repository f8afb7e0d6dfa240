// A default runtime with the whole script interface exported as at start-up, and a fresh engine, screen and
// toolkit: for the toolkit classes whose bases and neighbours come from every part of the table.
#pragma once

#include <string>

#include "bindings/JsBindingExport.h"
#include "bindings/JsBindingTable.h"
#include "platform/engine/PlayerLoop.h"
#include "platform/engine/Screen.h"
#include "platform/uikit/WidgetRoot.h"
#include "tests/host/HostFixture.h"

namespace UikitStartupTest {

class UikitStartupFixture : public HostTest::HostFixture {
protected:
  void SetUp() override {
    HostFixture::SetUp();
    HalvaneEngine::PlayerLoop::Reset();
    Lumerel::ResetToolkitForTests();
    HalvaneEngine::Screen::SetSize(1000, 600);
    Quick::JsBindingExport::Export(ctx, Quick::JsBindingTable::Generated(), Quick::JsBindingTable::Manual());
    Run("globalThis.L = Lumerel; globalThis.H = HalvaneEngine; globalThis.log = [];");
    firstErrorLine = true;
  }
  void TearDown() override {
    HalvaneEngine::PlayerLoop::Reset();
    HostFixture::TearDown();
    Lumerel::ResetToolkitForTests();
    HalvaneEngine::Screen::Reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) HalvaneEngine::PlayerLoop::Tick();
  }
  // A case may be a comma-separated sequence: its last value is the one compared.
  std::string Value(const std::string& expression) override { return HostFixture::Value("(" + expression + ")"); }
  using Case = HostTest::ScriptCase;
};

}  // namespace UikitStartupTest
