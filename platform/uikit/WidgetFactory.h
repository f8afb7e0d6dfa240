// The widget factory: the widget class of each object type, and extension creators by item URL and for loaders.
#pragma once

#include <functional>
#include <string>

#include "platform/system/Object.h"
#include "platform/system/Ref.h"
#include "platform/system/Type.h"
#include "platform/uikit/PackageItem.h"

namespace Lumerel {

class LoaderWidget;
class Widget;

using LoaderWidgetCreator = std::function<System::Ref<LoaderWidget>()>;
// Makes a widget of a class the factory knows by type (the toolkit's kinds, and classes a host registers).
using WidgetClassCreator = std::function<System::Ref<Widget>()>;

// Every member is static; the registrations stay until replaced or cleared (ResetToolkitForTests clears too).
class WidgetFactory : public System::Object {
  DRUNE_CLASS("Lumerel", WidgetFactory, System::Object);

public:
  WidgetFactory() = default;

  // Components of the item at this URL ("ui://" package id + item id, or package name / item name, normalised)
  // are made by the creator; a later creator for the same URL replaces the earlier. A type must be a class the
  // factory can make that derives from CompositeWidget (ArgumentException else).
  static void setPackageItemExtension(const std::string& url, const System::Type* type);
  static void setPackageItemExtension(const std::string& url, CompositeWidgetCreator creator);
  // Loader widgets (ObjectType::Loader) are made by the creator; the type must derive from LoaderWidget.
  static void setLoaderExtension(const System::Type* type);
  static void setLoaderExtension(LoaderWidgetCreator creator);
  // Drops every extension (the class registrations stay).
  static void clear();

  // A new widget of the toolkit's class for the object type (or the loader extension's); null for a type without
  // a widget class.
  static System::Ref<Widget> newObject(ObjectType type);
  // A new widget for the item: of userClass when given (a class the factory knows, deriving from the item's
  // kind), else the item's extension, else the class of its object type. Not yet built from the item.
  static System::Ref<Widget> newObject(PackageItem* pi, const System::Type* userClass);
  static System::Ref<Widget> newObject(PackageItem* pi) { return newObject(pi, nullptr); }

  // The extension creator registered for the URL (normalised), or an empty function.
  static CompositeWidgetCreator resolvePackageItemExtension(const std::string& url);
  // Sets the item's extensionCreator from the registrations (by its id URL, then its name URL).
  static void ResolvePackageItemExtension(PackageItem* pi);

  // Lets the factory make instances of a class by its type (userClass, extensions by type). The toolkit's own
  // widget kinds are registered from the start; a later registration for a type replaces the earlier.
  static void RegisterClass(const System::Type* type, WidgetClassCreator creator);
  // A new instance of a registered class, or null when the type is not registered.
  static System::Ref<Widget> CreateInstance(const System::Type* type);
};

}  // namespace Lumerel
