// The registration table: every generated binding class at its start-up position, then the hand-written exporters.
// A binding class, when it exists, takes its entry's null: {"HalvaneEngine", "Vector3", &MakeBinding<X>}, with its
// header included below. Each class stands after its nearest bound base (the exporter also makes sure of it).
#include "bindings/JsBindingTable.h"

#include "binding/QuickJsBinding.h"
#include "bindings/baselib/System_DelegateJsBinding.h"
#include "bindings/baselib/System_ObjectJsBinding.h"
#include "bindings/baselib/System_Reflection_MemberInfoJsBinding.h"
#include "bindings/baselib/System_TimeSpanJsBinding.h"
#include "bindings/baselib/System_UriJsBinding.h"
#include "bindings/baselib/System_TypeJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_ApplicationJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_AssetPackJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_AsyncOperationJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_BehaviourJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_ComponentJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_CoroutineJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_FrameBehaviourJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_InputJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_JniClassJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_JniObjectJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_PreferenceStoreJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_RectTransformJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_SceneObjectJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_ScreenJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_SystemInfoJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_TextAssetJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_TimeJsBinding.h"
#include "bindings/engine/objects/HalvaneEngine_TransformJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_CameraJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_FontJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_MaterialJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_RendererJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_ShaderJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_Sprakel_SpriteAtlasJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_SpriteJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_Texture2DJsBinding.h"
#include "bindings/engine/rendering/HalvaneEngine_TextureJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_ColorJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_Color32JsBinding.h"
#include "bindings/engine/values/HalvaneEngine_LayerMaskJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_QuaternionJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_RectJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_RectOffsetJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_Vector2JsBinding.h"
#include "bindings/engine/values/HalvaneEngine_Vector3JsBinding.h"
#include "bindings/engine/values/HalvaneEngine_Vector4JsBinding.h"
#include "bindings/misc/tween/Tavork_Tweening_SequenceJsBinding.h"
#include "bindings/misc/tween/Tavork_Tweening_TweenJsBinding.h"
#include "bindings/misc/tween/Tavork_Tweening_TweenSystemJsBinding.h"
#include "bindings/misc/tween/Tavork_Tweening_TweenerJsBinding.h"
#include "bindings/manual/JsBindingManualAndroid.h"
#include "bindings/manual/JsBindingManualCrelwinUtils.h"
#include "bindings/manual/JsBindingManualFixAuto.h"
#include "bindings/manual/JsBindingManualFixSceneObject.h"
#include "bindings/manual/JsBindingManualHttpManager.h"
#include "bindings/manual/JsBindingManualResources.h"
#include "bindings/manual/JsBindingManualScriptRuntime.h"
#include "bindings/manual/JsBindingManualStoreHelper.h"
#include "bindings/manual/JsBindingManualUtils.h"
#include "bindings/misc/Ledgrin_DataServiceJsBinding.h"
#include "bindings/misc/Ledgrin_ResultSetIteratorJsBinding.h"
#include "bindings/misc/Ledgrin_ResultSetJsBinding.h"
#include "bindings/manual/JsBindingManualVexotanShortExtensions.h"
#include "bindings/own/Quick_GameJsBinding.h"
#include "bindings/own/Quick_GameResourceJsBinding.h"
#include "bindings/own/Quick_ResponseResultJsBinding.h"
#include "bindings/own/VazizUDI_PalvoDcsJsBinding.h"
#include "bindings/own/VazizUDI_SettingsJsBinding.h"

