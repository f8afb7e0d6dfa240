// A default runtime with the whole script interface exported as at start-up, and a fresh engine, screen and
// toolkit: for the toolkit classes whose bases and neighbours come from every part of the table.
#pragma once

#include "bindings/JsBindingExport.h"
#include "tests/bindings/UikitBindingFixture.h"

namespace UikitStartupTest {

class UikitStartupFixture : public UikitBindingTest::UikitBindingFixture {
protected:
  void ExportClasses() override {
    Quick::JsBindingExport::Export(ctx);
  }
};

}  // namespace UikitStartupTest
