// The widget factory: classes by object type and by host type, and the extension creators.
#include "platform/uikit/WidgetFactory.h"

#include <map>
#include <unordered_map>

#include "platform/system/Exception.h"
#include "platform/uikit/Widget.h"
#include "platform/uikit/WidgetPackage.h"
#include "platform/uikit/WidgetTween.h"

namespace Lumerel {

using System::Ref;

namespace {

struct Registry {
  std::map<std::string, CompositeWidgetCreator> packageItemExtensions;
  LoaderWidgetCreator loaderCreator;
  std::unordered_map<const System::Type*, WidgetClassCreator> classes;
};

template <class T>
void Add(Registry& r) {
  r.classes[T::StaticType()] = [] { return Ref<Widget>(new T()); };
}

Registry& registry() {
  static Registry r = [] {
    Registry fresh;
    Add<Widget>(fresh);
    Add<ImageWidget>(fresh);
    Add<MovieClipWidget>(fresh);
    Add<ShapeWidget>(fresh);
    Add<LoaderWidget>(fresh);
    Add<GroupWidget>(fresh);
    Add<TextFieldWidget>(fresh);
    Add<RichTextFieldWidget>(fresh);
    Add<TextInputWidget>(fresh);
    Add<CompositeWidget>(fresh);
    Add<ListWidget>(fresh);
    Add<TreeWidget>(fresh);
    Add<LabelWidget>(fresh);
    Add<ButtonWidget>(fresh);
    Add<ComboBoxWidget>(fresh);
    Add<ProgressBarWidget>(fresh);
    Add<SliderWidget>(fresh);
    Add<ScrollBarWidget>(fresh);
    Add<Loader3DWidget>(fresh);
    return fresh;
  }();
  return r;
}

// The extension registrations are kept by the normalised URL, so "ui://Pkg/Item" and the id form meet.
std::string Key(const std::string& url) {
  std::optional<std::string> n = WidgetPackage::normalizeURL(url);
  return n ? *n : url;
}

const System::Type* KindType(ObjectType type) {
  switch (type) {
    case ObjectType::Image: return ImageWidget::StaticType();
    case ObjectType::MovieClip: return MovieClipWidget::StaticType();
    case ObjectType::Graph: return ShapeWidget::StaticType();
    case ObjectType::Loader: return LoaderWidget::StaticType();
    case ObjectType::Group: return GroupWidget::StaticType();
    case ObjectType::Text: return TextFieldWidget::StaticType();
    case ObjectType::RichText: return RichTextFieldWidget::StaticType();
    case ObjectType::InputText: return TextInputWidget::StaticType();
    case ObjectType::Component: return CompositeWidget::StaticType();
    case ObjectType::List: return ListWidget::StaticType();
    case ObjectType::Label: return LabelWidget::StaticType();
    case ObjectType::Button: return ButtonWidget::StaticType();
    case ObjectType::ComboBox: return ComboBoxWidget::StaticType();
    case ObjectType::ProgressBar: return ProgressBarWidget::StaticType();
    case ObjectType::Slider: return SliderWidget::StaticType();
    case ObjectType::ScrollBar: return ScrollBarWidget::StaticType();
    case ObjectType::Tree: return TreeWidget::StaticType();
    case ObjectType::Loader3D: return Loader3DWidget::StaticType();
    case ObjectType::VectorMovie: return nullptr;
  }
  return nullptr;
}

void CheckType(const System::Type* type, const System::Type* base, const char* what) {
  if (type == nullptr) throw System::ArgumentNullException("A type is needed.", "type");
  if (!base->IsAssignableFrom(type))
    throw System::ArgumentException(type->FullName() + " does not derive from " + base->FullName() + ".", "type");
  if (registry().classes.find(type) == registry().classes.end())
    throw System::ArgumentException(std::string("The factory cannot make ") + type->FullName() + " (" + what + ").",
                                    "type");
}

}  // namespace

void WidgetFactory::RegisterClass(const System::Type* type, WidgetClassCreator creator) {
  if (type == nullptr) throw System::ArgumentNullException("A type is needed.", "type");
  if (!creator) throw System::ArgumentNullException("A creator is needed.", "creator");
  registry().classes[type] = std::move(creator);
}

Ref<Widget> WidgetFactory::CreateInstance(const System::Type* type) {
  auto it = registry().classes.find(type);
  if (it == registry().classes.end()) return nullptr;
  return it->second();
}

void WidgetFactory::setPackageItemExtension(const std::string& url, const System::Type* type) {
  CheckType(type, CompositeWidget::StaticType(), "an extension");
  setPackageItemExtension(url, [type]() -> Ref<CompositeWidget> {
    Ref<Widget> w = CreateInstance(type);
    return Ref<CompositeWidget>(static_cast<CompositeWidget*>(w.get()));
  });
}

void WidgetFactory::setPackageItemExtension(const std::string& url, CompositeWidgetCreator creator) {
  if (!creator) throw System::ArgumentNullException("A creator is needed.", "creator");
  registry().packageItemExtensions[Key(url)] = std::move(creator);
}

void WidgetFactory::setLoaderExtension(const System::Type* type) {
  CheckType(type, LoaderWidget::StaticType(), "a loader extension");
  setLoaderExtension([type]() -> Ref<LoaderWidget> {
    Ref<Widget> w = CreateInstance(type);
    return Ref<LoaderWidget>(static_cast<LoaderWidget*>(w.get()));
  });
}

void WidgetFactory::setLoaderExtension(LoaderWidgetCreator creator) { registry().loaderCreator = std::move(creator); }

void WidgetFactory::clear() {
  registry().packageItemExtensions.clear();
  registry().loaderCreator = nullptr;
}

CompositeWidgetCreator WidgetFactory::resolvePackageItemExtension(const std::string& url) {
  auto& m = registry().packageItemExtensions;
  auto it = m.find(Key(url));
  return it == m.end() ? CompositeWidgetCreator{} : it->second;
}

void WidgetFactory::ResolvePackageItemExtension(PackageItem* pi) {
  if (pi == nullptr) return;
  pi->extensionCreator = nullptr;
  if (pi->owner == nullptr) return;
  std::string idUrl = std::string(WidgetPackage::URL_PREFIX) + pi->owner->id() + pi->id;
  pi->extensionCreator = resolvePackageItemExtension(idUrl);
  if (!pi->extensionCreator)
    pi->extensionCreator =
        resolvePackageItemExtension(std::string(WidgetPackage::URL_PREFIX) + pi->owner->name() + "/" + pi->name);
}

Ref<Widget> WidgetFactory::newObject(ObjectType type) {
  if (type == ObjectType::Loader && registry().loaderCreator) {
    Ref<LoaderWidget> l = registry().loaderCreator();
    if (l != nullptr) return Ref<Widget>(l.get());
  }
  const System::Type* t = KindType(type);
  return t == nullptr ? nullptr : CreateInstance(t);
}

Ref<Widget> WidgetFactory::newObject(PackageItem* pi, const System::Type* userClass) {
  if (pi == nullptr) throw System::ArgumentNullException("A package item is needed.", "pi");
  if (userClass != nullptr) {
    const System::Type* kind = KindType(pi->objectType);
    if (kind != nullptr && !kind->IsAssignableFrom(userClass))
      throw System::ArgumentException(userClass->FullName() + " does not derive from " + kind->FullName() + ".",
                                      "userClass");
    Ref<Widget> w = CreateInstance(userClass);
    if (w == nullptr)
      throw System::ArgumentException("The factory cannot make " + userClass->FullName() + ".", "userClass");
    w->packageItem = Ref<PackageItem>(pi);
    return w;
  }
  ResolvePackageItemExtension(pi);
  Ref<Widget> w;
  if (pi->extensionCreator) w = Ref<Widget>(pi->extensionCreator().get());
  if (w == nullptr) w = newObject(pi->objectType);
  if (w != nullptr) w->packageItem = Ref<PackageItem>(pi);
  return w;
}

}  // namespace Lumerel
