#pragma once

// The settings that several libraries share. All hold integers, 0 by default unless noted.
// The stored texts must not change.
namespace Zuz::ConfigKey {

// In the common file.

// Primary teaching mode of D12 classes.
inline constexpr char gloabl_int_ClassRoomIsPrimaryTecheMode[] = "int_isPrimaryTecheMode";
// Keep the system-audio loopback always on.
inline constexpr char gloabl_int_isAudioLoopBackAlwaysOn[] = "int_isAudioLoopBackAlwaysOn";
// Chosen camera capture format; 0 = automatic choice.
inline constexpr char gloabl_int_OpenCameraDeviceParam[] = "gloabl_int_OpenCameraDeviceParam";
// Camera colour-enhance filter on.
inline constexpr char gloabl_int_isEnableCameraColorEnhanceVideoFliter[] =
    "gloabl_int_isEnableCameraColorEnhanceVideoFliter";
// Teacher's audio and video also saved to a local file.
inline constexpr char gloabl_int_isEnableSaveAVDataToFile[] = "gloabl_int_isEnableSaveAVDataToFile";
// Mirror the camera preview.
inline constexpr char gloabl_int_isMirrorCameraPreview[] = "gloabl_int_isMirrorCameraPreview";
// Beauty filter: skin whitening level. Default 5.
inline constexpr char gloabl_int_SkinWhiteLevel[] = "gloabl_int_meiYanSkinWhiteLeve";
// Beauty filter: skin smoothing level. Default 5.
inline constexpr char gloabl_int_SkinSmoothLevel[] = "gloabl_int_meiYanSkinSmoothLeve";
// Beauty filter: less-yellow level. Default 2.
inline constexpr char gloabl_int_meiYanLessYellowLevel[] = "gloabl_int_meiYanLessYellowLeve";
// Beauty filter: body slimming level.
inline constexpr char gloabl_int_meiYanBodySlimLevel[] = "gloabl_int_meiYanBodySlimLevel";
// Beauty filter on.
inline constexpr char gloabl_int_meiYanOpenFlag[] = "gloabl_int_meiYanOpenFlag";
// Turn the camera picture by 180 degrees.
inline constexpr char gloabl_int_FlipCamera180d[] = "gloabl_int_FlipCamera180d";
// Clear the whiteboard when it is closed during screen sharing. Default 1.
inline constexpr char gloabl_int_m_ClearWboardWhenCloseInScreenShareModeFlag[] =
    "gloabl_int_ClearWboardWhenCloseInScreenShare";
// Dark mode (its setting is shown only with the debug key present).
inline constexpr char gloabl_int_DarkModeFlag[] = "gloabl_int_DarkModeFlag";
// Person and background separation on.
inline constexpr char gloabl_int_meiYanHumanBkgSeperateOpenFlag[] = "gloabl_int_meiYanHumanBkgSeperateOpenFlag";
// Background separation: sharpen level.
inline constexpr char gloabl_int_meiYanBkgSharpenLevel[] = "gloabl_int_meiYanBkgSharpenLevel";
// Background separation: gamma level.
inline constexpr char gloabl_int_meiYanBkgGammaLevel[] = "gloabl_int_meiYanBkgGammaLevel";
// Background separation: saturation level.
inline constexpr char gloabl_int_meiYanBkgSaturationLevel[] = "gloabl_int_meiYanBkgSaturationLevel";
// Hardware video encoder on.
inline constexpr char gloabl_int_enableHardwareEncoder[] = "gloabl_int_enableHardwareEncoder";
// Play shared media files in a web player. Default 1.
inline constexpr char gloabl_int_enablePlayMediaFileUseWeb[] = "gloabl_int_enablePlayMediaFileUseWeb";
// High frame rate for screen sharing.
inline constexpr char gloabl_int_int_UseHightFpsScreenCapturBtn[] = "int_UseHightFpsScreenCapturBtn";
// Developer choice of the audio/video SDK used to enter rooms.
inline constexpr char global_int_forceSdkEnterRoom[] = "int_forceSdkEnterRoom";

// In the user's file.

// Super-resolution mode on.
inline constexpr char gloabl_int_SuperResolutionMode[] = "gloabl_int_SuperResolutionMode";
// Teacher toolbar folded.
inline constexpr char gloabl_int_teacherToolBarFolded[] = "gloabl_int_teacherToolBarFolded";
// Show the microphone tester. Default 1.
inline constexpr char gloabl_int_showMicTester[] = "gloabl_int_showMicTester";
// How often the marketing-tools tip was shown.
inline constexpr char gloabl_int_teacherMarketingToolsTipsShowCount[] = "gloabl_int_teacherMarketingToolsTipsShowCount";
// Forced video bitrate scale in percent; 100 = none. Default 100.
inline constexpr char int_ForceBitrateScale[] = "int_ForceBitrateScale";
// Compose the picture-in-picture into the main picture. The reader chooses the default.
inline constexpr char int_ComposePipPictureToMainPicture[] = "int_ComposePipPictureToMainPicture";

}  // namespace Zuz::ConfigKey
