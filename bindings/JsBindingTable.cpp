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
#include "bindings/engine/animation/HalvaneEngine_AnimationClipJsBinding.h"
#include "bindings/engine/animation/HalvaneEngine_AnimationJsBinding.h"
#include "bindings/engine/animation/HalvaneEngine_AnimatorJsBinding.h"
#include "bindings/engine/animation/HalvaneEngine_AnimatorStateInfoJsBinding.h"
#include "bindings/engine/animation/HalvaneEngine_AudioListenerJsBinding.h"
#include "bindings/engine/animation/HalvaneEngine_ParticleSystemJsBinding.h"
#include "bindings/engine/animation/HalvaneEngine_ParticleSystemRendererJsBinding.h"
#include "bindings/engine/animation/HalvaneEngine_RuntimeAnimatorControllerJsBinding.h"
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
#include "bindings/engine/ui/HalvaneEngine_CanvasGroupJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_CanvasJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_EventSystems_PointerEventDataJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_EventSystems_UIBehaviourJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_ButtonJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_ContentSizeFitterJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_GraphicJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_GridLayoutGroupJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_HorizontalLayoutGroupJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_HorizontalOrVerticalLayoutGroupJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_ImageJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_InputFieldJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_LayoutGroupJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_LayoutRebuilderJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_MaskableGraphicJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_ScrollRectJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_SelectableJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_SliderJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_TextJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_ToggleJsBinding.h"
#include "bindings/engine/ui/HalvaneEngine_UI_VerticalLayoutGroupJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_ColorJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_Color32JsBinding.h"
#include "bindings/engine/values/HalvaneEngine_LayerMaskJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_QuaternionJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_RectJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_RectOffsetJsBinding.h"
#include "bindings/engine/values/HalvaneEngine_Vector2JsBinding.h"
#include "bindings/engine/values/HalvaneEngine_Vector3JsBinding.h"
#include "bindings/engine/values/HalvaneEngine_Vector4JsBinding.h"
#include "bindings/own/Quick_SoundBinderJsBinding.h"
#include "bindings/own/Quick_SoundManagerJsBinding.h"
#include "bindings/uikit/display/Lumerel_BlurFilterJsBinding.h"
#include "bindings/uikit/display/Lumerel_ColorFilterJsBinding.h"
#include "bindings/uikit/display/Lumerel_DisplayContainerJsBinding.h"
#include "bindings/uikit/display/Lumerel_DisplayObjectJsBinding.h"
#include "bindings/uikit/display/Lumerel_SceneObjectWrapperJsBinding.h"
#include "bindings/uikit/display/Lumerel_StageJsBinding.h"
#include "bindings/uikit/display/Lumerel_StageCameraJsBinding.h"
#include "bindings/uikit/display/Lumerel_WidgetAudioClipJsBinding.h"
#include "bindings/uikit/display/Lumerel_WidgetContentScalerJsBinding.h"
#include "bindings/uikit/display/Lumerel_WidgetPanelJsBinding.h"
#include "bindings/uikit/display/Lumerel_WidgetTextureJsBinding.h"
#include "bindings/uikit/events/Lumerel_EventContextJsBinding.h"
#include "bindings/uikit/events/Lumerel_InputEventJsBinding.h"
#include "bindings/uikit/events/Lumerel_WidgetEventDispatcherJsBinding.h"
#include "bindings/uikit/events/Lumerel_WidgetEventListenerJsBinding.h"
#include "bindings/uikit/objects/Lumerel_CompositeWidgetJsBinding.h"
#include "bindings/uikit/objects/Lumerel_ControllerJsBinding.h"
#include "bindings/uikit/objects/Lumerel_DragDropManagerJsBinding.h"
#include "bindings/uikit/objects/Lumerel_GroupWidgetJsBinding.h"
#include "bindings/uikit/objects/Lumerel_ImageWidgetJsBinding.h"
#include "bindings/uikit/objects/Lumerel_PackageItemJsBinding.h"
#include "bindings/uikit/objects/Lumerel_RelationsJsBinding.h"
#include "bindings/uikit/objects/Lumerel_ShapeWidgetJsBinding.h"
#include "bindings/uikit/objects/Lumerel_WidgetConfigJsBinding.h"
#include "bindings/uikit/objects/Lumerel_WidgetFactoryJsBinding.h"
#include "bindings/uikit/objects/Lumerel_WidgetJsBinding.h"
#include "bindings/uikit/objects/Lumerel_WidgetPackageJsBinding.h"
#include "bindings/uikit/objects/Lumerel_WidgetRootJsBinding.h"
#include "bindings/uikit/objects/Lumerel_WidgetTweenerJsBinding.h"
#include "bindings/uikit/objects/Lumerel_WidgetTweenJsBinding.h"
#include "bindings/uikit/objects/Lumerel_TweenValueJsBinding.h"
#include "bindings/uikit/objects/Lumerel_TransitionJsBinding.h"
#include "bindings/uikit/objects/Lumerel_WindowJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_ButtonWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_ComboBoxWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_LabelWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_ListWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_Loader3DWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_LoaderWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_ProgressBarWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_RichTextFieldWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_ScrollPaneJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_SliderWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_TextFieldWidgetJsBinding.h"
#include "bindings/uikit/widgets/Lumerel_TextInputWidgetJsBinding.h"
#include "bindings/misc/tween/Tavork_Tweening_SequenceJsBinding.h"
#include "bindings/misc/tween/Tavork_Tweening_TweenJsBinding.h"
#include "bindings/misc/tween/Tavork_Tweening_TweenSystemJsBinding.h"
#include "bindings/misc/tween/Tavork_Tweening_TweenerJsBinding.h"
#include "bindings/manual/JsBindingManualAndroid.h"
#include "bindings/manual/JsBindingManualCrelwinUtils.h"
#include "bindings/manual/JsBindingManualFixAuto.h"
#include "bindings/manual/JsBindingManualFixQuorvix.h"
#include "bindings/manual/JsBindingManualFixOssivars.h"
#include "bindings/manual/JsBindingManualFixSceneObject.h"
#include "bindings/manual/JsBindingManualHttpManager.h"
#include "bindings/manual/JsBindingManualResources.h"
#include "bindings/manual/JsBindingManualLumerel.h"
#include "bindings/manual/JsBindingManualScriptRuntime.h"
#include "bindings/manual/JsBindingManualStoreHelper.h"
#include "bindings/manual/JsBindingManualUtils.h"
#include "bindings/misc/Ledgrin_DataServiceJsBinding.h"
#include "bindings/misc/Ledgrin_ResultSetIteratorJsBinding.h"
#include "bindings/misc/Ledgrin_ResultSetJsBinding.h"
#include "bindings/misc/socketio/Quorvix_SocketIO_HandshakeDataJsBinding.h"
#include "bindings/misc/socketio/Quorvix_SocketIO_PacketJsBinding.h"
#include "bindings/misc/socketio/Quorvix_SocketIO_SocketErrorInfoJsBinding.h"
#include "bindings/misc/socketio/Quorvix_SocketIO_SocketJsBinding.h"
#include "bindings/misc/socketio/Quorvix_SocketIO_SocketManagerJsBinding.h"
#include "bindings/misc/socketio/Quorvix_SocketIO_SocketOptionsJsBinding.h"
#include "bindings/manual/JsBindingManualVexotanShortExtensions.h"
#include "bindings/own/Quick_ColorUtilsJsBinding.h"
#include "bindings/own/Quick_FileUtilsJsBinding.h"
#include "bindings/own/Quick_FpsJsBinding.h"
#include "bindings/own/Quick_GZipUtilsJsBinding.h"
#include "bindings/own/Quick_GameJsBinding.h"
#include "bindings/own/Quick_GameResourceJsBinding.h"
#include "bindings/own/Quick_HalvaneLogRecordingJsBinding.h"
#include "bindings/own/Quick_HalvaneNotificationJsBinding.h"
#include "bindings/own/Quick_HalvaneUtilsJsBinding.h"
#include "bindings/own/Quick_HalvaneWebViewJsBinding.h"
#include "bindings/own/Quick_LocalNotificationJsBinding.h"
#include "bindings/own/Quick_PalvoIosJsBinding.h"
#include "bindings/own/Quick_ResponseResultJsBinding.h"
#include "bindings/own/Quick_TovaMerleUtilsJsBinding.h"
#include "bindings/own/Quick_ShakeCameraJsBinding.h"
#include "bindings/own/ScreenRecorderBridgeJsBinding.h"
#include "bindings/own/TextStyleFactoryJsBinding.h"
#include "bindings/own/TextStyleJsBinding.h"
#include "bindings/own/UITextStyleJsBinding.h"
#include "bindings/own/UIComponentsJsBinding.h"
#include "bindings/own/VazizUDI_PalvoDcsJsBinding.h"
#include "bindings/own/VazizUDI_SettingsJsBinding.h"
#include "bindings/skeleton/Ossivars_AnimationStateJsBinding.h"
#include "bindings/skeleton/Ossivars_ArmatureAnimationJsBinding.h"
#include "bindings/skeleton/Ossivars_ArmatureComponentJsBinding.h"
#include "bindings/skeleton/Ossivars_ArmatureDataJsBinding.h"
#include "bindings/skeleton/Ossivars_ArmatureFactoryJsBinding.h"
#include "bindings/skeleton/Ossivars_ArmatureJsBinding.h"
#include "bindings/skeleton/Ossivars_BaseFactoryJsBinding.h"
#include "bindings/skeleton/Ossivars_SkeletonAssetJsBinding.h"
#include "bindings/skeleton/Ossivars_SkeletonAsset_TextureAtlasJsBinding.h"
#include "bindings/skeleton/Ossivars_TransformObjectJsBinding.h"
#include "bindings/skeleton/Ossivars_WorldClockJsBinding.h"
#include "bindings/skeleton/Ossivars_SkeletonRuntimeJsBinding.h"
#include "bindings/skeleton/Ossivars_SkeletonFileDataJsBinding.h"
#include "bindings/skeleton/Ossivars_ArmatureEventDispatcherJsBinding.h"
#include "bindings/skeleton/Ossivars_EventObjectJsBinding.h"
#include "bindings/skeleton/Ossivars_RectangleJsBinding.h"
#include "bindings/skeleton/Ossivars_ColorTransformJsBinding.h"
#include "bindings/skeleton/Ossivars_ArmatureTransformJsBinding.h"
#include "bindings/skeleton/Ossivars_SlotDataJsBinding.h"
#include "bindings/skeleton/Ossivars_SlotJsBinding.h"
#include "bindings/skeleton/Ossivars_BoneDataJsBinding.h"
#include "bindings/skeleton/Ossivars_BoneJsBinding.h"
#include "bindings/manual/JsBindingManualFixScrollView.h"
#include "bindings/manual/JsBindingManualSpriteAtlasUtils.h"
#include "bindings/manual/JsBindingManualFixTableView.h"
#include "bindings/manual/JsBindingManualUIEventUtils.h"
#include "bindings/own/Quick_ScriptWindowJsBinding.h"
#include "bindings/own/Quick_ScrollViewJsBinding.h"
#include "bindings/own/Quick_JsBehaviourJsBinding.h"
#include "bindings/own/Quick_ContainerJsBinding.h"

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
    /*  15 */ {"Quick", "HalvaneWebView", &MakeBinding<Quick_HalvaneWebViewJsBinding>},
    /*  16 */ {"HalvaneEngine", "AssetPack", &MakeBinding<HalvaneEngine_AssetPackJsBinding>},
    /*  17 */ {"HalvaneEngine", "Font", &MakeBinding<HalvaneEngine_FontJsBinding>},
    /*  18 */ {"HalvaneEngine", "Screen", &MakeBinding<HalvaneEngine_ScreenJsBinding>},
    /*  19 */ {"HalvaneEngine", "Input", &MakeBinding<HalvaneEngine_InputJsBinding>},
    /*  20 */ {"HalvaneEngine", "Coroutine", &MakeBinding<HalvaneEngine_CoroutineJsBinding>},
    /*  21 */ {"HalvaneEngine", "TextAsset", &MakeBinding<HalvaneEngine_TextAssetJsBinding>},
    /*  22 */ {"HalvaneEngine", "Component", &MakeBinding<HalvaneEngine_ComponentJsBinding>},
    /*  23 */ {"HalvaneEngine", "Behaviour", &MakeBinding<HalvaneEngine_BehaviourJsBinding>},
    /*  24 */ {"HalvaneEngine", "Camera", &MakeBinding<HalvaneEngine_CameraJsBinding>},
    /*  25 */ {"HalvaneEngine", "Canvas", &MakeBinding<HalvaneEngine_CanvasJsBinding>},
    /*  26 */ {"HalvaneEngine", "SceneObject", &MakeBinding<HalvaneEngine_SceneObjectJsBinding>},
    /*  27 */ {"HalvaneEngine", "Transform", &MakeBinding<HalvaneEngine_TransformJsBinding>},
    /*  28 */ {"HalvaneEngine", "RectTransform", &MakeBinding<HalvaneEngine_RectTransformJsBinding>},
    /*  29 */ {"HalvaneEngine", "FrameBehaviour", &MakeBinding<HalvaneEngine_FrameBehaviourJsBinding>},
    /*  30 */ {"HalvaneEngine.EventSystems", "UIBehaviour", &MakeBinding<HalvaneEngine_EventSystems_UIBehaviourJsBinding>},
    /*  31 */ {"HalvaneEngine.UI", "Selectable", &MakeBinding<HalvaneEngine_UI_SelectableJsBinding>},
    /*  32 */ {"HalvaneEngine.EventSystems", "PointerEventData", &MakeBinding<HalvaneEngine_EventSystems_PointerEventDataJsBinding>},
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
    /*  43 */ {"HalvaneEngine", "Animator", &MakeBinding<HalvaneEngine_AnimatorJsBinding>},
    /*  44 */ {"HalvaneEngine", "AnimatorStateInfo", &MakeBinding<HalvaneEngine_AnimatorStateInfoJsBinding>},
    /*  45 */ {"HalvaneEngine.Sprakel", "SpriteAtlas", &MakeBinding<HalvaneEngine_Sprakel_SpriteAtlasJsBinding>},
    /*  46 */ {"HalvaneEngine", "Sprite", &MakeBinding<HalvaneEngine_SpriteJsBinding>},
    /*  47 */ {"HalvaneEngine", "Texture", &MakeBinding<HalvaneEngine_TextureJsBinding>},
    /*  48 */ {"HalvaneEngine", "Texture2D", &MakeBinding<HalvaneEngine_Texture2DJsBinding>},
    /*  49 */ {"HalvaneEngine", "Renderer", &MakeBinding<HalvaneEngine_RendererJsBinding>},
    /*  50 */ {"HalvaneEngine", "ParticleSystem", &MakeBinding<HalvaneEngine_ParticleSystemJsBinding>},
    /*  51 */ {"HalvaneEngine", "ParticleSystemRenderer", &MakeBinding<HalvaneEngine_ParticleSystemRendererJsBinding>},
    /*  52 */ {"HalvaneEngine", "Animation", &MakeBinding<HalvaneEngine_AnimationJsBinding>},
    /*  53 */ {"HalvaneEngine", "RuntimeAnimatorController", &MakeBinding<HalvaneEngine_RuntimeAnimatorControllerJsBinding>},
    /*  54 */ {"HalvaneEngine", "AnimationClip", &MakeBinding<HalvaneEngine_AnimationClipJsBinding>},
    /*  55 */ {"HalvaneEngine", "AudioListener", &MakeBinding<HalvaneEngine_AudioListenerJsBinding>},
    /*  56 */ {"HalvaneEngine.UI", "LayoutGroup", &MakeBinding<HalvaneEngine_UI_LayoutGroupJsBinding>},
    /*  57 */ {"HalvaneEngine.UI", "GridLayoutGroup", &MakeBinding<HalvaneEngine_UI_GridLayoutGroupJsBinding>},
    /*  58 */ {"HalvaneEngine", "CanvasGroup", &MakeBinding<HalvaneEngine_CanvasGroupJsBinding>},
    /*  59 */ {"HalvaneEngine.UI", "HorizontalOrVerticalLayoutGroup", &MakeBinding<HalvaneEngine_UI_HorizontalOrVerticalLayoutGroupJsBinding>},
    /*  60 */ {"HalvaneEngine.UI", "HorizontalLayoutGroup", &MakeBinding<HalvaneEngine_UI_HorizontalLayoutGroupJsBinding>},
    /*  61 */ {"HalvaneEngine.UI", "VerticalLayoutGroup", &MakeBinding<HalvaneEngine_UI_VerticalLayoutGroupJsBinding>},
    /*  62 */ {"HalvaneEngine.UI", "LayoutRebuilder", &MakeBinding<HalvaneEngine_UI_LayoutRebuilderJsBinding>},
    /*  63 */ {"HalvaneEngine.UI", "ContentSizeFitter", &MakeBinding<HalvaneEngine_UI_ContentSizeFitterJsBinding>},
    /*  64 */ {"HalvaneEngine.UI", "Graphic", &MakeBinding<HalvaneEngine_UI_GraphicJsBinding>},
    /*  65 */ {"HalvaneEngine.UI", "MaskableGraphic", &MakeBinding<HalvaneEngine_UI_MaskableGraphicJsBinding>},
    /*  66 */ {"HalvaneEngine.UI", "Text", &MakeBinding<HalvaneEngine_UI_TextJsBinding>},
    /*  67 */ {"HalvaneEngine.UI", "InputField", &MakeBinding<HalvaneEngine_UI_InputFieldJsBinding>},
    /*  68 */ {"HalvaneEngine.UI", "Image", &MakeBinding<HalvaneEngine_UI_ImageJsBinding>},
    /*  69 */ {"HalvaneEngine.UI", "Button", &MakeBinding<HalvaneEngine_UI_ButtonJsBinding>},
    /*  70 */ {"HalvaneEngine.UI", "Toggle", &MakeBinding<HalvaneEngine_UI_ToggleJsBinding>},
    /*  71 */ {"HalvaneEngine.UI", "Slider", &MakeBinding<HalvaneEngine_UI_SliderJsBinding>},
    /*  72 */ {"HalvaneEngine.UI", "ScrollRect", &MakeBinding<HalvaneEngine_UI_ScrollRectJsBinding>},
    /*  73 */ {"CS", "UIComponents", &MakeBinding<UIComponentsJsBinding>},
    /*  74 */ {"Quick", "Container", &MakeBinding<Quick_ContainerJsBinding>},
    /*  75 */ {"Quick", "Fps", &MakeBinding<Quick_FpsJsBinding>},
    /*  76 */ {"Quick", "JsBehaviour", &MakeBinding<Quick_JsBehaviourJsBinding>},
    /*  77 */ {"Quick", "ResponseResult", &MakeBinding<Quick_ResponseResultJsBinding>},
    /*  78 */ {"Ledgrin", "ResultSet", &MakeBinding<Ledgrin_ResultSetJsBinding>},
    /*  79 */ {"Ledgrin", "ResultSetIterator", &MakeBinding<Ledgrin_ResultSetIteratorJsBinding>},
    /*  80 */ {"Ledgrin", "DataService", &MakeBinding<Ledgrin_DataServiceJsBinding>},
    /*  81 */ {"Quick", "FileUtils", &MakeBinding<Quick_FileUtilsJsBinding>},
    /*  82 */ {"Quick", "HalvaneUtils", &MakeBinding<Quick_HalvaneUtilsJsBinding>},
    /*  83 */ {"Quick", "GZipUtils", &MakeBinding<Quick_GZipUtilsJsBinding>},
    /*  84 */ {"Quick", "ColorUtils", &MakeBinding<Quick_ColorUtilsJsBinding>},
    /*  85 */ {"Quick", "HalvaneLogRecording", &MakeBinding<Quick_HalvaneLogRecordingJsBinding>},
    /*  86 */ {"CS", "UITextStyle", &MakeBinding<UITextStyleJsBinding>},
    /*  87 */ {"CS", "TextStyle", &MakeBinding<TextStyleJsBinding>},
    /*  88 */ {"CS", "TextStyleFactory", &MakeBinding<TextStyleFactoryJsBinding>},
    /*  89 */ {"Quorvix.SocketIO", "SocketErrorInfo", &MakeBinding<Quorvix_SocketIO_SocketErrorInfoJsBinding>},
    /*  90 */ {"Quorvix.SocketIO", "Packet", &MakeBinding<Quorvix_SocketIO_PacketJsBinding>},
    /*  91 */ {"Quorvix.SocketIO", "Socket", &MakeBinding<Quorvix_SocketIO_SocketJsBinding>},
    /*  92 */ {"Quorvix.SocketIO", "SocketOptions", &MakeBinding<Quorvix_SocketIO_SocketOptionsJsBinding>},
    /*  93 */ {"Quorvix.SocketIO", "HandshakeData", &MakeBinding<Quorvix_SocketIO_HandshakeDataJsBinding>},
    /*  94 */ {"Quorvix.SocketIO", "SocketManager", &MakeBinding<Quorvix_SocketIO_SocketManagerJsBinding>},
    /*  95 */ {"Tavork.Tweening", "TweenSystem", &MakeBinding<Tavork_Tweening_TweenSystemJsBinding>},
    /*  96 */ {"Tavork.Tweening", "Tween", &MakeBinding<Tavork_Tweening_TweenJsBinding>},
    /*  97 */ {"Tavork.Tweening", "Sequence", &MakeBinding<Tavork_Tweening_SequenceJsBinding>},
    /*  98 */ {"Tavork.Tweening", "Tweener", &MakeBinding<Tavork_Tweening_TweenerJsBinding>},
    /*  99 */ {"Quick", "Game", &MakeBinding<Quick_GameJsBinding>},
    /* 100 */ {"Quick", "GameResource", &MakeBinding<Quick_GameResourceJsBinding>},
    /* 101 */ {"Quick", "SoundBinder", &MakeBinding<Quick_SoundBinderJsBinding>},
    /* 102 */ {"Quick", "SoundManager", &MakeBinding<Quick_SoundManagerJsBinding>},
    /* 103 */ {"Quick", "PalvoIos", &MakeBinding<Quick_PalvoIosJsBinding>},
    /* 104 */ {"CS", "ScreenRecorderBridge", &MakeBinding<ScreenRecorderBridgeJsBinding>},
    /* 105 */ {"Quick", "TovaMerleUtils", &MakeBinding<Quick_TovaMerleUtilsJsBinding>},
    /* 106 */ {"Quick", "ShakeCamera", &MakeBinding<Quick_ShakeCameraJsBinding>},
    /* 107 */ {"Quick", "LocalNotification", &MakeBinding<Quick_LocalNotificationJsBinding>},
    /* 108 */ {"Quick", "HalvaneNotification", &MakeBinding<Quick_HalvaneNotificationJsBinding>},
    /* 109 */ {"Quick", "ScrollView", &MakeBinding<Quick_ScrollViewJsBinding>},
    /* 110 */ {"VazizUDI", "Settings", &MakeBinding<VazizUDI_SettingsJsBinding>},
    /* 111 */ {"VazizUDI", "PalvoDcs", &MakeBinding<VazizUDI_PalvoDcsJsBinding>},
    /* 112 */ {"Ossivars", "WorldClock", &MakeBinding<Ossivars_WorldClockJsBinding>},
    /* 113 */ {"Ossivars", "SkeletonRuntime", &MakeBinding<Ossivars_SkeletonRuntimeJsBinding>},
    /* 114 */ {"Ossivars", "SkeletonFileData", &MakeBinding<Ossivars_SkeletonFileDataJsBinding>},
    /* 115 */ {"Ossivars", "SkeletonAsset", &MakeBinding<Ossivars_SkeletonAssetJsBinding>},
    /* 116 */ {"Ossivars", "TextureAtlas", &MakeBinding<Ossivars_SkeletonAsset_TextureAtlasJsBinding>},
    /* 117 */ {"Ossivars", "ArmatureData", &MakeBinding<Ossivars_ArmatureDataJsBinding>},
    /* 118 */ {"Ossivars", "BaseFactory", &MakeBinding<Ossivars_BaseFactoryJsBinding>},
    /* 119 */ {"Ossivars", "ArmatureFactory", &MakeBinding<Ossivars_ArmatureFactoryJsBinding>},
    /* 120 */ {"Ossivars", "Rectangle", &MakeBinding<Ossivars_RectangleJsBinding>},
    /* 121 */ {"Ossivars", "ArmatureTransform", &MakeBinding<Ossivars_ArmatureTransformJsBinding>},
    /* 122 */ {"Ossivars", "TransformObject", &MakeBinding<Ossivars_TransformObjectJsBinding>},
    /* 123 */ {"Ossivars", "Bone", &MakeBinding<Ossivars_BoneJsBinding>},
    /* 124 */ {"Ossivars", "BoneData", &MakeBinding<Ossivars_BoneDataJsBinding>},
    /* 125 */ {"Ossivars", "Slot", &MakeBinding<Ossivars_SlotJsBinding>},
    /* 126 */ {"Ossivars", "SlotData", &MakeBinding<Ossivars_SlotDataJsBinding>},
    /* 127 */ {"Ossivars", "Armature", &MakeBinding<Ossivars_ArmatureJsBinding>},
    /* 128 */ {"Ossivars", "ArmatureAnimation", &MakeBinding<Ossivars_ArmatureAnimationJsBinding>},
    /* 129 */ {"Ossivars", "AnimationState", &MakeBinding<Ossivars_AnimationStateJsBinding>},
    /* 130 */ {"Ossivars", "EventObject", &MakeBinding<Ossivars_EventObjectJsBinding>},
    /* 131 */ {"Ossivars", "ArmatureEventDispatcher", &MakeBinding<Ossivars_ArmatureEventDispatcherJsBinding>},
    /* 132 */ {"Ossivars", "ArmatureComponent", &MakeBinding<Ossivars_ArmatureComponentJsBinding>},
    /* 133 */ {"Ossivars", "ColorTransform", &MakeBinding<Ossivars_ColorTransformJsBinding>},
    /* 134 */ {"Lumerel", "StageCamera", &MakeBinding<Lumerel_StageCameraJsBinding>},
    /* 135 */ {"Lumerel", "InputEvent", &MakeBinding<Lumerel_InputEventJsBinding>},
    /* 136 */ {"Lumerel", "EventContext", &MakeBinding<Lumerel_EventContextJsBinding>},
    /* 137 */ {"Lumerel", "WidgetEventListener", &MakeBinding<Lumerel_WidgetEventListenerJsBinding>},
    /* 138 */ {"Lumerel", "WidgetEventDispatcher", &MakeBinding<Lumerel_WidgetEventDispatcherJsBinding>},
    /* 139 */ {"Lumerel", "DragDropManager", &MakeBinding<Lumerel_DragDropManagerJsBinding>},
    /* 140 */ {"Lumerel", "WidgetAudioClip", &MakeBinding<Lumerel_WidgetAudioClipJsBinding>},
    /* 141 */ {"Lumerel", "WidgetTexture", &MakeBinding<Lumerel_WidgetTextureJsBinding>},
    /* 142 */ {"Lumerel", "BlurFilter", &MakeBinding<Lumerel_BlurFilterJsBinding>},
    /* 143 */ {"Lumerel", "ColorFilter", &MakeBinding<Lumerel_ColorFilterJsBinding>},
    /* 144 */ {"Lumerel", "WidgetTween", &MakeBinding<Lumerel_WidgetTweenJsBinding>},
    /* 145 */ {"Lumerel", "WidgetTweener", &MakeBinding<Lumerel_WidgetTweenerJsBinding>},
    /* 146 */ {"Lumerel", "TweenValue", &MakeBinding<Lumerel_TweenValueJsBinding>},
    /* 147 */ {"Lumerel", "WidgetPackage", &MakeBinding<Lumerel_WidgetPackageJsBinding>},
    /* 148 */ {"Lumerel", "PackageItem", &MakeBinding<Lumerel_PackageItemJsBinding>},
    /* 149 */ {"Lumerel", "WidgetConfig", &MakeBinding<Lumerel_WidgetConfigJsBinding>},
    /* 150 */ {"Lumerel", "WidgetFactory", &MakeBinding<Lumerel_WidgetFactoryJsBinding>},
    /* 151 */ {"Lumerel", "WidgetContentScaler", &MakeBinding<Lumerel_WidgetContentScalerJsBinding>},
    /* 152 */ {"Lumerel", "Relations", &MakeBinding<Lumerel_RelationsJsBinding>},
    /* 153 */ {"Lumerel", "Transition", &MakeBinding<Lumerel_TransitionJsBinding>},
    /* 154 */ {"Lumerel", "Controller", &MakeBinding<Lumerel_ControllerJsBinding>},
    /* 155 */ {"Lumerel", "ScrollPane", &MakeBinding<Lumerel_ScrollPaneJsBinding>},
    /* 156 */ {"Lumerel", "WidgetPanel", &MakeBinding<Lumerel_WidgetPanelJsBinding>},
    /* 157 */ {"Lumerel", "DisplayObject", &MakeBinding<Lumerel_DisplayObjectJsBinding>},
    /* 158 */ {"Lumerel", "DisplayContainer", &MakeBinding<Lumerel_DisplayContainerJsBinding>},
    /* 159 */ {"Lumerel", "Widget", &MakeBinding<Lumerel_WidgetJsBinding>},
    /* 160 */ {"Lumerel", "CompositeWidget", &MakeBinding<Lumerel_CompositeWidgetJsBinding>},
    /* 161 */ {"Lumerel", "Window", &MakeBinding<Lumerel_WindowJsBinding>},
    /* 162 */ {"Lumerel", "Stage", &MakeBinding<Lumerel_StageJsBinding>},
    /* 163 */ {"Lumerel", "WidgetRoot", &MakeBinding<Lumerel_WidgetRootJsBinding>},
    /* 164 */ {"Lumerel", "GroupWidget", &MakeBinding<Lumerel_GroupWidgetJsBinding>},
    /* 165 */ {"Lumerel", "LoaderWidget", &MakeBinding<Lumerel_LoaderWidgetJsBinding>},
    /* 166 */ {"Lumerel", "Loader3DWidget", &MakeBinding<Lumerel_Loader3DWidgetJsBinding>},
    /* 167 */ {"Lumerel", "SceneObjectWrapper", &MakeBinding<Lumerel_SceneObjectWrapperJsBinding>},
    /* 168 */ {"Lumerel", "ShapeWidget", &MakeBinding<Lumerel_ShapeWidgetJsBinding>},
    /* 169 */ {"Lumerel", "ImageWidget", &MakeBinding<Lumerel_ImageWidgetJsBinding>},
    /* 170 */ {"Lumerel", "LabelWidget", &MakeBinding<Lumerel_LabelWidgetJsBinding>},
    /* 171 */ {"Lumerel", "TextFieldWidget", &MakeBinding<Lumerel_TextFieldWidgetJsBinding>},
    /* 172 */ {"Lumerel", "RichTextFieldWidget", &MakeBinding<Lumerel_RichTextFieldWidgetJsBinding>},
    /* 173 */ {"Lumerel", "TextInputWidget", &MakeBinding<Lumerel_TextInputWidgetJsBinding>},
    /* 174 */ {"Lumerel", "ButtonWidget", &MakeBinding<Lumerel_ButtonWidgetJsBinding>},
    /* 175 */ {"Lumerel", "ListWidget", &MakeBinding<Lumerel_ListWidgetJsBinding>},
    /* 176 */ {"Lumerel", "ComboBoxWidget", &MakeBinding<Lumerel_ComboBoxWidgetJsBinding>},
    /* 177 */ {"Lumerel", "SliderWidget", &MakeBinding<Lumerel_SliderWidgetJsBinding>},
    /* 178 */ {"Lumerel", "ProgressBarWidget", &MakeBinding<Lumerel_ProgressBarWidgetJsBinding>},
    /* 179 */ {"Quick", "ScriptWindow", &MakeBinding<Quick_ScriptWindowJsBinding>},
};

