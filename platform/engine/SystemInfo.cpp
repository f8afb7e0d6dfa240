// The engine's system information table, and the names of its enumerations' values.
#include "platform/engine/SystemInfo.h"

namespace HalvaneEngine {

namespace {

// Holds the single table behind SystemInfo and gives the enumerations their value names. The first
// call to Values runs NameValues, which passes each enumeration's list to Name for registration on
// its reflected type, and then allocates the table. Later calls return that same table, and Reset
// puts its defaults back.
template <class E>
void Name(std::initializer_list<std::pair<const char*, E>> values) {
  const System::Type* type = System::TypeOf<E>();
  for (const auto& [name, value] : values) type->AddEnumValue(name, static_cast<int64_t>(value));
}

// Each list repeats the enumerators of the header by hand, so an enumerator added there needs an
// entry here to get a name.
void NameValues() {
  Name<BatteryStatus>({{"Unknown", BatteryStatus::Unknown}, {"Charging", BatteryStatus::Charging},
                       {"Discharging", BatteryStatus::Discharging}, {"NotCharging", BatteryStatus::NotCharging},
                       {"Full", BatteryStatus::Full}});
  Name<OperatingSystemFamily>({{"Other", OperatingSystemFamily::Other}, {"MacOSX", OperatingSystemFamily::MacOSX},
                               {"Windows", OperatingSystemFamily::Windows}, {"Linux", OperatingSystemFamily::Linux}});
  Name<DeviceType>({{"Unknown", DeviceType::Unknown}, {"Handheld", DeviceType::Handheld},
                    {"Console", DeviceType::Console}, {"Desktop", DeviceType::Desktop}});
  Name<GraphicsDeviceType>({{"OpenGL2", GraphicsDeviceType::OpenGL2}, {"Direct3D9", GraphicsDeviceType::Direct3D9},
                            {"Direct3D11", GraphicsDeviceType::Direct3D11}, {"Null", GraphicsDeviceType::Null},
                            {"OpenGLES2", GraphicsDeviceType::OpenGLES2}, {"OpenGLES3", GraphicsDeviceType::OpenGLES3},
                            {"Metal", GraphicsDeviceType::Metal}, {"OpenGLCore", GraphicsDeviceType::OpenGLCore},
                            {"Direct3D12", GraphicsDeviceType::Direct3D12}, {"Vulkan", GraphicsDeviceType::Vulkan}});
  Name<CopyTextureSupport>({{"None", CopyTextureSupport::None}, {"Basic", CopyTextureSupport::Basic},
                            {"Copy3D", CopyTextureSupport::Copy3D},
                            {"DifferentTypes", CopyTextureSupport::DifferentTypes},
                            {"TextureToRT", CopyTextureSupport::TextureToRT},
                            {"RTToTexture", CopyTextureSupport::RTToTexture}});
  Name<NPOTSupport>({{"None", NPOTSupport::None}, {"Restricted", NPOTSupport::Restricted}, {"Full", NPOTSupport::Full}});
}

}  // namespace

SystemInfo::Table& SystemInfo::Values() {
  // The static initializer runs once, so names are not added twice, and the table is never
  // deleted, so it outlives other statics at exit.
  static Table* table = [] {
    NameValues();
    return new Table();
  }();
  return *table;
}

// Assigns into the existing table instead of replacing it, so references obtained earlier from
// Values stay valid and see the defaults.
void SystemInfo::Reset() { Values() = Table(); }

}  // namespace HalvaneEngine
