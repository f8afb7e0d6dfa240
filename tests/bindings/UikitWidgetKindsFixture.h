// The toolkit fixture with an item creator for the pool: "ui://item" is a 100x30 check button with a title, "ui://big"
// the same 60 high, "ui://label" a 100x30 label; any other URL makes nothing.
#pragma once

#include <string>

#include "platform/uikit/Widget.h"
#include "tests/bindings/UikitBindingFixture.h"

namespace UikitBindingTest {

// Items the creator made.
inline int& MadeItems() {
  static int n = 0;
  return n;
}

inline System::Ref<Lumerel::Widget> MakeTestItem(const std::string& url) {
  using namespace Lumerel;
  if (url != "ui://item" && url != "ui://big" && url != "ui://label") return nullptr;
  System::Ref<CompositeWidget> w(url == "ui://label" ? static_cast<CompositeWidget*>(new LabelWidget())
                                                     : static_cast<CompositeWidget*>(new ButtonWidget()));
  w->SetSize(100, url == "ui://big" ? 60.f : 30.f);
  if (auto* b = dynamic_cast<ButtonWidget*>(w.get())) b->set_mode(ButtonMode::Check);
  System::Ref<TextFieldWidget> t(new TextFieldWidget());
  t->name = "title";
  t->set_autoSize(AutoSizeType::None);
  t->SetSize(100, 30);
  w->AddChild(t.get());
  ++MadeItems();
  return w;
}

class UikitWidgetKindsFixture : public UikitBindingFixture {
protected:
  void SetUp() override {
    UikitBindingFixture::SetUp();
    MadeItems() = 0;
    Lumerel::WidgetPool::creator = &MakeTestItem;
  }
};

}  // namespace UikitBindingTest
