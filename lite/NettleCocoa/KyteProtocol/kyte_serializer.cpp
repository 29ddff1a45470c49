#include "lite/NettleCocoa/KyteProtocol/kyte_serializer.h"

#include "lite/NettleCocoa/Modules/Analytics/environment_info.h"
#include "lite/NettleCocoa/Persistence/data_manager.h"
#include "lite/NettleCocoa/Utility/bundle.h"
#include "lite/NettleCocoa/Utility/device.h"
#include "lite/NettleCocoa/constants.h"
#include "lite/NettleCocoa/sdk_version.h"

namespace nettle {
namespace {

constexpr size_t kMostAppIdLength = 50;
constexpr char kDetail[] = "detail";

std::string UserIdOrUnknown() {
  const std::string user = BghDataManager::sharedManager().fetchStringForKey(BghTemporaryValueUserId);
  return user.empty() ? "Unknown" : user;
}

int64_t StrategyUpdateTime() {
  const StoreValue stored = BghDataManager::sharedManager().fetchValueForKey(BghPersistentStrategyUpdateTime);
  return stored.IsNumber() ? stored.Integer().value_or(0) : 0;
}

}  // namespace

std::shared_ptr<BghRequestPkg> BghKyteSerializer::requestPackageWithReserveInfo(const StringMap* reserveInfo) {
  BghDataManager& store = BghDataManager::sharedManager();
  const std::string appId = store.fetchStringForKey(BghTemporaryValueAppId);
  if (appId.empty() || appId.size() > kMostAppIdLength) {
    NettleLog(LogLevel::kDebug, "appid invalid,will not request");
    return nullptr;
  }
  BghBundle& bundle = BghBundle::currentBundle();
  BghDevice& device = BghDevice::currentDevice();
  auto package = std::make_shared<BghRequestPkg>();
  package->platformId = kPlatformId;
  package->prodId = appId;
  package->bundleId = bundle.bundleIdentifier();
  package->version = bundle.fullBundleVersion();
  package->channel = bundle.customizedChannel();
  package->sdkVer = kSdkVersion;
  package->model = device.hardwareModel();
  package->osVer = device.fullSystemVersion();
  package->reserved = StringMap{
      {"A21", UserIdOrUnknown()},
      {"F12", device.isDevelopmentDevice() ? "1" : "0"},
      {"F11", store.fetchValueForKey(BghTemporaryValueIsFirstTimeInstallation).Flag() ? "1" : "0"},
      {"F09", bundle.bundleBuild()},
      {"D3", bundle.applicatiionName()},
  };
  const std::string session = store.fetchStringForKey(BghTemporaryValueSessionID);
  if (!session.empty()) package->sessionId = session;
  if (reserveInfo) {
    for (const auto& [key, value] : *reserveInfo) (*package->reserved)[key] = value;
  }
  package->strategylastUpdateTime = StrategyUpdateTime();
  package->sdkId = "com.quillon.nettle.oa";
  package->deviceId = device.deviceIdentifier();
  package->apn = BghEnvironmentInfo::sharedInfo().networkAPN();
  const std::string dovel = store.fetchStringForKey(BghPersistentDovel);
  if (!dovel.empty()) package->dovel = dovel;
  package->networkType = "Unknown";
  package->idfv = BghDevice::idfv();
  return package;
}

BghUniPacket BghKyteSerializer::uniPacket() {
  BghUniPacket packet = BghUniPacket::packet();
  packet.envelope.sServantName = "QorraServer";
  packet.envelope.sFuncName = "sync";
  return packet;
}

Bytes BghKyteSerializer::encode(ByteView data, CodecError* error) {
  auto compressed = BghKYTE::dataByGZipCompressing(data, error);
  return compressed ? std::move(*compressed) : platform::ToBytes(data);
}

Bytes BghKyteSerializer::decode(ByteView data, CodecError* error) {
  const auto deciphered = BghKYTE::dataByDECryptDES(data, StrategyKey());
  const ByteView plain = deciphered ? ByteView(*deciphered) : data;
  CodecError failure;
  auto inflated = BghKYTE::dataByGZipDecompressing(plain, &failure);
  if (inflated) return std::move(*inflated);
  if (error) *error = failure;
  return platform::ToBytes(data);
}

std::optional<Bytes> BghKyteSerializer::dataWithKYTEObject(const BghKyteObject& record, const StringMap* reserveInfo) {
  const std::shared_ptr<BghRequestPkg> package = requestPackageWithReserveInfo(reserveInfo);
  if (!package) return std::nullopt;
  if (const std::optional<Bytes> fields = record.toData()) {
    package->sBuffer = encode(*fields);
  } else {
    // A record that cannot be written is not sent as an empty one.
    return std::nullopt;
  }
  if (dynamic_cast<const BghUserInfoPackage*>(&record)) {
    package->cmd = BghAnalyticRequestCMD;
  } else if (dynamic_cast<const BghExceptionUploadPackage*>(&record)) {
    package->cmd = BghCrashRequestCMD;
  }
  BghUniPacket packet = uniPacket();
  packet.putObjectAttr(kDetail, *package);
  NettleLog(LogLevel::kDebug, "start requestPkg %s ", package->description().c_str());
  return packet.toData();
}

std::shared_ptr<BghResponsePkg> BghKyteSerializer::responsePkgWithData(ByteView data) {
  const std::optional<BghUniPacket> packet = BghUniPacket::fromData(data);
  if (!packet || !packet->attributes.uniAttributes.count(kDetail)) return nullptr;
  return packet->getObjectAttr<BghResponsePkg>(kDetail);
}

std::shared_ptr<BghQorraStrategy> BghKyteSerializer::strategyWithData(ByteView data, bool decoding) {
  if (data.empty()) return nullptr;
  const Bytes plain = decoding ? decode(data) : platform::ToBytes(data);
  auto strategy = std::make_shared<BghQorraStrategy>();
  return strategy->fromData(plain) ? strategy : nullptr;
}

std::map<std::string, std::string> BghKyteSerializer::identityHeaders(const std::string& cmd) {
  BghBundle& bundle = BghBundle::currentBundle();
  BghDevice& device = BghDevice::currentDevice();
  return {
      {"platformId", std::to_string(kPlatformId)},
      {"prodId", BghDataManager::sharedManager().fetchStringForKey(BghTemporaryValueAppId)},
      {"cmd", cmd},
      {"appVer", bundle.fullBundleVersion()},
      {"bundleId", bundle.bundleIdentifier()},
      {"sdkVer", kSdkVersion},
      {"model", device.hardwareModel()},
      {"os", device.fullSystemVersion()},
      {"strategylastUpdateTime", std::to_string(StrategyUpdateTime())},
  };
}

}  // namespace nettle
