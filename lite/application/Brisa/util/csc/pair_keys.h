#pragma once

// The keys of the common pairs, spelt as the server sends them.
namespace Zuz::CSC {

inline constexpr char kStrKeyAllowForbidTalkToMobile[] = "AllowForbidTalkToMobile";
inline constexpr char kStrKeyAllowAddBlackListToMobile[] = "AllowAllBlackListToMobile";
inline constexpr char kStrKeyAllowSetRole[] = "AllowSetRole";
inline constexpr char kStrKeyAllowForbidTalk[] = "AllowForbidTalk";
inline constexpr char kStrKeyImportantNotice[] = "ImportantNotice";
inline constexpr char kStrKeyMsgPicSaveDays[] = "MsgPicSaveDays";
inline constexpr char kStrKeyActiveWebConfirm[] = "ActiveWebConfirm";
inline constexpr char kStrKeyQuickReplyMessages[] = "QuickReplyMessages";
inline constexpr char kStrKeyDevelopPsw[] = "DevelopPsw";
inline constexpr char kStrRoomSilentRestartFrequencyLimitInMin[] = "RoomSilentRestartFrequencyLimitInMin";
inline constexpr char kStrRoomSilentRestartTimeoutInSec[] = "RoomSilentRestartTimeoutInSec";
inline constexpr char kStrRoomSilentRestartOpPostInMs[] = "RoomSilentRestartOpPostInMs";
inline constexpr char kStrRoomSilentRestartEnterRoomPostInMs[] = "RoomSilentRestartEnterRoomPostInMs";
inline constexpr char kStrKeyAllowCheckUnAckMsg[] = "AllowCheckUnAckMsg";
inline constexpr char kStrKeyAllowD12CheckPush[] = "AllowD12CheckPush";
inline constexpr char kStrKeyUploadLogToUinList[] = "UploadLogTo";
inline constexpr char kStrKeyEyeVideoDownloadUrl[] = "EyeVideoUr";
inline constexpr char kStrKeyLiveSignalingSendProtoMaxErrorTolerance[] = "LiveSignalingSendProtoMaxErrorTolerance";
inline constexpr char kStrKeyLiveSignalingSendPenmarkNeedSlice[] = "LiveSignalingSendPenmarkNeedSlice";
inline constexpr char kStrKeyPPTViewerMainVer[] = "PPTViewerMainVer";
inline constexpr char kStrKeyPPTViewerSubVer[] = "PPTViewerSubVer";
inline constexpr char kStrKeyAllowAutoUploadLog[] = "AllowAutoUploadLog";
inline constexpr char kStrKeyAllowCheckReliablePush[] = "AllowheckPush";
inline constexpr char kStrKeyAllowCheckReliablePushNew[] = "AllowheckPushNew";
inline constexpr char kStrKeyAllowCheckReliablePushNewV2[] = "AllowheckPushNewV2";
inline constexpr char kStrKeyAllowRualityReport[] = "AllowRualityReport";
inline constexpr char kStrKeyAllowRualityReportV2[] = "AllowRualityReportV2";
inline constexpr char kStrKeyAllowCheckReliablePushNewV3[] = "AllowheckPushNewV3";
inline constexpr char kStrKeyAllowCheckReliablePushNewV4[] = "AllowheckPushNewV4";
inline constexpr char kStrKeyDisableSRForStu[] = "DisableSRForStu";
inline constexpr char kStrKeyDisableVirtaulBkgForTea[] = "DisableVirtaulBkgForTea";
inline constexpr char kStrKeyDisableMeiyanAdvcanvedSettingsForTea[] = "yDisableMeiyanAdvcanvedSettingsForTea";
inline constexpr char kStrKeyHandleWebPushMsg[] = "HandleWebPushMsg";
inline constexpr char kStrKeyD12AssistantCannotUpView[] = "D12AssistantCannotUpView";
inline constexpr char kStrKeyDisableAutoReconnectWhenNoAudioPkg[] = "DisableAutoReconnectWhenNoAudioPkg";
inline constexpr char kStrKeyavAilableMemoryThreshold[] = "AilableMemoryThreshold";
inline constexpr char kStrKeyAllowUpdateAppByKesto[] = "AllowUpdateAppByKestoV2";
inline constexpr char kStrKeyNotShowSentraInstallTipsTime[] = "NotShowSentraInstallTipsTime";
inline constexpr char kStrKeySentraDownloadUrl[] = "SentraDownloadUr";
inline constexpr char kStrKeyTinyOrSSORule[] = "TinyAndSSOUseRuleV2";
inline constexpr char kStrKeyUseTinyUserList[] = "kStrKeyUseTinyUserList";
inline constexpr char kStrKeyEnableQualityReport[] = "EnableQualityReport";
inline constexpr char kStrKeyEnableQualityCommonReport[] = "EnableQualityCommonReport";
inline constexpr char kStrKeyNoticeJoinGroupText[] = "NoticeJoinGroupText";

}  // namespace Zuz::CSC