namespace Quick {

namespace {

const JsBindingEntry generated[] = {
    /*   1 */ {"System", "Object", &MakeBinding<System_ObjectJsBinding>},
    /*   2 */ {"System", "Delegate", &MakeBinding<System_DelegateJsBinding>},
    /*   3 */ {"System", "TimeSpan", &MakeBinding<System_TimeSpanJsBinding>},
    /*   4 */ {"System", "Uri", &MakeBinding<System_UriJsBinding>},
    /*   5 */ {"System.Reflection", "MemberInfo", &MakeBinding<System_Reflection_MemberInfoJsBinding>},
    /*   6 */ {"System", "Type", &MakeBinding<System_TypeJsBinding>},
    /*   7 */ {"HalvaneEngine", "SystemInfo", &MakeBinding<HalvaneEngine_SystemInfoJsBinding>},
    /*   8 */ {"HalvaneEngine", "JniObject", &MakeBinding<HalvaneEngine_JniObjectJsBinding>},
    /*   9 */ {"HalvaneEngine", "JniClass", &MakeBinding<HalvaneEngine_JniClassJsBinding>},
    /*  10 */ {"HalvaneEngine", "Shader", &MakeBinding<HalvaneEngine_ShaderJsBinding>},
    /*  11 */ {"HalvaneEngine", "Material", &MakeBinding<HalvaneEngine_MaterialJsBinding>},
    /*  12 */ {"HalvaneEngine", "Time", &MakeBinding<HalvaneEngine_TimeJsBinding>},
    /*  13 */ {"HalvaneEngine", "AsyncOperation", &MakeBinding<HalvaneEngine_AsyncOperationJsBinding>},
    /*  14 */ {"HalvaneEngine", "Application", &MakeBinding<HalvaneEngine_ApplicationJsBinding>},
    /*  15 */ {"Quick", "HalvaneWebView", nullptr},
    /*  16 */ {"HalvaneEngine", "AssetPack", &MakeBinding<HalvaneEngine_AssetPackJsBinding>},
    /*  17 */ {"HalvaneEngine", "Font", &MakeBinding<HalvaneEngine_FontJsBinding>},
    /*  18 */ {"HalvaneEngine", "Screen", &MakeBinding<HalvaneEngine_ScreenJsBinding>},
    /*  19 */ {"HalvaneEngine", "Input", &MakeBinding<HalvaneEngine_InputJsBinding>},
    /*  20 */ {"HalvaneEngine", "Coroutine", &MakeBinding<HalvaneEngine_CoroutineJsBinding>},
    /*  21 */ {"HalvaneEngine", "TextAsset", &MakeBinding<HalvaneEngine_TextAssetJsBinding>},
    /*  22 */ {"HalvaneEngine", "Component", &MakeBinding<HalvaneEngine_ComponentJsBinding>},
    /*  23 */ {"HalvaneEngine", "Behaviour", &MakeBinding<HalvaneEngine_BehaviourJsBinding>},
    /*  24 */ {"HalvaneEngine", "Camera", &MakeBinding<HalvaneEngine_CameraJsBinding>},
    /*  25 */ {"HalvaneEngine", "Canvas", nullptr},
    /*  26 */ {"HalvaneEngine", "SceneObject", &MakeBinding<HalvaneEngine_SceneObjectJsBinding>},
    /*  27 */ {"HalvaneEngine", "Transform", &MakeBinding<HalvaneEngine_TransformJsBinding>},
    /*  28 */ {"HalvaneEngine", "RectTransform", &MakeBinding<HalvaneEngine_RectTransformJsBinding>},
    /*  29 */ {"HalvaneEngine", "FrameBehaviour", &MakeBinding<HalvaneEngine_FrameBehaviourJsBinding>},
    /*  30 */ {"HalvaneEngine.EventSystems", "UIBehaviour", nullptr},
    /*  31 */ {"HalvaneEngine.UI", "Selectable", nullptr},
    /*  32 */ {"HalvaneEngine.EventSystems", "PointerEventData", nullptr},
    /*  33 */ {"HalvaneEngine", "PreferenceStore", &MakeBinding<HalvaneEngine_PreferenceStoreJsBinding>},
    /*  34 */ {"HalvaneEngine", "LayerMask", &MakeBinding<HalvaneEngine_LayerMaskJsBinding>},
    /*  35 */ {"HalvaneEngine", "Color", &MakeBinding<HalvaneEngine_ColorJsBinding>},
    /*  36 */ {"HalvaneEngine", "Color32", &MakeBinding<HalvaneEngine_Color32JsBinding>},
    /*  37 */ {"HalvaneEngine", "Vector2", &MakeBinding<HalvaneEngine_Vector2JsBinding>},
    /*  38 */ {"HalvaneEngine", "Vector3", &MakeBinding<HalvaneEngine_Vector3JsBinding>},
    /*  39 */ {"HalvaneEngine", "Vector4", &MakeBinding<HalvaneEngine_Vector4JsBinding>},
    /*  40 */ {"HalvaneEngine", "Quaternion", &MakeBinding<HalvaneEngine_QuaternionJsBinding>},
    /*  41 */ {"HalvaneEngine", "Rect", &MakeBinding<HalvaneEngine_RectJsBinding>},
    /*  42 */ {"HalvaneEngine", "RectOffset", &MakeBinding<HalvaneEngine_RectOffsetJsBinding>},
    /*  43 */ {"HalvaneEngine", "Animator", nullptr},
    /*  44 */ {"HalvaneEngine", "AnimatorStateInfo", nullptr},
    /*  45 */ {"HalvaneEngine.Sprakel", "SpriteAtlas", &MakeBinding<HalvaneEngine_Sprakel_SpriteAtlasJsBinding>},
    /*  46 */ {"HalvaneEngine", "Sprite", &MakeBinding<HalvaneEngine_SpriteJsBinding>},
    /*  47 */ {"HalvaneEngine", "Texture", &MakeBinding<HalvaneEngine_TextureJsBinding>},
    /*  48 */ {"HalvaneEngine", "Texture2D", &MakeBinding<HalvaneEngine_Texture2DJsBinding>},
    /*  49 */ {"HalvaneEngine", "Renderer", &MakeBinding<HalvaneEngine_RendererJsBinding>},
    /*  50 */ {"HalvaneEngine", "ParticleSystem", nullptr},
    /*  51 */ {"HalvaneEngine", "ParticleSystemRenderer", nullptr},
    /*  52 */ {"HalvaneEngine", "Animation", nullptr},
    /*  53 */ {"HalvaneEngine", "RuntimeAnimatorController", nullptr},
    /*  54 */ {"HalvaneEngine", "AnimationClip", nullptr},
    /*  55 */ {"HalvaneEngine", "AudioListener", nullptr},
    /*  56 */ {"HalvaneEngine.UI", "LayoutGroup", nullptr},
    /*  57 */ {"HalvaneEngine.UI", "GridLayoutGroup", nullptr},
    /*  58 */ {"HalvaneEngine", "CanvasGroup", nullptr},
    /*  59 */ {"HalvaneEngine.UI", "HorizontalOrVerticalLayoutGroup", nullptr},
    /*  60 */ {"HalvaneEngine.UI", "HorizontalLayoutGroup", nullptr},
    /*  61 */ {"HalvaneEngine.UI", "VerticalLayoutGroup", nullptr},
    /*  62 */ {"HalvaneEngine.UI", "LayoutRebuilder", nullptr},
    /*  63 */ {"HalvaneEngine.UI", "ContentSizeFitter", nullptr},
    /*  64 */ {"HalvaneEngine.UI", "Graphic", nullptr},
    /*  65 */ {"HalvaneEngine.UI", "MaskableGraphic", nullptr},
    /*  66 */ {"HalvaneEngine.UI", "Text", nullptr},
    /*  67 */ {"HalvaneEngine.UI", "InputField", nullptr},
    /*  68 */ {"HalvaneEngine.UI", "Image", nullptr},
    /*  69 */ {"HalvaneEngine.UI", "Button", nullptr},
    /*  70 */ {"HalvaneEngine.UI", "Toggle", nullptr},
    /*  71 */ {"HalvaneEngine.UI", "Slider", nullptr},
    /*  72 */ {"HalvaneEngine.UI", "ScrollRect", nullptr},
    /*  73 */ {"CS", "UIComponents", nullptr},
    /*  74 */ {"Quick", "Container", nullptr},
    /*  75 */ {"Quick", "Fps", nullptr},
    /*  76 */ {"Quick", "JsBehaviour", nullptr},
    /*  77 */ {"Quick", "ResponseResult", &MakeBinding<Quick_ResponseResultJsBinding>},
    /*  78 */ {"Ledgrin", "ResultSet", &MakeBinding<Ledgrin_ResultSetJsBinding>},
    /*  79 */ {"Ledgrin", "ResultSetIterator", &MakeBinding<Ledgrin_ResultSetIteratorJsBinding>},
    /*  80 */ {"Ledgrin", "DataService", &MakeBinding<Ledgrin_DataServiceJsBinding>},
    /*  81 */ {"Quick", "FileUtils", nullptr},
    /*  82 */ {"Quick", "HalvaneUtils", nullptr},
    /*  83 */ {"Quick", "GZipUtils", nullptr},
    /*  84 */ {"Quick", "ColorUtils", nullptr},
    /*  85 */ {"Quick", "HalvaneLogRecording", nullptr},
    /*  86 */ {"CS", "UITextStyle", nullptr},
    /*  87 */ {"CS", "TextStyle", nullptr},
    /*  88 */ {"CS", "TextStyleFactory", nullptr},
    /*  89 */ {"Quorvix.SocketIO", "SocketErrorInfo", nullptr},
    /*  90 */ {"Quorvix.SocketIO", "Packet", nullptr},
    /*  91 */ {"Quorvix.SocketIO", "Socket", nullptr},
    /*  92 */ {"Quorvix.SocketIO", "SocketOptions", nullptr},
    /*  93 */ {"Quorvix.SocketIO", "HandshakeData", nullptr},
    /*  94 */ {"Quorvix.SocketIO", "SocketManager", nullptr},
    /*  95 */ {"Tavork.Tweening", "TweenSystem", &MakeBinding<Tavork_Tweening_TweenSystemJsBinding>},
    /*  96 */ {"Tavork.Tweening", "Tween", &MakeBinding<Tavork_Tweening_TweenJsBinding>},
    /*  97 */ {"Tavork.Tweening", "Sequence", &MakeBinding<Tavork_Tweening_SequenceJsBinding>},
    /*  98 */ {"Tavork.Tweening", "Tweener", &MakeBinding<Tavork_Tweening_TweenerJsBinding>},
    /*  99 */ {"Quick", "Game", &MakeBinding<Quick_GameJsBinding>},
    /* 100 */ {"Quick", "GameResource", &MakeBinding<Quick_GameResourceJsBinding>},
    /* 101 */ {"Quick", "SoundBinder", nullptr},
    /* 102 */ {"Quick", "SoundManager", nullptr},
    /* 103 */ {"Quick", "PalvoIos", nullptr},
    /* 104 */ {"CS", "ScreenRecorderBridge", nullptr},
    /* 105 */ {"Quick", "TovaMerleUtils", nullptr},
    /* 106 */ {"Quick", "ShakeCamera", nullptr},
    /* 107 */ {"Quick", "LocalNotification", nullptr},
    /* 108 */ {"Quick", "HalvaneNotification", nullptr},
    /* 109 */ {"Quick", "ScrollView", nullptr},
    /* 110 */ {"VazizUDI", "Settings", &MakeBinding<VazizUDI_SettingsJsBinding>},
    /* 111 */ {"VazizUDI", "PalvoDcs", &MakeBinding<VazizUDI_PalvoDcsJsBinding>},
    /* 112 */ {"Ossivars", "WorldClock", nullptr},
    /* 113 */ {"Ossivars", "SkeletonRuntime", nullptr},
    /* 114 */ {"Ossivars", "SkeletonFileData", nullptr},
    /* 115 */ {"Ossivars", "SkeletonAsset", nullptr},
    /* 116 */ {"Ossivars", "TextureAtlas", nullptr},
    /* 117 */ {"Ossivars", "ArmatureData", nullptr},
    /* 118 */ {"Ossivars", "BaseFactory", nullptr},
    /* 119 */ {"Ossivars", "ArmatureFactory", nullptr},
    /* 120 */ {"Ossivars", "Rectangle", nullptr},
    /* 121 */ {"Ossivars", "ArmatureTransform", nullptr},
    /* 122 */ {"Ossivars", "TransformObject", nullptr},
    /* 123 */ {"Ossivars", "Bone", nullptr},
    /* 124 */ {"Ossivars", "BoneData", nullptr},
    /* 125 */ {"Ossivars", "Slot", nullptr},
    /* 126 */ {"Ossivars", "SlotData", nullptr},
    /* 127 */ {"Ossivars", "Armature", nullptr},
    /* 128 */ {"Ossivars", "ArmatureAnimation", nullptr},
    /* 129 */ {"Ossivars", "AnimationState", nullptr},
    /* 130 */ {"Ossivars", "EventObject", nullptr},
    /* 131 */ {"Ossivars", "ArmatureEventDispatcher", nullptr},
    /* 132 */ {"Ossivars", "ArmatureComponent", nullptr},
    /* 133 */ {"Ossivars", "ColorTransform", nullptr},
    /* 134 */ {"Lumerel", "StageCamera", nullptr},
    /* 135 */ {"Lumerel", "InputEvent", nullptr},
    /* 136 */ {"Lumerel", "EventContext", nullptr},
    /* 137 */ {"Lumerel", "WidgetEventListener", nullptr},
    /* 138 */ {"Lumerel", "WidgetEventDispatcher", nullptr},
    /* 139 */ {"Lumerel", "DragDropManager", nullptr},
    /* 140 */ {"Lumerel", "WidgetAudioClip", nullptr},
    /* 141 */ {"Lumerel", "WidgetTexture", nullptr},
    /* 142 */ {"Lumerel", "BlurFilter", nullptr},
    /* 143 */ {"Lumerel", "ColorFilter", nullptr},
    /* 144 */ {"Lumerel", "WidgetTween", nullptr},
    /* 145 */ {"Lumerel", "WidgetTweener", nullptr},
    /* 146 */ {"Lumerel", "TweenValue", nullptr},
    /* 147 */ {"Lumerel", "WidgetPackage", nullptr},
    /* 148 */ {"Lumerel", "PackageItem", nullptr},
    /* 149 */ {"Lumerel", "WidgetConfig", nullptr},
    /* 150 */ {"Lumerel", "WidgetFactory", nullptr},
    /* 151 */ {"Lumerel", "WidgetContentScaler", nullptr},
    /* 152 */ {"Lumerel", "Relations", nullptr},
    /* 153 */ {"Lumerel", "Transition", nullptr},
    /* 154 */ {"Lumerel", "Controller", nullptr},
    /* 155 */ {"Lumerel", "ScrollPane", nullptr},
    /* 156 */ {"Lumerel", "WidgetPanel", nullptr},
    /* 157 */ {"Lumerel", "DisplayObject", nullptr},
    /* 158 */ {"Lumerel", "DisplayContainer", nullptr},
    /* 159 */ {"Lumerel", "Widget", nullptr},
    /* 160 */ {"Lumerel", "CompositeWidget", nullptr},
    /* 161 */ {"Lumerel", "Window", nullptr},
    /* 162 */ {"Lumerel", "Stage", nullptr},
    /* 163 */ {"Lumerel", "WidgetRoot", nullptr},
    /* 164 */ {"Lumerel", "GroupWidget", nullptr},
    /* 165 */ {"Lumerel", "LoaderWidget", nullptr},
    /* 166 */ {"Lumerel", "Loader3DWidget", nullptr},
    /* 167 */ {"Lumerel", "SceneObjectWrapper", nullptr},
    /* 168 */ {"Lumerel", "ShapeWidget", nullptr},
    /* 169 */ {"Lumerel", "ImageWidget", nullptr},
    /* 170 */ {"Lumerel", "LabelWidget", nullptr},
    /* 171 */ {"Lumerel", "TextFieldWidget", nullptr},
    /* 172 */ {"Lumerel", "RichTextFieldWidget", nullptr},
    /* 173 */ {"Lumerel", "TextInputWidget", nullptr},
    /* 174 */ {"Lumerel", "ButtonWidget", nullptr},
    /* 175 */ {"Lumerel", "ListWidget", nullptr},
    /* 176 */ {"Lumerel", "ComboBoxWidget", nullptr},
    /* 177 */ {"Lumerel", "SliderWidget", nullptr},
    /* 178 */ {"Lumerel", "ProgressBarWidget", nullptr},
    /* 179 */ {"Quick", "ScriptWindow", nullptr},
};

const JsBindingManualEntry manual[] = {
    /*  1 */ {"JsBindingManualFixAuto", &JsBindingManualFixAuto::Export},
    /*  2 */ {"JsBindingManualAndroid", &JsBindingManualAndroid::Export},
    /*  3 */ {"JsBindingManualCrelwinUtils", &JsBindingManualCrelwinUtils::Export},
    /*  4 */ {"JsBindingManualResources", &JsBindingManualResources::Export},
    /*  5 */ {"JsBindingManualFixSceneObject", &JsBindingManualFixSceneObject::Export},
    /*  6 */ {"JsBindingManualUIEventUtils", nullptr},
    /*  7 */ {"JsBindingManualFixTableView", nullptr},
    /*  8 */ {"JsBindingManualHttpManager", &JsBindingManualHttpManager::Export},
    /*  9 */ {"JsBindingManualUtils", &JsBindingManualUtils::Export},
    /* 10 */ {"JsBindingManualSpriteAtlasUtils", nullptr},
    /* 11 */ {"JsBindingManualVexotanShortExtensions", &JsBindingManualVexotanShortExtensions::Export},
    /* 12 */ {"JsBindingManualFixQuorvix", nullptr},
    /* 13 */ {"JsBindingManualFixOssivars", nullptr},
    /* 14 */ {"JsBindingManualScriptRuntime", &JsBindingManualScriptRuntime::Export},
    /* 15 */ {"JsBindingManualFixScrollView", nullptr},
    /* 16 */ {"JsBindingManualStoreHelper", &JsBindingManualStoreHelper::Export},
    /* 17 */ {"JsBindingManualLumerel", nullptr},
};

}  // namespace

std::span<const JsBindingEntry> JsBindingTable::Generated() { return generated; }
std::span<const JsBindingManualEntry> JsBindingTable::Manual() { return manual; }

}  // namespace Quick
