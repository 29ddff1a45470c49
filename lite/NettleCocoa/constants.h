#pragma once

#include <cstdarg>
#include <string>

// Names of the crash-report SDK's stored values, report properties and endpoints, and its own log lines. The texts
// reach the store, the files and the server, so they bind, odd spellings included.
namespace nettle {

// Stored values held for the process only.
inline constexpr char BghTemporaryValueAppId[] = "com.quillon.nettle.appid";
inline constexpr char BghTemporaryValueUserId[] = "com.quillon.nettle.userid";
inline constexpr char BghTemporaryValueIsFirstTimeInstallation[] = "com.quillon.nettle.firstInstallation";
inline constexpr char BghTemporaryValueTag[] = "com.quillon.nettle.tag";
inline constexpr char BghTemporaryValueUserKeyValue[] = "com.quillon.nettle.userKV";
inline constexpr char BghTemporaryValueDebugModeOn[] = "com.quillon.nettle.debugOn";
inline constexpr char BghTemporaryValueSessionID[] = "com.quillon.nettle.sessionid";
inline constexpr char BghTemporaryValueApplicationGroupIdentifier[] = "com.quillon.nettle.applicationGroupIdentifier";
inline constexpr char BghTemporaryValueLastSessionUseInfo[] = "com.quillon.nettle.lastSessionUseInfo";
inline constexpr char BghTemporaryValueSDKStartTime[] = "com.quillon.nettle.sdkstarttime";
inline constexpr char BghStrategyRequestURL[] = "BghStrategyRequestURL";
inline constexpr char BghCrashRequestURL[] = "BghCrashRequestURL";

// Stored values that outlast the process, and the keys under which record files are named.
inline constexpr char BghPersistentDeviceId[] = "com.quillon.nettle.deviceid";
inline constexpr char BghPersistentAppVersion[] = "com.quillon.nettle.appversion";
inline constexpr char BghPersistentGatewayIP[] = "com.quillon.nettle.gateway";
inline constexpr char BghPersistentDovel[] = "com.quillon.nettle.dovel";
inline constexpr char BghPersistentResponseMessage[] = "com.quillon.nettle.responseMsg";
inline constexpr char BghPersistentStrategy[] = "com.quillon.nettle.strategy";
inline constexpr char BghPersistentStrategyUpdateTime[] = "com.quillon.nettle.strategyTime";
inline constexpr char BghPersistentTimeDelta[] = "com.quillon.nettle.timedelta";
inline constexpr char BghPersistentTLSURL[] = "com.quillon.nettle.tlsurl";
inline constexpr char BghPersistentHTTPURL[] = "com.quillon.nettle.httpurl";
inline constexpr char BghPersistentCrashTLSURL[] = "com.quillon.nettle.crashtlsurl";
inline constexpr char BghPersistentCrashHTTPURL[] = "com.quillon.nettle.crashhttpurl";
inline constexpr char BghPersistentUserInfoFileName[] = "com.quillon.nettle.userinfo";
inline constexpr char BghPersistentExceptionUploadFileName[] = "com.quillon.nettle.exceptions";
inline constexpr char BghPersistentBlockExceptionUploadFileName[] = "com.quillon.nettle.blocks";
inline constexpr char BghPersistentExtensionCrashLogsFileName[] = "com.quillon.nettle.extensionCrash";
inline constexpr char BghPersistentApplicationCrashedLastSession[] = "com.quillon.nettle.crashedLastSession";
inline constexpr char BghPersistentApplicationReceivedMemeoryWarningLastSession[] =
    "com.quillon.nettle.memoryWarningLastSession";
inline constexpr char BghPersistentApplicationExitedSafelyLastSession[] = "com.quillon.nettle.exitSafelyLastSession";
inline constexpr char BghPersistentEventRecordCount[] = "com.quillon.nettle.eventRecordCount";
inline constexpr char BghPersistentEventTimeInterval[] = "com.quillon.nettle.eventTimeInterval";
inline constexpr char BghPersistentAppMemoryInfo[] = "com.quillon.nettle.memoryinfo";
inline constexpr char BghPersistentExitedOnStartUpLimitKey[] = "com.quillon.nettle.exitedonstartUplimitkey";
inline constexpr char NettleLaunchTimeArchiveKey[] = "com.quillon.nettle.launchtimeKey";
inline constexpr char BghPersistentPreviousSystemBootTime[] = "com.quillon.nettle.previousSystemBootTimeKey";

// Notifications inside the SDK.
inline constexpr char NettleCrashedNotification[] = "com.quillon.nettle.crashedNotification";
inline constexpr char NettleApplicationLifecycleChangedNotification[] =
    "com.quillon.nettle.applicationLifecycleChangedNotification";
inline constexpr char NettleApplicationDidReceivedMemoryWarningNotification[] =
    "com.quillon.nettle.applicationDidReceivedMemoryWarningNotification";
inline constexpr char NettleErrorDomain[] = "com.quillon.nettle.error";

// Types of exception records.
inline constexpr char BghCrashTypeNormal[] = "100";
inline constexpr char BghCrashTypeMerged[] = "200";
inline constexpr char BghCrashTypeCatchedNormal[] = "102";
inline constexpr char BghCrashTypeCatchedMerged[] = "202";
inline constexpr char BghCrashTypeBlockNormal[] = "103";
inline constexpr char BghCrashTypeCSharpNormal[] = "104";
inline constexpr char BghCrashTypeCSharpMerged[] = "204";
inline constexpr char BghCrashTypeExtensionNormal[] = "105";
inline constexpr char BghCrashTypeExtensionMerged[] = "205";
inline constexpr char BghCrashTypeLuaNormal[] = "106";
inline constexpr char BghCrashTypeJavaScriptNormal[] = "107";

// Keys of the records' value maps.
inline constexpr char BghPropertyMemorySize[] = "A1";
inline constexpr char BghPropertyDiskSize[] = "A2";
inline constexpr char BghPropertyCpuType[] = "A5";
inline constexpr char BghPropertyFREEMEM[] = "A9";
inline constexpr char BghPropertyFREESTORE[] = "A11";
inline constexpr char BghPropertyCOUNTRY[] = "A17";
inline constexpr char BghPropertySTARTTIME[] = "A18";
inline constexpr char BghPropertyUSERID[] = "A21";
inline constexpr char BghPropertyPRODVER[] = "A23";
inline constexpr char BghPropertyOSVER[] = "A24";
inline constexpr char BghPropertyTHREAD_STATES[] = "A35";
inline constexpr char BghPropertyAppBackGround[] = "A36";
inline constexpr char BghPropertyAPN[] = "A37";
inline constexpr char BghPropertyAppInfoEndAddr[] = "A39";
inline constexpr char BghPropertyApplicationName[] = "D3";
inline constexpr char BghPropertyAttachData[] = "attachDatas";
inline constexpr char BghPropertyCIUUID[] = "productIdentify";
inline constexpr char BghPropertyUserTag[] = "C01";
inline constexpr char BghUserKeyValuePrefix[] = "C03_";
inline constexpr char BghPropertyComponentInfos[] = "C04_SDK_INFO";
inline constexpr char BghPropertyIsAppStore[] = "F01";
inline constexpr char BghPropertyPrevStartTime[] = "F02";
inline constexpr char BghPropertyPrevEndTime[] = "F03";
inline constexpr char BghPropertyPrevSessionId[] = "F04";
inline constexpr char BghPropertyPrevUsedTime[] = "F05";
inline constexpr char BghPropertyCrashedLastSession[] = "F07";
inline constexpr char BghPropertyAppBuildNumber[] = "F09";
inline constexpr char BghPropertyIsFirstInstallation[] = "F11";
inline constexpr char BghPropertyIsDevelopmentDevice[] = "F12";

// Endpoints. Hosts are deployment settings; scheme and path bind.
std::string QorraTLSRequestUrl();  // Every upload goes here.
std::string QorraHttpRequestUrl();
std::string NettleTLSRequestUrl();  // Kept for the strategy's stored addresses; nothing sends there.
// The key that the server enciphers its strategies with, eight ASCII characters.
std::string StrategyKey();
// The second key of the built-in strategy, eight characters that nothing reads back.
std::string StrategyEncKey();

// The debug-log switch and the one log call of the SDK.
class BghConstants {
 public:
  static void enableDebugLog(bool on);
  static bool isDebugLogEnabled();
  // The text to standard error as "[Nettle] <text>" unless debug logging is on and the SDK logger keeps it, and in
  // every case to the SDK logger at the urgent level.
  static void levelLog(int level, const std::string& text);
};

// Debug and Info lines only while the switch is on; the others always. Each goes to standard error with its prefix.
enum class LogLevel { kDebug, kInfo, kWarning, kError, kPlain };
void NettleLog(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace nettle