const JsBindingManualEntry manual[] = {
    /*  1 */ {"JsBindingManualFixAuto", &JsBindingManualFixAuto::Export},
    /*  2 */ {"JsBindingManualAndroid", &JsBindingManualAndroid::Export},
    /*  3 */ {"JsBindingManualCrelwinUtils", &JsBindingManualCrelwinUtils::Export},
    /*  4 */ {"JsBindingManualResources", &JsBindingManualResources::Export},
    /*  5 */ {"JsBindingManualFixSceneObject", &JsBindingManualFixSceneObject::Export},
    /*  6 */ {"JsBindingManualUIEventUtils", &JsBindingManualUIEventUtils::Export},
    /*  7 */ {"JsBindingManualFixTableView", &JsBindingManualFixTableView::Export},
    /*  8 */ {"JsBindingManualHttpManager", &JsBindingManualHttpManager::Export},
    /*  9 */ {"JsBindingManualUtils", &JsBindingManualUtils::Export},
    /* 10 */ {"JsBindingManualSpriteAtlasUtils", &JsBindingManualSpriteAtlasUtils::Export},
    /* 11 */ {"JsBindingManualVexotanShortExtensions", &JsBindingManualVexotanShortExtensions::Export},
    /* 12 */ {"JsBindingManualFixQuorvix", &JsBindingManualFixQuorvix::Export},
    /* 13 */ {"JsBindingManualFixOssivars", &JsBindingManualFixOssivars::Export},
    /* 14 */ {"JsBindingManualScriptRuntime", &JsBindingManualScriptRuntime::Export},
    /* 15 */ {"JsBindingManualFixScrollView", &JsBindingManualFixScrollView::Export},
    /* 16 */ {"JsBindingManualStoreHelper", &JsBindingManualStoreHelper::Export},
    /* 17 */ {"JsBindingManualLumerel", &JsBindingManualLumerel::Export},
};

}  // namespace

std::span<const JsBindingEntry> JsBindingTable::Generated() { return generated; }
std::span<const JsBindingManualEntry> JsBindingTable::Manual() { return manual; }

}  // namespace Quick
