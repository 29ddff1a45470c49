#include "lite/NettleCocoa/LogicManager/common_upload_logic.h"

#include <future>

#include "lite/NettleCocoa/KyteProtocol/kyte_serializer.h"
#include "lite/NettleCocoa/Modules/Analytics/environment_info.h"
#include "lite/NettleCocoa/Utility/device.h"
#include "lite/NettleCocoa/Utility/helper.h"
#include "lite/NettleCocoa/constants.h"
#include "platform/base/text.h"

namespace nettle {
namespace {

constexpr size_t kLeastReplyBytes = 4;
constexpr int kHttpOk = 200;

std::string HeaderOf(const platform::net::HttpResponse& response, std::string_view name) {
  for (const auto& [key, value] : response.headers) {
    if (platform::ToLower(key) == platform::ToLower(name)) return value;
  }
  return {};
}

}  // namespace

std::mutex& BghCommonUploadLogic::StoreLock(const std::string& key) {
  static std::mutex* guard = new std::mutex;
  static auto* locks = new std::map<std::string, std::mutex>;
  const std::lock_guard lock(*guard);
  return (*locks)[key];
}

std::map<std::string, std::string> BghCommonUploadLogic::httpHeaderField() {
  return BghKyteSerializer::identityHeaders(kyteCMDString());
}

void BghCommonUploadLogic::main() {
  if (isCancelled()) {
    NettleLog(LogLevel::kDebug, "BEGIN failed: %s", description().c_str());
    return;
  }
  NettleLog(LogLevel::kDebug, "BEGIN: %s", description().c_str());
  setExecuting(true);
  std::shared_ptr<BghKyteObject> model;
  bool stored = true;
  {
    const std::lock_guard lock(StoreLock(persistFileKey()));
    model = kyteModel();
    if (!model) {
      shouldRetry = false;
      setError("no model to excute");
      finish();
      return;
    }
    if (shouldPersist()) stored = Persist(model);
  }
  if (shouldPersist()) {
    persistentSuccessed(stored);
    if (!stored) {
      setError("persist file error");
      finish();
      return;
    }
  }
  if (isCancelled() || !shouldUpload()) {
    NettleLog(LogLevel::kDebug, "success excute persist %s", description().c_str());
    setError({});
    finish();
    return;
  }
  Upload(model);
  finish();
}

bool BghCommonUploadLogic::Persist(const std::shared_ptr<BghKyteObject>& model) {
  BghDataManager& store = BghDataManager::sharedManager();
  std::promise<std::pair<std::string, bool>> written;
  store.persistObj(StoreValue(model), persistType(), false, [&](const std::string& name, bool success) {
    written.set_value({name, success});
  });
  const auto [name, success] = written.get_future().get();
  if (name.empty() || !success) return false;
  file_name_ = name;
  store.persistValue(persistFileKey(), name);
  // Both are on the disk before the upload starts, which a crash may cut short.
  store.flush();
  return true;
}

void BghCommonUploadLogic::Upload(const std::shared_ptr<BghKyteObject>& model) {
  const std::optional<Bytes> body = BghKyteSerializer::dataWithKYTEObject(*model, requestReservedInfo());
  if (!body) {
    setError("KyteSerializer error nil data");
    return;
  }
  const std::string url = requestUrlString() + "?aid=" + BghHelper::generateUUID();
  NettleLog(LogLevel::kDebug, "request url %s", url.c_str());
  BghHttpRequest request(url, platform::ToString(*body), httpHeaderField(),
                         [this](const platform::net::HttpResponse& response) { handleResponse(response); });
  request.start(idleTimeout);
}

void BghCommonUploadLogic::handleResponse(const platform::net::HttpResponse& response) {
  if (response.error != platform::net::kOk) {
    if (BghEnvironmentInfo::sharedInfo().reachabilityState() == 1) shouldRetry = false;
    setError(response.error_text.empty() ? "transport error" : response.error_text);
    return;
  }
  const std::string identifier = HeaderOf(response, "Nettle-Version");
  if (identifier.empty()) {
    setError("Response Data invalid : empty server identifier");
    return;
  }
  if (identifier.substr(0, identifier.find('/')) != "nettle") {
    setError("Response Data invalid : invalid server identifier name");
    return;
  }
  if (HeaderOf(response, "nstat") == "7" && response.body.empty()) {
    reportSuccessed(true);
    Accepted();
    setError({});
    return;
  }
  const std::string declared = HeaderOf(response, "Content-Length");
  const auto length = platform::ParseNumber<uint64_t>(declared);
  if (response.status != kHttpOk || !length || *length != response.body.size() ||
      response.body.size() < kLeastReplyBytes) {
    setError("Response Data invalid");
    return;
  }
  handleResponseData(response.body);
}

void BghCommonUploadLogic::handleResponseData(ByteView body) {
  if (isCancelled()) return;
  const std::shared_ptr<BghResponsePkg> package = BghKyteSerializer::responsePkgWithData(body);
  if (!package) {
    setError("Error While Parsing ResponseData");
    reportSuccessed(false);
    return;
  }
  NettleLog(LogLevel::kDebug, "response %s", package->description().c_str());
  BghDataManager& store = BghDataManager::sharedManager();
  store.persistValue(BghPersistentGatewayIP, package->gatewayIp);
  // A reply without a clock leaves the last difference in force.
  if (package->serverTime && *package->serverTime > 0) {
    store.persistValue(BghPersistentTimeDelta, StoreValue(*package->serverTime - BghHelper::currentTimeStamp()));
  }
  store.persistValue(BghPersistentResponseMessage, package->status);
  if (package->cmd == BghStrategyResponseCMD) baseStrategyRequest(*package);
  if (!package->dovel.empty()) BghDevice::currentDevice().setDovel(package->dovel);
  if (package->result != 0) {
    reportSuccessed(false);
    setError("server response result not valid " + std::to_string(package->result));
    return;
  }
  NettleLog(LogLevel::kDebug, "success excute persist & upload %s", description().c_str());
  reportSuccessed(true);
  Accepted();
  setError({});
}

void BghCommonUploadLogic::Accepted() {
  const std::lock_guard lock(StoreLock(persistFileKey()));
  removeSentRecords();
  BghDataManager::sharedManager().flush();
}

void BghCommonUploadLogic::removeSentRecords() {
  BghDataManager::sharedManager().deleteFileWithKey(persistFileKey(), persistType());
}

void BghCommonUploadLogic::baseStrategyRequest(const BghResponsePkg& package) {
  if (!package.sBuffer) return;
  const std::shared_ptr<BghQorraStrategy> strategy = BghKyteSerializer::strategyWithData(*package.sBuffer, true);
  NettleLog(LogLevel::kDebug, "strategy %s", strategy ? strategy->description().c_str() : "(null)");
  if (!strategy) return;
  BghDataManager& store = BghDataManager::sharedManager();
  store.saveValue(BghPersistentStrategy, StoreValue(std::static_pointer_cast<BghKyteObject>(strategy)), true,
                  [](const std::string&) { NettleLog(LogLevel::kInfo, "Processed remote strategy"); });
  store.persistValue(BghPersistentStrategyUpdateTime, StoreValue(strategy->strategylastUpdateTime));
  const auto save_url = [&](const char* key, const std::string& url, const char* scheme) {
    if (url.starts_with(scheme)) store.persistValue(key, url);
  };
  save_url(BghPersistentHTTPURL, strategy->url, "http:");
  save_url(BghPersistentTLSURL, strategy->httpsUrl, "https:");
  save_url(BghPersistentCrashHTTPURL, strategy->expUrl, "http:");
  save_url(BghPersistentCrashTLSURL, strategy->httpsExpUrl, "https:");
  store.persistValue(BghPersistentEventRecordCount, StoreValue(int64_t{strategy->eventRecordCount}));
  store.persistValue(BghPersistentEventTimeInterval, StoreValue(int64_t{strategy->eventTimeInterval}));
}

}  // namespace nettle
