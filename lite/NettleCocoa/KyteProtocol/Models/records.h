#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lite/NettleCocoa/KyteProtocol/CocoaKyte/kyte_record.h"

// The records that the SDK stores and uploads. Tags, required flags and defaults are part of the server's format.
namespace nettle {

using StringMap = std::map<std::string, std::string>;

struct BghAppSession : BghKyteObjectV2<BghAppSession> {
  static constexpr const char* kTypeName = "qorra.AppSession";
  std::string sessionId;
  std::optional<std::vector<std::string>> events;
  static constexpr auto kyteFields() {
    return std::tuple(Field(0, true, "sessionId", &BghAppSession::sessionId),
                      Field(1, false, "events", &BghAppSession::events));
  }
};

struct BghAppInfo : BghKyteObjectV2<BghAppInfo> {
  static constexpr const char* kTypeName = "qorra.AppInfo";
  std::string name, arch, UUID, baseAddr, ver;
  std::optional<StringMap> valueMap;
  static constexpr auto kyteFields() {
    return std::tuple(Field(0, true, "name", &BghAppInfo::name), Field(1, false, "arch", &BghAppInfo::arch),
                      Field(2, false, "UUID", &BghAppInfo::UUID), Field(3, false, "baseAddr", &BghAppInfo::baseAddr),
                      Field(4, false, "ver", &BghAppInfo::ver), Field(5, false, "valueMap", &BghAppInfo::valueMap));
  }
};

struct BghAttachment : BghKyteObjectV2<BghAttachment> {
  static constexpr const char* kTypeName = "qorra.Attachment";
  static constexpr int8_t kTextFile = 11;
  int8_t type = 0;
  std::string fileName;
  std::optional<Bytes> data;
  static constexpr auto kyteFields() {
    return std::tuple(Field(0, true, "type", &BghAttachment::type),
                      Field(1, true, "fileName", &BghAttachment::fileName),
                      Field(2, false, "data", &BghAttachment::data));
  }
};

struct BghExceptionUpload : BghKyteObjectV2<BghExceptionUpload> {
  static constexpr const char* kTypeName = "qorra.ExceptionUpload";
  std::string type;
  int64_t crashTime = 0;
  std::string expName, expMessage, expAddr, crashThread, callStack;
  std::optional<StringMap> allStacks;
  std::string expuid;
  std::shared_ptr<BghAppSession> session;
  int32_t crashCount = 0;
  std::string userid, deviceId;
  std::shared_ptr<BghAppInfo> appInfo;
  std::optional<std::vector<std::shared_ptr<BghAppInfo>>> libInfos, plugins;
  std::optional<std::vector<std::shared_ptr<BghAttachment>>> attaches;
  std::optional<StringMap> valueMap, userMap;
  std::string gatewayIp;
  bool coldStart = true;
  static constexpr auto kyteFields() {
    using R = BghExceptionUpload;
    return std::tuple(Field(0, true, "type", &R::type), Field(1, true, "crashTime", &R::crashTime),
                      Field(2, true, "expName", &R::expName), Field(3, false, "expMessage", &R::expMessage),
                      Field(4, false, "expAddr", &R::expAddr), Field(5, false, "crashThread", &R::crashThread),
                      Field(6, false, "callStack", &R::callStack), Field(7, false, "allStacks", &R::allStacks),
                      Field(8, false, "expuid", &R::expuid), Field(9, false, "session", &R::session),
                      Field(10, false, "crashCount", &R::crashCount), Field(11, false, "userid", &R::userid),
                      Field(12, false, "deviceId", &R::deviceId), Field(13, false, "appInfo", &R::appInfo),
                      Field(14, false, "libInfos", &R::libInfos), Field(15, false, "plugins", &R::plugins),
                      Field(16, false, "attaches", &R::attaches), Field(17, false, "valueMap", &R::valueMap),
                      Field(18, false, "userMap", &R::userMap), Field(19, false, "gatewayIp", &R::gatewayIp),
                      Field(20, false, "coldStart", &R::coldStart));
  }
};

struct BghExceptionUploadPackage : BghKyteObjectV2<BghExceptionUploadPackage> {
  static constexpr const char* kTypeName = "qorra.ExceptionUploadPackage";
  std::vector<std::shared_ptr<BghExceptionUpload>> list;
  static constexpr auto kyteFields() { return std::tuple(Field(0, true, "list", &BghExceptionUploadPackage::list)); }
};

struct BghSummaryInfo : BghKyteObjectV2<BghSummaryInfo> {
  static constexpr const char* kTypeName = "qorra.SummaryInfo";
  int64_t startTime = 0;
  int8_t startType = 0;
  std::string userId, proceName, sessionId;
  std::optional<StringMap> valueMap;
  std::string gatewayIp;
  bool coldStart = true;
  static constexpr auto kyteFields() {
    using R = BghSummaryInfo;
    return std::tuple(Field(0, true, "startTime", &R::startTime), Field(1, true, "startType", &R::startType),
                      Field(2, false, "userId", &R::userId), Field(3, false, "proceName", &R::proceName),
                      Field(4, false, "sessionId", &R::sessionId), Field(5, false, "valueMap", &R::valueMap),
                      Field(6, false, "gatewayIp", &R::gatewayIp), Field(7, false, "coldStart", &R::coldStart));
  }
};

struct BghUserInfoPackage : BghKyteObjectV2<BghUserInfoPackage> {
  static constexpr const char* kTypeName = "qorra.UserInfoPackage";
  int8_t type = 0;
  std::string proceName, deviceId;
  std::optional<std::vector<std::shared_ptr<BghSummaryInfo>>> list;
  std::optional<StringMap> valueMap;
  static constexpr auto kyteFields() {
    using R = BghUserInfoPackage;
    return std::tuple(Field(0, true, "type", &R::type), Field(1, false, "proceName", &R::proceName),
                      Field(2, false, "deviceId", &R::deviceId), Field(3, false, "list", &R::list),
                      Field(4, false, "valueMap", &R::valueMap));
  }
};

struct BghRequestPkg : BghKyteObjectV2<BghRequestPkg> {
  static constexpr const char* kTypeName = "qorra.RequestPkg";
  int32_t platformId = 0;
  std::string prodId, bundleId, version, channel, sdkVer;
  int32_t cmd = 0;
  Bytes sBuffer;
  std::string model, osVer;
  std::optional<StringMap> reserved;
  std::optional<std::string> sessionId;
  int64_t strategylastUpdateTime = 0;
  std::string sdkId, deviceId, apn;
  int64_t uploadTime = 0;
  std::string imei;
  std::optional<std::string> dovel;
  std::string imsi, mac, androidId, networkType, idfv;
  static constexpr auto kyteFields() {
    using R = BghRequestPkg;
    return std::tuple(Field(0, true, "platformId", &R::platformId), Field(1, true, "prodId", &R::prodId),
                      Field(2, true, "bundleId", &R::bundleId), Field(3, true, "version", &R::version),
                      Field(4, false, "channel", &R::channel), Field(5, true, "sdkVer", &R::sdkVer),
                      Field(6, true, "cmd", &R::cmd), Field(7, true, "sBuffer", &R::sBuffer),
                      Field(8, false, "model", &R::model), Field(9, false, "osVer", &R::osVer),
                      Field(10, false, "reserved", &R::reserved), Field(11, false, "sessionId", &R::sessionId),
                      Field(12, false, "strategylastUpdateTime", &R::strategylastUpdateTime),
                      Field(13, false, "sdkId", &R::sdkId), Field(14, false, "deviceId", &R::deviceId),
                      Field(15, false, "apn", &R::apn), Field(16, false, "uploadTime", &R::uploadTime),
                      Field(17, false, "imei", &R::imei), Field(18, false, "dovel", &R::dovel),
                      Field(19, false, "imsi", &R::imsi), Field(20, false, "mac", &R::mac),
                      Field(21, false, "androidId", &R::androidId), Field(22, false, "networkType", &R::networkType),
                      Field(23, false, "idfv", &R::idfv));
  }
};

struct BghResponsePkg : BghKyteObjectV2<BghResponsePkg> {
  static constexpr const char* kTypeName = "qorra.ResponsePkg";
  int8_t result = 0;
  int32_t cmd = 0;
  std::optional<Bytes> sBuffer;
  std::string gatewayIp;
  std::optional<int64_t> serverTime;  // Absent in replies that carry no clock.
  std::string status, dovel;
  std::optional<StringMap> valueMap;
  static constexpr auto kyteFields() {
    using R = BghResponsePkg;
    return std::tuple(Field(0, true, "result", &R::result), Field(1, true, "cmd", &R::cmd),
                      Field(2, false, "sBuffer", &R::sBuffer), Field(3, false, "gatewayIp", &R::gatewayIp),
                      Field(4, false, "serverTime", &R::serverTime), Field(5, false, "status", &R::status),
                      Field(6, false, "dovel", &R::dovel), Field(7, false, "valueMap", &R::valueMap));
  }
};

struct BghQorraSecurity : BghKyteObjectV2<BghQorraSecurity> {
  static constexpr const char* kTypeName = "qorra.QorraSecurity";
  std::string encKey, encPubKey;
  static constexpr auto kyteFields() {
    return std::tuple(Field(0, true, "encKey", &BghQorraSecurity::encKey),
                      Field(1, true, "encPubKey", &BghQorraSecurity::encPubKey));
  }
};

struct BghQorraStrategy : BghKyteObjectV2<BghQorraStrategy> {
  static constexpr const char* kTypeName = "qorra.QorraStrategy";
  bool enable = true, enableUserInfo = true, enableQuery = true;
  std::string url, expUrl;
  std::shared_ptr<BghQorraSecurity> security;
  std::optional<StringMap> valueMap;
  int64_t strategylastUpdateTime = 0;
  std::string httpsUrl, httpsExpUrl;
  int32_t eventRecordCount = 0, eventTimeInterval = 0;
  static constexpr auto kyteFields() {
    using R = BghQorraStrategy;
    return std::tuple(Field(0, true, "enable", &R::enable), Field(1, true, "enableUserInfo", &R::enableUserInfo),
                      Field(2, true, "enableQuery", &R::enableQuery), Field(3, false, "url", &R::url),
                      Field(4, false, "expUrl", &R::expUrl), Field(5, false, "security", &R::security),
                      Field(6, false, "valueMap", &R::valueMap),
                      Field(7, false, "strategylastUpdateTime", &R::strategylastUpdateTime),
                      Field(8, false, "httpsUrl", &R::httpsUrl), Field(9, false, "httpsExpUrl", &R::httpsExpUrl),
                      Field(10, false, "eventRecordCount", &R::eventRecordCount),
                      Field(11, false, "eventTimeInterval", &R::eventTimeInterval));
  }

  // Equal when their bytes are.
  bool Equals(const BghQorraStrategy& other) const { return toData() == other.toData(); }
  // A value-map entry reads as true when, past blanks, a sign and zeros, it begins with Y, y, T, t or 1 to 9.
  bool ValueIsTrue(const std::string& key) const;
  std::optional<int64_t> ValueNumber(const std::string& key) const;
};

// The text's boolean reading: blanks, an optional sign and leading zeros skipped, then Y, y, T, t or 1 to 9.
bool TextIsTrue(std::string_view text);

}  // namespace nettle
