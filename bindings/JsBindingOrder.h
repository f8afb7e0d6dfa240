// The registration order: every binding class at its start-up place, then the hand-written exporters in turn.
#pragma once

// One list, read by the registration table, by the class declarations the table needs and, through the table,
// by the tests. X(script namespace, class name, binding class). Each class stands after the class of its nearest
// bound base type, the root object type first (the exporter also makes sure of it). A binding class is named from
// the namespace and the type name; a nested type adds its outer type ("SkeletonAsset_"), and the "CS" classes
// have no namespace part.
#define DRUNE_JS_BINDING_ORDER(X)                                                                                      \
  X("System", "Object", System_ObjectJsBinding)                                                                        \
  X("System", "Delegate", System_DelegateJsBinding)                                                                    \
  X("System", "TimeSpan", System_TimeSpanJsBinding)                                                                    \
  X("System", "Uri", System_UriJsBinding)                                                                              \
  X("System.Reflection", "MemberInfo", System_Reflection_MemberInfoJsBinding)                                          \
  X("System", "Type", System_TypeJsBinding)                                                                            \
  X("HalvaneEngine", "SystemInfo", HalvaneEngine_SystemInfoJsBinding)                                                  \
  X("HalvaneEngine", "JniObject", HalvaneEngine_JniObjectJsBinding)                                                    \
  X("HalvaneEngine", "JniClass", HalvaneEngine_JniClassJsBinding)                                                      \
  X("HalvaneEngine", "Shader", HalvaneEngine_ShaderJsBinding)                                                          \
  X("HalvaneEngine", "Material", HalvaneEngine_MaterialJsBinding)                                                      \
  X("HalvaneEngine", "Time", HalvaneEngine_TimeJsBinding)                                                              \
  X("HalvaneEngine", "AsyncOperation", HalvaneEngine_AsyncOperationJsBinding)                                          \
  X("HalvaneEngine", "Application", HalvaneEngine_ApplicationJsBinding)                                                \
  X("Quick", "HalvaneWebView", Quick_HalvaneWebViewJsBinding)                                                          \
  X("HalvaneEngine", "AssetPack", HalvaneEngine_AssetPackJsBinding)                                                    \
  X("HalvaneEngine", "Font", HalvaneEngine_FontJsBinding)                                                              \
  X("HalvaneEngine", "Screen", HalvaneEngine_ScreenJsBinding)                                                          \
  X("HalvaneEngine", "Input", HalvaneEngine_InputJsBinding)                                                            \
  X("HalvaneEngine", "Coroutine", HalvaneEngine_CoroutineJsBinding)                                                    \
  X("HalvaneEngine", "TextAsset", HalvaneEngine_TextAssetJsBinding)                                                    \
  X("HalvaneEngine", "Component", HalvaneEngine_ComponentJsBinding)                                                    \
  X("HalvaneEngine", "Behaviour", HalvaneEngine_BehaviourJsBinding)                                                    \
  X("HalvaneEngine", "Camera", HalvaneEngine_CameraJsBinding)                                                          \
  X("HalvaneEngine", "Canvas", HalvaneEngine_CanvasJsBinding)                                                          \
  X("HalvaneEngine", "SceneObject", HalvaneEngine_SceneObjectJsBinding)                                                \
  X("HalvaneEngine", "Transform", HalvaneEngine_TransformJsBinding)                                                    \
  X("HalvaneEngine", "RectTransform", HalvaneEngine_RectTransformJsBinding)                                            \
  X("HalvaneEngine", "FrameBehaviour", HalvaneEngine_FrameBehaviourJsBinding)                                          \
  X("HalvaneEngine.EventSystems", "UIBehaviour", HalvaneEngine_EventSystems_UIBehaviourJsBinding)                      \
  X("HalvaneEngine.UI", "Selectable", HalvaneEngine_UI_SelectableJsBinding)                                            \
  X("HalvaneEngine.EventSystems", "PointerEventData", HalvaneEngine_EventSystems_PointerEventDataJsBinding)            \
  X("HalvaneEngine", "PreferenceStore", HalvaneEngine_PreferenceStoreJsBinding)                                        \
  X("HalvaneEngine", "LayerMask", HalvaneEngine_LayerMaskJsBinding)                                                    \
  X("HalvaneEngine", "Color", HalvaneEngine_ColorJsBinding)                                                            \
  X("HalvaneEngine", "Color32", HalvaneEngine_Color32JsBinding)                                                        \
  X("HalvaneEngine", "Vector2", HalvaneEngine_Vector2JsBinding)                                                        \
  X("HalvaneEngine", "Vector3", HalvaneEngine_Vector3JsBinding)                                                        \
  X("HalvaneEngine", "Vector4", HalvaneEngine_Vector4JsBinding)                                                        \
  X("HalvaneEngine", "Quaternion", HalvaneEngine_QuaternionJsBinding)                                                  \
  X("HalvaneEngine", "Rect", HalvaneEngine_RectJsBinding)                                                              \
  X("HalvaneEngine", "RectOffset", HalvaneEngine_RectOffsetJsBinding)                                                  \
  X("HalvaneEngine", "Animator", HalvaneEngine_AnimatorJsBinding)                                                      \
  X("HalvaneEngine", "AnimatorStateInfo", HalvaneEngine_AnimatorStateInfoJsBinding)                                    \
  X("HalvaneEngine.Sprakel", "SpriteAtlas", HalvaneEngine_Sprakel_SpriteAtlasJsBinding)                                \
  X("HalvaneEngine", "Sprite", HalvaneEngine_SpriteJsBinding)                                                          \
  X("HalvaneEngine", "Texture", HalvaneEngine_TextureJsBinding)                                                        \
  X("HalvaneEngine", "Texture2D", HalvaneEngine_Texture2DJsBinding)                                                    \
  X("HalvaneEngine", "Renderer", HalvaneEngine_RendererJsBinding)                                                      \
  X("HalvaneEngine", "ParticleSystem", HalvaneEngine_ParticleSystemJsBinding)                                          \
  X("HalvaneEngine", "ParticleSystemRenderer", HalvaneEngine_ParticleSystemRendererJsBinding)                          \
  X("HalvaneEngine", "Animation", HalvaneEngine_AnimationJsBinding)                                                    \
  X("HalvaneEngine", "RuntimeAnimatorController", HalvaneEngine_RuntimeAnimatorControllerJsBinding)                    \
  X("HalvaneEngine", "AnimationClip", HalvaneEngine_AnimationClipJsBinding)                                            \
  X("HalvaneEngine", "AudioListener", HalvaneEngine_AudioListenerJsBinding)                                            \
  X("HalvaneEngine.UI", "LayoutGroup", HalvaneEngine_UI_LayoutGroupJsBinding)                                          \
  X("HalvaneEngine.UI", "GridLayoutGroup", HalvaneEngine_UI_GridLayoutGroupJsBinding)                                  \
  X("HalvaneEngine", "CanvasGroup", HalvaneEngine_CanvasGroupJsBinding)                                                \
  X("HalvaneEngine.UI", "HorizontalOrVerticalLayoutGroup", HalvaneEngine_UI_HorizontalOrVerticalLayoutGroupJsBinding)  \
  X("HalvaneEngine.UI", "HorizontalLayoutGroup", HalvaneEngine_UI_HorizontalLayoutGroupJsBinding)                      \
  X("HalvaneEngine.UI", "VerticalLayoutGroup", HalvaneEngine_UI_VerticalLayoutGroupJsBinding)                          \
  X("HalvaneEngine.UI", "LayoutRebuilder", HalvaneEngine_UI_LayoutRebuilderJsBinding)                                  \
  X("HalvaneEngine.UI", "ContentSizeFitter", HalvaneEngine_UI_ContentSizeFitterJsBinding)                              \
  X("HalvaneEngine.UI", "Graphic", HalvaneEngine_UI_GraphicJsBinding)                                                  \
  X("HalvaneEngine.UI", "MaskableGraphic", HalvaneEngine_UI_MaskableGraphicJsBinding)                                  \
  X("HalvaneEngine.UI", "Text", HalvaneEngine_UI_TextJsBinding)                                                        \
  X("HalvaneEngine.UI", "InputField", HalvaneEngine_UI_InputFieldJsBinding)                                            \
  X("HalvaneEngine.UI", "Image", HalvaneEngine_UI_ImageJsBinding)                                                      \
  X("HalvaneEngine.UI", "Button", HalvaneEngine_UI_ButtonJsBinding)                                                    \
  X("HalvaneEngine.UI", "Toggle", HalvaneEngine_UI_ToggleJsBinding)                                                    \
  X("HalvaneEngine.UI", "Slider", HalvaneEngine_UI_SliderJsBinding)                                                    \
  X("HalvaneEngine.UI", "ScrollRect", HalvaneEngine_UI_ScrollRectJsBinding)                                            \
  X("CS", "UIComponents", UIComponentsJsBinding)                                                                       \
  X("Quick", "Container", Quick_ContainerJsBinding)                                                                    \
  X("Quick", "Fps", Quick_FpsJsBinding)                                                                                \
  X("Quick", "JsBehaviour", Quick_JsBehaviourJsBinding)                                                                \
  X("Quick", "ResponseResult", Quick_ResponseResultJsBinding)                                                          \
  X("Ledgrin", "ResultSet", Ledgrin_ResultSetJsBinding)                                                                \
  X("Ledgrin", "ResultSetIterator", Ledgrin_ResultSetIteratorJsBinding)                                                \
  X("Ledgrin", "DataService", Ledgrin_DataServiceJsBinding)                                                            \
  X("Quick", "FileUtils", Quick_FileUtilsJsBinding)                                                                    \
  X("Quick", "HalvaneUtils", Quick_HalvaneUtilsJsBinding)                                                              \
  X("Quick", "GZipUtils", Quick_GZipUtilsJsBinding)                                                                    \
  X("Quick", "ColorUtils", Quick_ColorUtilsJsBinding)                                                                  \
  X("Quick", "HalvaneLogRecording", Quick_HalvaneLogRecordingJsBinding)                                                \
  X("CS", "UITextStyle", UITextStyleJsBinding)                                                                         \
  X("CS", "TextStyle", TextStyleJsBinding)                                                                             \
  X("CS", "TextStyleFactory", TextStyleFactoryJsBinding)                                                               \
  X("Quorvix.SocketIO", "SocketErrorInfo", Quorvix_SocketIO_SocketErrorInfoJsBinding)                                  \
  X("Quorvix.SocketIO", "Packet", Quorvix_SocketIO_PacketJsBinding)                                                    \
  X("Quorvix.SocketIO", "Socket", Quorvix_SocketIO_SocketJsBinding)                                                    \
  X("Quorvix.SocketIO", "SocketOptions", Quorvix_SocketIO_SocketOptionsJsBinding)                                      \
  X("Quorvix.SocketIO", "HandshakeData", Quorvix_SocketIO_HandshakeDataJsBinding)                                      \
  X("Quorvix.SocketIO", "SocketManager", Quorvix_SocketIO_SocketManagerJsBinding)                                      \
  X("Tavork.Tweening", "TweenSystem", Tavork_Tweening_TweenSystemJsBinding)                                            \
  X("Tavork.Tweening", "Tween", Tavork_Tweening_TweenJsBinding)                                                        \
  X("Tavork.Tweening", "Sequence", Tavork_Tweening_SequenceJsBinding)                                                  \
  X("Tavork.Tweening", "Tweener", Tavork_Tweening_TweenerJsBinding)                                                    \
  X("Quick", "Game", Quick_GameJsBinding)                                                                              \
  X("Quick", "GameResource", Quick_GameResourceJsBinding)                                                              \
  X("Quick", "SoundBinder", Quick_SoundBinderJsBinding)                                                                \
  X("Quick", "SoundManager", Quick_SoundManagerJsBinding)                                                              \
  X("Quick", "PalvoIos", Quick_PalvoIosJsBinding)                                                                      \
  X("CS", "ScreenRecorderBridge", ScreenRecorderBridgeJsBinding)                                                       \
  X("Quick", "TovaMerleUtils", Quick_TovaMerleUtilsJsBinding)                                                          \
  X("Quick", "ShakeCamera", Quick_ShakeCameraJsBinding)                                                                \
  X("Quick", "LocalNotification", Quick_LocalNotificationJsBinding)                                                    \
  X("Quick", "HalvaneNotification", Quick_HalvaneNotificationJsBinding)                                                \
  X("Quick", "ScrollView", Quick_ScrollViewJsBinding)                                                                  \
  X("VazizUDI", "Settings", VazizUDI_SettingsJsBinding)                                                                \
  X("VazizUDI", "PalvoDcs", VazizUDI_PalvoDcsJsBinding)                                                                \
  X("Ossivars", "WorldClock", Ossivars_WorldClockJsBinding)                                                            \
  X("Ossivars", "SkeletonRuntime", Ossivars_SkeletonRuntimeJsBinding)                                                  \
  X("Ossivars", "SkeletonFileData", Ossivars_SkeletonFileDataJsBinding)                                                \
  X("Ossivars", "SkeletonAsset", Ossivars_SkeletonAssetJsBinding)                                                      \
  X("Ossivars", "TextureAtlas", Ossivars_SkeletonAsset_TextureAtlasJsBinding)                                          \
  X("Ossivars", "ArmatureData", Ossivars_ArmatureDataJsBinding)                                                        \
  X("Ossivars", "BaseFactory", Ossivars_BaseFactoryJsBinding)                                                          \
  X("Ossivars", "ArmatureFactory", Ossivars_ArmatureFactoryJsBinding)                                                  \
  X("Ossivars", "Rectangle", Ossivars_RectangleJsBinding)                                                              \
  X("Ossivars", "ArmatureTransform", Ossivars_ArmatureTransformJsBinding)                                              \
  X("Ossivars", "TransformObject", Ossivars_TransformObjectJsBinding)                                                  \
  X("Ossivars", "Bone", Ossivars_BoneJsBinding)                                                                        \
  X("Ossivars", "BoneData", Ossivars_BoneDataJsBinding)                                                                \
  X("Ossivars", "Slot", Ossivars_SlotJsBinding)                                                                        \
  X("Ossivars", "SlotData", Ossivars_SlotDataJsBinding)                                                                \
  X("Ossivars", "Armature", Ossivars_ArmatureJsBinding)                                                                \
  X("Ossivars", "ArmatureAnimation", Ossivars_ArmatureAnimationJsBinding)                                              \
  X("Ossivars", "AnimationState", Ossivars_AnimationStateJsBinding)                                                    \
  X("Ossivars", "EventObject", Ossivars_EventObjectJsBinding)                                                          \
  X("Ossivars", "ArmatureEventDispatcher", Ossivars_ArmatureEventDispatcherJsBinding)                                  \
  X("Ossivars", "ArmatureComponent", Ossivars_ArmatureComponentJsBinding)                                              \
  X("Ossivars", "ColorTransform", Ossivars_ColorTransformJsBinding)                                                    \
  X("Lumerel", "StageCamera", Lumerel_StageCameraJsBinding)                                                            \
  X("Lumerel", "InputEvent", Lumerel_InputEventJsBinding)                                                              \
  X("Lumerel", "EventContext", Lumerel_EventContextJsBinding)                                                          \
  X("Lumerel", "WidgetEventListener", Lumerel_WidgetEventListenerJsBinding)                                            \
  X("Lumerel", "WidgetEventDispatcher", Lumerel_WidgetEventDispatcherJsBinding)                                        \
  X("Lumerel", "DragDropManager", Lumerel_DragDropManagerJsBinding)                                                    \
  X("Lumerel", "WidgetAudioClip", Lumerel_WidgetAudioClipJsBinding)                                                    \
  X("Lumerel", "WidgetTexture", Lumerel_WidgetTextureJsBinding)                                                        \
  X("Lumerel", "BlurFilter", Lumerel_BlurFilterJsBinding)                                                              \
  X("Lumerel", "ColorFilter", Lumerel_ColorFilterJsBinding)                                                            \
  X("Lumerel", "WidgetTween", Lumerel_WidgetTweenJsBinding)                                                            \
  X("Lumerel", "WidgetTweener", Lumerel_WidgetTweenerJsBinding)                                                        \
  X("Lumerel", "TweenValue", Lumerel_TweenValueJsBinding)                                                              \
  X("Lumerel", "WidgetPackage", Lumerel_WidgetPackageJsBinding)                                                        \
  X("Lumerel", "PackageItem", Lumerel_PackageItemJsBinding)                                                            \
  X("Lumerel", "WidgetConfig", Lumerel_WidgetConfigJsBinding)                                                          \
  X("Lumerel", "WidgetFactory", Lumerel_WidgetFactoryJsBinding)                                                        \
  X("Lumerel", "WidgetContentScaler", Lumerel_WidgetContentScalerJsBinding)                                            \
  X("Lumerel", "Relations", Lumerel_RelationsJsBinding)                                                                \
  X("Lumerel", "Transition", Lumerel_TransitionJsBinding)                                                              \
  X("Lumerel", "Controller", Lumerel_ControllerJsBinding)                                                              \
  X("Lumerel", "ScrollPane", Lumerel_ScrollPaneJsBinding)                                                              \
  X("Lumerel", "WidgetPanel", Lumerel_WidgetPanelJsBinding)                                                            \
  X("Lumerel", "DisplayObject", Lumerel_DisplayObjectJsBinding)                                                        \
  X("Lumerel", "DisplayContainer", Lumerel_DisplayContainerJsBinding)                                                  \
  X("Lumerel", "Widget", Lumerel_WidgetJsBinding)                                                                      \
  X("Lumerel", "CompositeWidget", Lumerel_CompositeWidgetJsBinding)                                                    \
  X("Lumerel", "Window", Lumerel_WindowJsBinding)                                                                      \
  X("Lumerel", "Stage", Lumerel_StageJsBinding)                                                                        \
  X("Lumerel", "WidgetRoot", Lumerel_WidgetRootJsBinding)                                                              \
  X("Lumerel", "GroupWidget", Lumerel_GroupWidgetJsBinding)                                                            \
  X("Lumerel", "LoaderWidget", Lumerel_LoaderWidgetJsBinding)                                                          \
  X("Lumerel", "Loader3DWidget", Lumerel_Loader3DWidgetJsBinding)                                                      \
  X("Lumerel", "SceneObjectWrapper", Lumerel_SceneObjectWrapperJsBinding)                                              \
  X("Lumerel", "ShapeWidget", Lumerel_ShapeWidgetJsBinding)                                                            \
  X("Lumerel", "ImageWidget", Lumerel_ImageWidgetJsBinding)                                                            \
  X("Lumerel", "LabelWidget", Lumerel_LabelWidgetJsBinding)                                                            \
  X("Lumerel", "TextFieldWidget", Lumerel_TextFieldWidgetJsBinding)                                                    \
  X("Lumerel", "RichTextFieldWidget", Lumerel_RichTextFieldWidgetJsBinding)                                            \
  X("Lumerel", "TextInputWidget", Lumerel_TextInputWidgetJsBinding)                                                    \
  X("Lumerel", "ButtonWidget", Lumerel_ButtonWidgetJsBinding)                                                          \
  X("Lumerel", "ListWidget", Lumerel_ListWidgetJsBinding)                                                              \
  X("Lumerel", "ComboBoxWidget", Lumerel_ComboBoxWidgetJsBinding)                                                      \
  X("Lumerel", "SliderWidget", Lumerel_SliderWidgetJsBinding)                                                          \
  X("Lumerel", "ProgressBarWidget", Lumerel_ProgressBarWidgetJsBinding)                                                \
  X("Quick", "ScriptWindow", Quick_ScriptWindowJsBinding)

// X(exporter class): the hand-written exporters, all after every binding class has been exported, so that a
// function they define under the name of a bound member replaces it.
#define DRUNE_JS_BINDING_MANUAL_ORDER(X) \
  X(JsBindingManualFixAuto)              \
  X(JsBindingManualAndroid)              \
  X(JsBindingManualCrelwinUtils)         \
  X(JsBindingManualResources)            \
  X(JsBindingManualFixSceneObject)       \
  X(JsBindingManualUIEventUtils)         \
  X(JsBindingManualFixTableView)         \
  X(JsBindingManualHttpManager)          \
  X(JsBindingManualUtils)                \
  X(JsBindingManualSpriteAtlasUtils)     \
  X(JsBindingManualVexotanShortExtensions) \
  X(JsBindingManualFixQuorvix)           \
  X(JsBindingManualFixOssivars)          \
  X(JsBindingManualScriptRuntime)        \
  X(JsBindingManualFixScrollView)        \
  X(JsBindingManualStoreHelper)          \
  X(JsBindingManualLumerel)
