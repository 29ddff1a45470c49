#include "lite/NettleCocoa/LogicManager/crash_logic.h"

#include <algorithm>
#include <future>

#include "lite/NettleCocoa/Interface/nettle.h"
#include "lite/NettleCocoa/Modules/Analytics/environment_info.h"
#include "lite/NettleCocoa/Modules/CrashHandler/crash_report.h"
#include "lite/NettleCocoa/Modules/Logger/console_log.h"
#include "lite/NettleCocoa/Modules/Logger/logger.h"
#include "lite/NettleCocoa/Modules/MethodTracing/zorbit_tracker.h"
#include "lite/NettleCocoa/Utility/bundle.h"
#include "lite/NettleCocoa/Utility/device.h"
#include "lite/NettleCocoa/Utility/helper.h"
#include "lite/NettleCocoa/sdk_manager.h"
#include "lite/NettleCocoa/sdk_version.h"
#include "platform/base/text.h"
#include "platform/system/folders.h"

namespace nettle {
namespace {

std::string Printf(const char* format, auto... values) {
  char text[1024];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::shared_ptr<BghAttachment> TextAttachment(const char* name, const std::string& text) {
  auto attachment = std::make_shared<BghAttachment>();
  attachment->type = BghAttachment::kTextFile;
  attachment->fileName = name;
  attachment->data = Bytes(text.begin(), text.end());
  return attachment;
}

bool IsCrashType(const std::string& type) { return type == BghCrashTypeNormal || type == BghCrashTypeMerged; }

}  // namespace

std::shared_ptr<BghExceptionUploadPackage> BghCrashLogic::exceptionUploadPackage() {
  std::shared_ptr<BghExceptionUploadPackage> package;
  if (const auto stored = BghDataManager::sharedManager().fetchObjWithKey(persistFileKey(), persistType())) {
    package = stored->As<BghExceptionUploadPackage>();
  }
  if (!package) package = std::make_shared<BghExceptionUploadPackage>();
  auto& list = package->list;
  std::erase(list, nullptr);
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->crashTime < b->crashTime; });
  if (list.size() > kMostStoredRecords) {
    const size_t excess = list.size() - kMostStoredRecords;
    NettleLog(LogLevel::kDebug, "ExceptionUploadPackage crash count : %zu is %zu more than max : %zu\nstart delete",
              list.size(), excess, kMostStoredRecords);
    list.erase(list.begin(), list.begin() + static_cast<ptrdiff_t>(excess));
  }
  return package;
}

void BghCrashLogic::addValueMap(StringMap& values) {
  BghDevice& device = BghDevice::currentDevice();
  BghDataManager& store = BghDataManager::sharedManager();
  values[BghPropertyCpuType] = device.cpuArch();
  values[BghPropertyFREEMEM] = BghDevice::freeMemeory();
  values[BghPropertyMemorySize] = BghDevice::totalMemeory();
  values[BghPropertyFREESTORE] = BghDevice::freeDiskSpace();
  values[BghPropertyDiskSize] = BghDevice::totalDiskSpace();
  values[BghPropertyIsAppStore] = BghHelper::isTheAppStoreEnvironment() ? "1" : "0";
  values[BghPropertyPRODVER] = BghBundle::currentBundle().fullBundleVersion();
  const int64_t event = BghEnvironmentInfo::sharedInfo().lastEvent();
  values[BghPropertyAppBackGround] = event == kDidEnterBackground || event == kWillResignActive ? "1" : "0";
  const StoreValue last_session = store.fetchValueForKey(BghTemporaryValueLastSessionUseInfo);
  if (const StoreDictionary* last = last_session.Dictionary()) {
    for (const auto& [key, value] : *last) values[key] = value.Description();
  }
  const std::string start = store.fetchStringForKey(BghTemporaryValueSDKStartTime);
  if (!start.empty()) values[BghPropertySTARTTIME] = start;
  values[BghPropertyCOUNTRY] = BghDevice::countryCode();
  values[BghPropertyAPN] = BghEnvironmentInfo::sharedInfo().networkAPN();
  values[BghPropertyComponentInfos] = BghHelper::componentInfos();
  values[BghPropertyCIUUID] = BghBundle::currentBundle().ciUUID();
}

