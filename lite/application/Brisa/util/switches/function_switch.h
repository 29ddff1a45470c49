#pragma once

// Whether features are switched on, by the server's common pairs. Main thread.
namespace Zuz::FunctionSwitch {

// Which channel carries commands. "SSO" is the messaging channel.
bool IsConfigEnableTiny();
bool IsConfigEnableSSO();
bool ConfigUseSSOWhenTinyDisconnected();
bool CanUseSSO();

// These follow the configuration as it changes.
bool IsEnableHandsV2(bool unused = false);
bool IsEnableWavoSDK();
inline bool IsEnableQuarnMeiyan() { return false; }
inline bool IsEnableQuarnMeiyanByHardware() { return false; }
// True unless the server has switched the beauty filter off.
bool IsEnableQuarnMeiyanDisableByConfig();
int GetDefaultNoiceControl();
bool IsEnablemMathAnswerSheet();
bool IsEnablemScreenCapExcludeModeSelect();

// These keep their first reading for the life of the process.
int GetClassRoomHeartbeatLevel();
bool isEnableVideoFileShareUrl();
bool isEnableVideoFileShareLocalRtmp();
bool isEnableExportMemberList();
bool isEnableFreetypeDowngrade();
// Composing the camera into the main picture: 0 and 1 are the local setting's default, 2 is never, 3 always.
int getCameraComposeFlag();
bool isEnableAsyncExportMember();
bool isForceUseEnterRoomAuth();

}  // namespace Zuz::FunctionSwitch
