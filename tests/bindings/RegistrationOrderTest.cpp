// The registration order against the start-up order written out by hand: every binding class by script name, then
// the hand-written exporters by name. The one test that knows positions; the others ask the table by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bindings/JsBindingTable.h"
#include "tests/bindings/RegistrationTable.h"

namespace {

// Each class after the class of its nearest bound base, the root object type first.
const std::vector<std::string> kStartUpOrder = {
      "System.Object", "System.Delegate", "System.TimeSpan", "System.Uri",
      "System.Reflection.MemberInfo",
      "System.Type",
      "HalvaneEngine.SystemInfo", "HalvaneEngine.JniObject", "HalvaneEngine.JniClass", "HalvaneEngine.Shader",
      "HalvaneEngine.Material", "HalvaneEngine.Time", "HalvaneEngine.AsyncOperation", "HalvaneEngine.Application",
      "Quick.HalvaneWebView",
      "HalvaneEngine.AssetPack", "HalvaneEngine.Font", "HalvaneEngine.Screen", "HalvaneEngine.Input",
      "HalvaneEngine.Coroutine", "HalvaneEngine.TextAsset", "HalvaneEngine.Component", "HalvaneEngine.Behaviour",
      "HalvaneEngine.Camera", "HalvaneEngine.Canvas", "HalvaneEngine.SceneObject", "HalvaneEngine.Transform",
      "HalvaneEngine.RectTransform", "HalvaneEngine.FrameBehaviour",
      "HalvaneEngine.EventSystems.UIBehaviour",
      "HalvaneEngine.UI.Selectable",
      "HalvaneEngine.EventSystems.PointerEventData",
      "HalvaneEngine.PreferenceStore", "HalvaneEngine.LayerMask", "HalvaneEngine.Color", "HalvaneEngine.Color32",
      "HalvaneEngine.Vector2", "HalvaneEngine.Vector3", "HalvaneEngine.Vector4", "HalvaneEngine.Quaternion",
      "HalvaneEngine.Rect", "HalvaneEngine.RectOffset", "HalvaneEngine.Animator", "HalvaneEngine.AnimatorStateInfo",
      "HalvaneEngine.Sprakel.SpriteAtlas",
      "HalvaneEngine.Sprite", "HalvaneEngine.Texture", "HalvaneEngine.Texture2D", "HalvaneEngine.Renderer",
      "HalvaneEngine.ParticleSystem", "HalvaneEngine.ParticleSystemRenderer", "HalvaneEngine.Animation",
      "HalvaneEngine.RuntimeAnimatorController", "HalvaneEngine.AnimationClip", "HalvaneEngine.AudioListener",
      "HalvaneEngine.UI.LayoutGroup", "HalvaneEngine.UI.GridLayoutGroup",
      "HalvaneEngine.CanvasGroup",
      "HalvaneEngine.UI.HorizontalOrVerticalLayoutGroup", "HalvaneEngine.UI.HorizontalLayoutGroup",
      "HalvaneEngine.UI.VerticalLayoutGroup", "HalvaneEngine.UI.LayoutRebuilder",
      "HalvaneEngine.UI.ContentSizeFitter", "HalvaneEngine.UI.Graphic", "HalvaneEngine.UI.MaskableGraphic",
      "HalvaneEngine.UI.Text", "HalvaneEngine.UI.InputField", "HalvaneEngine.UI.Image", "HalvaneEngine.UI.Button",
      "HalvaneEngine.UI.Toggle", "HalvaneEngine.UI.Slider", "HalvaneEngine.UI.ScrollRect",
      "CS.UIComponents",
      "Quick.Container", "Quick.Fps", "Quick.JsBehaviour", "Quick.ResponseResult",
      "Ledgrin.ResultSet", "Ledgrin.ResultSetIterator", "Ledgrin.DataService",
      "Quick.FileUtils", "Quick.HalvaneUtils", "Quick.GZipUtils", "Quick.ColorUtils", "Quick.HalvaneLogRecording",
      "CS.UITextStyle", "CS.TextStyle", "CS.TextStyleFactory",
      "Quorvix.SocketIO.SocketErrorInfo", "Quorvix.SocketIO.Packet", "Quorvix.SocketIO.Socket",
      "Quorvix.SocketIO.SocketOptions", "Quorvix.SocketIO.HandshakeData", "Quorvix.SocketIO.SocketManager",
      "Tavork.Tweening.TweenSystem", "Tavork.Tweening.Tween", "Tavork.Tweening.Sequence", "Tavork.Tweening.Tweener",
      "Quick.Game", "Quick.GameResource", "Quick.SoundBinder", "Quick.SoundManager", "Quick.PalvoIos",
      "CS.ScreenRecorderBridge",
      "Quick.TovaMerleUtils", "Quick.ShakeCamera", "Quick.LocalNotification", "Quick.HalvaneNotification",
      "Quick.ScrollView",
      "VazizUDI.Settings", "VazizUDI.PalvoDcs",
      "Ossivars.WorldClock", "Ossivars.SkeletonRuntime", "Ossivars.SkeletonFileData", "Ossivars.SkeletonAsset",
      "Ossivars.TextureAtlas", "Ossivars.ArmatureData", "Ossivars.BaseFactory", "Ossivars.ArmatureFactory",
      "Ossivars.Rectangle", "Ossivars.ArmatureTransform", "Ossivars.TransformObject", "Ossivars.Bone",
      "Ossivars.BoneData", "Ossivars.Slot", "Ossivars.SlotData", "Ossivars.Armature", "Ossivars.ArmatureAnimation",
      "Ossivars.AnimationState", "Ossivars.EventObject", "Ossivars.ArmatureEventDispatcher",
      "Ossivars.ArmatureComponent", "Ossivars.ColorTransform",
      "Lumerel.StageCamera", "Lumerel.InputEvent", "Lumerel.EventContext", "Lumerel.WidgetEventListener",
      "Lumerel.WidgetEventDispatcher", "Lumerel.DragDropManager", "Lumerel.WidgetAudioClip", "Lumerel.WidgetTexture",
      "Lumerel.BlurFilter", "Lumerel.ColorFilter", "Lumerel.WidgetTween", "Lumerel.WidgetTweener",
      "Lumerel.TweenValue", "Lumerel.WidgetPackage", "Lumerel.PackageItem", "Lumerel.WidgetConfig",
      "Lumerel.WidgetFactory", "Lumerel.WidgetContentScaler", "Lumerel.Relations", "Lumerel.Transition",
      "Lumerel.Controller", "Lumerel.ScrollPane", "Lumerel.WidgetPanel", "Lumerel.DisplayObject",
      "Lumerel.DisplayContainer", "Lumerel.Widget", "Lumerel.CompositeWidget", "Lumerel.Window", "Lumerel.Stage",
      "Lumerel.WidgetRoot", "Lumerel.GroupWidget", "Lumerel.LoaderWidget", "Lumerel.Loader3DWidget",
      "Lumerel.SceneObjectWrapper", "Lumerel.ShapeWidget", "Lumerel.ImageWidget", "Lumerel.LabelWidget",
      "Lumerel.TextFieldWidget", "Lumerel.RichTextFieldWidget", "Lumerel.TextInputWidget", "Lumerel.ButtonWidget",
      "Lumerel.ListWidget", "Lumerel.ComboBoxWidget", "Lumerel.SliderWidget", "Lumerel.ProgressBarWidget",
      "Quick.ScriptWindow",
};

// These are bare exporter names with no namespace, matched character for character against the
// name field of the manual entries. The list is compared as a whole, so adding, removing, renaming
// or moving an exporter in the binding table has to be mirrored here at the same position.
const std::vector<std::string> kExporterOrder = {
      "JsBindingManualFixAuto",
      "JsBindingManualAndroid",
      "JsBindingManualCrelwinUtils",
      "JsBindingManualResources",
      "JsBindingManualFixSceneObject",
      "JsBindingManualUIEventUtils",
      "JsBindingManualFixTableView",
      "JsBindingManualHttpManager",
      "JsBindingManualUtils",
      "JsBindingManualSpriteAtlasUtils",
      "JsBindingManualVexotanShortExtensions",
      "JsBindingManualFixQuorvix",
      "JsBindingManualFixOssivars",
      "JsBindingManualScriptRuntime",
      "JsBindingManualFixScrollView",
      "JsBindingManualStoreHelper",
      "JsBindingManualLumerel",
};

// Walks the class table once, turns each row into its script name and compares the result with the
// hand-written list in one step. Collecting first means a failure shows both sequences instead of
// stopping at the first mismatch.
TEST(RegistrationOrder, ClassesStandInTheStartUpOrder) {
  std::vector<std::string> names;
  for (const Quick::JsBindingEntry& row : Quick::JsBindingTable::Classes()) {
    // The name is joined from two fields of the row: "CS" and "UIComponents" give
    // "CS.UIComponents". A class moved to another namespace therefore fails this test even when
    // its class name and position stay the same.
    names.push_back(RegistrationTable::ScriptName(row));
  }
  // Vector equality needs the same length and the same string at each index. One class inserted
  // near the front shifts all the names after it, so a long mismatch can come from a single new
  // row. A row listed twice in the table fails here as well, since the list would have to repeat
  // it.
  EXPECT_EQ(names, kStartUpOrder);
}

// The order test looks only at names, so a row with the right name but no create function would
// pass it. This test covers that field separately.
TEST(RegistrationOrder, EveryClassHasItsBinding) {
  for (const Quick::JsBindingEntry& row : Quick::JsBindingTable::Classes()) {
    // EXPECT_NE lets the loop go on after a failure, so one run reports each row that lacks its
    // function, and the streamed script name tells which row it was.
    EXPECT_NE(row.create, nullptr) << RegistrationTable::ScriptName(row);
  }
}

// Checks two things in one pass: the sequence of names, compared after the loop, and the presence
// of each entry's export function, checked inside it. An entry with a null function still adds its
// name, so the order comparison stays meaningful when the other check fails.
TEST(RegistrationOrder, ExportersRunInTheirOrder) {
  std::vector<std::string> names;
  for (const Quick::JsBindingManualEntry& e : Quick::JsBindingTable::Manual()) {
    names.push_back(e.name);
    // The entry's name is streamed because the failure text would otherwise show only a null
    // pointer and not the exporter it belongs to.
    EXPECT_NE(e.exportTo, nullptr) << e.name;
  }
  EXPECT_EQ(names, kExporterOrder);
}

// Fixtures fill static arrays through Row and Exporter, so a lookup that returned some other row
// for an unknown name would quietly export the wrong class. The lookups throw std::out_of_range
// instead, and during static initialisation such an exception ends the program. This test pins
// both the hits and the refusals.
TEST(RegistrationOrder, LookupsByNameFindTheirRowAndRefuseUnknownNames) {
  // Positions count from 0, so the root object type, first in the start-up order, is found on the
  // first step of the scan. The suffix in 0u keeps the comparison with std::size_t unsigned on
  // both sides.
  EXPECT_EQ(RegistrationTable::PositionOf("System.Object"), 0u);
  // The row keeps its class name without the namespace. EXPECT_STREQ compares the characters;
  // EXPECT_EQ on two C strings would compare their addresses.
  EXPECT_STREQ(RegistrationTable::Row("Ossivars.TextureAtlas").className, "TextureAtlas");
  EXPECT_STREQ(RegistrationTable::Row("CS.UIComponents").ns, "CS");
  // The namespace exists but the class does not: the scan reaches the end of the table and throws.
  EXPECT_THROW(RegistrationTable::Row("HalvaneEngine.NoSuchClass"), std::out_of_range);
  // A namespace alone is no match, although many script names start with it, because the whole
  // joined string is compared and not a prefix.
  EXPECT_THROW(RegistrationTable::Row("HalvaneEngine"), std::out_of_range);
  // Exporters have their own lookup over the manual entries, with the same refusal for a name that
  // is not there.
  EXPECT_THROW(RegistrationTable::Exporter("JsBindingManualNoSuch"), std::out_of_range);
}

}  // namespace