void BghCrashLogic::addAttachment(BghExceptionUpload& record) {
  std::vector<std::shared_ptr<BghAttachment>> attachments;
  attachments.push_back(TextAttachment("zorbitlog.txt", BghZorbitTracker::trackLog()));
  if (IsCrashType(record.type)) {
    const std::string log = generateCrashLog(record);
    NettleLog(LogLevel::kDebug, "crashLog : %s", log.c_str());
    attachments.push_back(TextAttachment("crash.log", log));
  }
  if (BghLogger::isLogUserActivied()) attachments.push_back(TextAttachment("nettlelog.txt", BghLogger::logs()));
  const BghSDKConfig* config = BghSDKManager::sharedManager().configuration();
  if (config && config->consolelogEnable)
    attachments.push_back(TextAttachment("consolelog.txt", BghConsoleLog::logs()));
  if (const auto memory = BghDevice::getProcessMemoryInfo())
    attachments.push_back(TextAttachment("meminfo.txt", *memory));
  record.attaches = std::move(attachments);
}

std::string BghCrashLogic::generateCrashLog(const BghExceptionUpload& record) {
  BghBundle& bundle = BghBundle::currentBundle();
  BghDevice& device = BghDevice::currentDevice();
  BghDataManager& store = BghDataManager::sharedManager();
  BghCrashReport& report = BghCrashReport::sharedReport();
  std::string text;
  text += "Hardware Model: " + device.hardwareModel() + "\n";
  text += Printf("Process: %s [%lu]\n", bundle.processName().c_str(),
                 static_cast<unsigned long>(BghHelper::getProcessId()));
  text += "Path: " + platform::system::ResourceFolder().string() + "\n";
  text += "Identifier: " + bundle.bundleIdentifier() + "\n";
  text += "Version: " + bundle.fullBundleVersion() + "\n";
  text += "Code Type: X86_64\n";
  text += Printf("Parent Process: %s [%lu]\n\n", BghHelper::getParentProcessName().c_str(),
                 static_cast<unsigned long>(BghHelper::getParentProcessId()));
  text += "Date/Time: " + BghHelper::getFullTimeMsStr() + "\n";
  text += "OS Version: " + device.fullSystemVersion() + "\n";
  text += "Report Version: 11\n\n";
  const auto start = platform::ParseNumber<int64_t>(store.fetchStringForKey(BghTemporaryValueSDKStartTime));
  if (start && *start > 0) text += "SDK start time: " + BghHelper::getFullTimeStrBy(*start / 1000) + "\n";
  text += std::string("VEXA SDK Version: ") + kSdkFriendlyVersion + "\n";
  if (!record.userid.empty()) text += "VEXA user id : " + record.userid + "\n";
  if (!record.deviceId.empty()) text += "VEXA DeviceId: " + record.deviceId + "\n";
  text += "VEXA APP KEY: " + store.fetchStringForKey(BghTemporaryValueAppId) + "\n\n";
  text += "Last Exception :\n" + record.callStack + "\n------\n\n";
  text += "Exception Type: " + record.expName + " " + record.expMessage + "\n";
  text += "Exception Codes: fault addr: " + record.expAddr + "\n";
  if (report.crashedThread) {
    text += Printf("Crashed Thread: %d %s\n\n", static_cast<int>(report.crashedThread->index),
                   report.crashedThread->name.c_str());
  }
  for (const auto& thread : report.threads) {
    text += thread->name.empty()
                ? Printf("Thread %d\n", static_cast<int>(thread->index))
                : Printf("Thread %d Name: %s\n", static_cast<int>(thread->index), thread->name.c_str());
    for (const std::string& line : thread->callStackSymbols()) text += line + "\n";
    text += "\n";
  }
  text += report.threadState() + "\n\nBinary Images:\n";
  for (const BghBinaryImage& image : report.images) {
    text += Printf("%#10llx - %#10llx ", static_cast<unsigned long long>(image.baseAddress),
                   static_cast<unsigned long long>(image.endAddress)) +
            (image.name == bundle.processName() ? "appinfo:" : " ") + image.arch + " <" + image.uuid + "> " +
            image.name + "\n";
  }
  text += "----------------------end--------------------\n";
  return text;
}

