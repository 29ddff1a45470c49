#pragma once

// The calls that every hosted page may make, answered by the common table in this order.
namespace Zuz::WebKit {

inline constexpr char kStrJSFuncZuzSetWindowFullScreen[] = "ZuzSetWindowFullScreen";
inline constexpr char kStrJSFuncZuzStartZoqTempChat[] = "ZuzStartZoqTempChat";
inline constexpr char kStrJSFuncCallGrackleApi[] = "CallGrackleApi";
inline constexpr char kStrJSFuncShowToast[] = "ZuzShowToast";
inline constexpr char kStrJSFuncMessageBox[] = "ZuzShowMessageBox";
inline constexpr char kStrJSFuncUpdateSKey[] = "ZuzUpdateSKeyCookie";
inline constexpr char kStrJSFuncUpdateSKeyEx[] = "ZuzUpdateSKeyCookieEx";
inline constexpr char kStrJSFuncGetClientData[] = "ZuzGetClientData";
inline constexpr char kStrJSFuncTestHexConvert[] = "ZuzTestHexConvert";
inline constexpr char kStrJSFuncShowContextMenu[] = "ZuzShowContextMenu";
inline constexpr char kStrGetClipboardBitmap[] = "ZuzGetClipboardBitmap";
inline constexpr char kStrJSFuncOpenClass[] = "ZuzOpenClass";
inline constexpr char KStrJSFuncGetChannelName[] = "ZuzGetChannelName";
inline constexpr char kStrJSFuncTransformLoginStateUrl[] = "ZuzTransformLoginStateUrl";
inline constexpr char kStrJSFuncShowWebPage[] = "ZuzShowWebPage";
inline constexpr char kStrJSFuncHideWebPage[] = "ZuzHideWebPage";
inline constexpr char kStrJSFuncGetAVRoomId[] = "ZuzGetAVRoomId";
inline constexpr char kStrJSFuncGetLocalTimestamp[] = "ZuzGetLocalTimestamp";
inline constexpr char kStrJSFuncZuzCallWebPageFunction[] = "ZuzCallWebPageFunction";
inline constexpr char kStrJSFuncZuzIsClientInTestEvn[] = "ZuzIsClientInTestEvn";
inline constexpr char kStrJSFuncSendCSRequest[] = "SendCSRequest";
inline constexpr char kStrJSFuncRegisterCSPush[] = "RegisterCSPush";
inline constexpr char kStrJSFuncUnRegisterCSPush[] = "UnRegisterCSPush";
inline constexpr char kStrJSFuncPreviewImg[] = "ZuzPreviewPicture";
inline constexpr char kStrJSFuncZuzGetVideoRoomInfo[] = "ZuzGetVideoRoomInfo";
inline constexpr char kStrJSFuncRegisterSelfRoleNotify[] = "ZuzRegisterSelfRoleNotify";
inline constexpr char kStrJSFuncZuzIpadHelperIpadPush[] = "ZuzIpadHelperIpadPush";
inline constexpr char kStrJSFuncZuzGetCurrentThemeInfo[] = "ZuzGetCurrentThemeInfo";
inline constexpr char kStrJSFuncZuzTestEchoData[] = "ZuzTestEchoData";
inline constexpr char kStrJSFunZuzRegWindowCloseEvent[] = "ZuzRegWindowCloseEvent";
inline constexpr char kStrJSFunZuzRegWindowCloseNotify[] = "ZuzRegWindowCloseNotify";
inline constexpr char kStrJSFunZuzStartHttpUploadImageTask[] = "ZuzStartHttpUploadImageTask";
inline constexpr char kStrJSFunZuzSaveImageToLocal[] = "ZuzSaveImageToLocal";
inline constexpr char kStrJSFuncZuzSetHostWndTitle[] = "ZuzSetHostWindowTitle";
inline constexpr char kStrJSFuncZuzChangeWindowProperty[] = "ZuzChangeWindowProperty";
inline constexpr char kStrGetClipboardText[] = "ZuzGetClipboardText";
inline constexpr char kStrJSFuncRegWindowKeyboardMsg[] = "ZuzRegisterWindowKeyboardMsg";
inline constexpr char kStrJSFuncFakeLiveCgi[] = "ZuzFakeLiveWebRecordCgi";
inline constexpr char kStrJSFuncZuzGetUserVideoInfo[] = "ZuzGetUserVideoInfo";
inline constexpr char kStrJSFuncZuzGetAppVersionNumber[] = "ZuzGetAppVersionNumber";
inline constexpr char kStrJsFuncZuzSendTinyCsRequest[] = "ZuzSendTinyCsRequest";
inline constexpr char kStrJSFuncGetAllThemeColors[] = "ZuzGetAllThemeColors";
inline constexpr char kStrJSFuncZuzShowOrHideCourseListWndMenuRedpoint[] = "ZuzShowOrHideCourseListWndMenuRedpoint";
inline constexpr char kStrJSFuncShouldShowSentraTips[] = "ZuzShouldShowSentraTips";
inline constexpr char kStrJSFuncZuzNotifyUserNickNameChagen[] = "ZuzNotifyUserNickNameChange";
inline constexpr char kStrJSFuncZuzNotifyUserRealNameVerifyStateChange[] = "ZuzNotifyUserRealNameVerifyStateChange";
inline constexpr char kStrJSFuncZuzOnSwitchAccountEnd[] = "ZuzOnSwitchAccountEnd";
inline constexpr char KStrJSFuncZuzResizeWindow[] = "ZuzResizeWindow";
inline constexpr char KStrJSFuncZuzShowAgencySwitchModal[] = "ZuzShowAgencySwitchModal";
inline constexpr char KstrJSFuncZuzGetVisitorId[] = "GetVisitorId";

// Calls that the common table leaves to the application host and to the controllers that override OnWebJsCall.
inline constexpr char kStrJSFuncZuzGetServerTime[] = "ZuzGetServerTime";
inline constexpr char kStrJSFuncZuzRegisterSelfSignUpNotify[] = "ZuzRegisterSelfSignUpNotify";
inline constexpr char kStrJSFuncZuzGetOfflineResMd5Async[] = "ZuzGetOfflineResMd5Async";
inline constexpr char kStrJSFuncZuzIsClipboardPastable[] = "ZuzIsClipboardPastable";
inline constexpr char kStrJSFuncZuzOpenHomeworkCorrectWnd[] = "ZuzOpenHomeworkCorrectWnd";
inline constexpr char kStrJSFuncZuzClientLog[] = "ZuzClientLog";
inline constexpr char kStrJSFuncStartUploadPPTToH5File[] = "StartUploadPPTToH5File";
inline constexpr char kStrJSFuncCancelUploadPPTToH5File[] = "CancelUploadPPTToH5File";
inline constexpr char kStrJSFuncPreviewHtmlPPT[] = "PreviewHtmlPPT";
inline constexpr char kStrJSFuncPreviewHtmlPPTVer2[] = "PreviewHtmlPPTVer2";
inline constexpr char kStrJSFuncZuzConfirmWebPageLoaded[] = "ZuzConfirmWebPageLoaded";
inline constexpr char kStrJSFuncZuzGetClassRoomMemberInfo[] = "ZuzGetClassRoomMemberInfo";
inline constexpr char kStrJSFuncZuzShowAppMainWnd[] = "ZuzShowAppMainWnd";
inline constexpr char kStrJSFuncZuzCutScreen[] = "ZuzCutScreen";
inline constexpr char kStrJSFuncZuzShowTestCefSupportWebGLWnd[] = "ZuzShowTestCefSupportWebGLWnd";
inline constexpr char kStrJSFuncZuzClassStartOrStopPush[] = "ZuzClassStartOrStopPush";
inline constexpr char kStrJSFuncZuzGetThemeColorValue[] = "ZuzGetThemeColorValue";
inline constexpr char kStrJSFuncBrambleNoticeSmartSchoolInfo[] = "BrambleNoticeSmartSchoolInfo";
inline constexpr char kStrJSFuncZuzInviteStuHandUp[] = "ZuzInviteStuHandUp";
inline constexpr char kStrJSFuncZuzUseWebHandsup[] = "ZuzUseWebHandsup";
inline constexpr char kStrJSFuncZuzShowLoginWndForTarn[] = "ZuzShowLoginWndForTarn";
inline constexpr char kStrJSFuncZuzWebLoadEnd[] = "ZuzWebLoadEnd";
inline constexpr char kStrJSFuncZuzGetBusinessInfo[] = "ZuzGetBusinessInfo";

}  // namespace Zuz::WebKit