std::shared_ptr<BghKyteObject> BghCrashLogic::kyteModel() {
  if (package_) return package_;
  package_ = exceptionUploadPackage();
  if (crashModel) {
    BghExceptionUpload& record = *crashModel;
    BghDataManager& store = BghDataManager::sharedManager();
    BghBundle& bundle = BghBundle::currentBundle();
    const std::string user = store.fetchStringForKey(BghTemporaryValueUserId);
    record.userid = user.empty() ? "Unknown" : user;
    record.deviceId = BghDevice::currentDevice().deviceIdentifier();
    record.gatewayIp = store.fetchStringForKey(BghPersistentGatewayIP);
    StringMap values = record.valueMap.value_or(StringMap());
    addValueMap(values);
    record.session = std::make_shared<BghAppSession>();
    record.session->sessionId = store.fetchStringForKey(BghTemporaryValueSessionID);
    record.session->events.emplace();
    record.appInfo = std::make_shared<BghAppInfo>();
    record.appInfo->arch = bundle.executableArch;
    record.appInfo->baseAddr = bundle.executableBaseAddress;
    record.appInfo->name = bundle.processName();
    record.appInfo->UUID = bundle.executableUUID;
    if (isCrashed) {
      const StoreValue tag = store.fetchValueForKey(BghTemporaryValueTag);
      if (!tag.IsNull()) values[BghPropertyUserTag] = tag.Description();
      if (IsCrashType(record.type)) {
        if (const std::optional<std::string> attachment = Nettle::delegateAttachment(record)) {
          NettleLog(LogLevel::kInfo, "Attachment : %s", attachment->c_str());
          values[BghPropertyAttachData] = *attachment;
        }
      }
      const StoreValue user_values = store.fetchValueForKey(BghTemporaryValueUserKeyValue);
      if (const StoreDictionary* pairs = user_values.Dictionary()) {
        for (const auto& [key, value] : *pairs) values[key] = value.Description();
      }
    }
    addAttachment(record);
    record.valueMap = std::move(values);
    package_->list.push_back(crashModel);
  }
  for (const auto& record : package_->list) sent_.insert(record->expuid);
  return package_;
}

void BghCrashLogic::removeSentRecords() {
  // Records stored since this upload began (a crash during it) stay.
  const std::shared_ptr<BghExceptionUploadPackage> stored = exceptionUploadPackage();
  const size_t before = stored->list.size();
  std::erase_if(stored->list, [&](const auto& record) { return sent_.count(record->expuid) > 0; });
  if (stored->list.empty()) {
    BghDataManager::sharedManager().deleteFileWithKey(persistFileKey(), persistType());
  } else if (stored->list.size() != before) {
    std::promise<void> written;
    BghDataManager::sharedManager().persistObj(StoreValue(std::static_pointer_cast<BghKyteObject>(stored)),
                                               persistType(), false,
                                               [&](const std::string&, bool) { written.set_value(); });
    written.get_future().wait();
  }
}

void BghCrashLogic::persistentSuccessed(bool success) {
  if (success) {
    NettleLog(LogLevel::kInfo, "Persistent %s info successed", recordKind());
  } else {
    NettleLog(LogLevel::kError, "Persistent %s info failed", recordKind());
  }
}

void BghCrashLogic::reportSuccessed(bool success) {
  if (success) {
    NettleLog(LogLevel::kInfo, "Report %s info successed", recordKind());
  } else {
    NettleLog(LogLevel::kError, "Report %s info failed", recordKind());
  }
}

}  // namespace nettle
