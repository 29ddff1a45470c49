#include "lite/application/Brisa/util/Upgrade/upgrade_decision.h"

#include "platform/base/json.h"

#include "lite/application/Brisa/util/Upgrade/range_list.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::UpgradeUtil {
namespace {

constexpr unsigned kSmallSegment = 10000;
constexpr unsigned kLargeSegment = 100000000;
constexpr unsigned kLargestSmallVersion = 99999;
constexpr int kTailDigits = 10;

bool InList(uint64_t value, const QString& list) { return Misc::IsNumberInRangeFromPos<uint64_t>(value, list, 0); }
bool InList32(uint32_t value, const QString& list) { return Misc::IsNumberInRangeFromPos<uint32_t>(value, list, 0); }

bool IsGrayForThisUser(const OfferedPackage& gray, const DecisionInputs& in) {
  const PackageDescription& rules = gray.description;
  const QString& tails = rules.at("tailrange");
  const QString& uins = rules.at("uinrange");
  const QString& times = rules.at("timerange");
  ZUZ_INFO("【升级检测】灰度包 version={} protover={} tailrange={} uinrange={} timerange={} protorange={} now={}",
           rules.at("version"), gray.protoVersion, tails, uins, times, rules.at("protorange"), in.nowHour);
  const bool protoMatch = InList32(in.currentProto, rules.at("protorange"));
  if (!protoMatch && gray.protoVersion <= in.currentProto) return false;

  const bool tail = tails.isEmpty() || InList(in.selfId % kTailDigits, tails);
  bool uin = uins.isEmpty() || InList(in.selfId, uins);
  if (!uin && in.selfId == 0) uin = InList(in.visitorId % kTailDigits, uins);
  const bool time = times.isEmpty() || InList32(in.nowHour, times);
  const bool both = !tails.isEmpty() && !uins.isEmpty();
  const bool chosen = time && (protoMatch || (uin && tail) || (both && (uin || tail)));
  if (!chosen) {
    ZUZ_INFO("【升级检测】当前用户不符合灰度包的策略 TailMatch={} UinMatch={} TimeMatch={}", tail, uin, time);
  }
  return chosen;
}

bool IsForced(const OfferedPackage& offer, const DecisionInputs& in) {
  return InList32(in.currentProto, offer.description.at("forceupgradeprotoverrange")) && !in.debugBuild;
}

}  // namespace

Decision DecideUpgrade(const Json::Value& root, const DecisionInputs& in) {
  Decision decision;
  if (!ZUZ_CHECK_AS(AssertCheck, root.isObject(), "root.isObject() && !root.isNull()")) return decision;
  const unsigned cur = in.currentProto;
  const OfferedPackage manual = ParseUpgradePkgInfo(root, "check_upgrade");
  const OfferedPackage gray = ParseUpgradePkgInfo(root, "beta");
  const OfferedPackage formal = ParseUpgradePkgInfo(root, "package");
  if (!ZUZ_CHECK_AS(AssertCheck, !formal.description.empty() && formal.protoVersion > 0,
                    "!mapFormalPkg.empty() && dwFormalProtoVer > 0")) {
    return decision;
  }
  decision.valid = true;
  const bool grayOs = gray.description.empty() || IsOsSupportUpdate(gray.description);
  const bool formalOs = IsOsSupportUpdate(formal.description);
  const PackageDescription& f = formal.description;
  ZUZ_INFO("【升级检测】正式包 md5={} url={} version={} tips={} protover={} cur={} force={} page={} byUser={}",
           f.at("md5"), f.at("url"), f.at("version"), f.at("tips"), formal.protoVersion, cur,
           f.at("forceupgradeprotoverrange"), f.at("downloadpageurl"), in.byUser);

  const bool manualNewer = manual.protoVersion > cur;
  if (manualNewer)
    ZUZ_INFO("【升级检测】手动升级包 version={} protover={}", manual.description.at("version"), manual.protoVersion);
  if (manualNewer && in.byUser) {
    decision.chosen = OfferKind::kManual;
    decision.offer = manual;
  } else if (gray.protoVersion != 0 && grayOs && IsGrayForThisUser(gray, in)) {
    decision.chosen = OfferKind::kGray;
    decision.offer = gray;
    decision.force = IsForced(gray, in);
    ZUZ_INFO("【升级检测】当前用户有一个灰度包，可以升级！Force={} curProto={} toProto={}", decision.force, cur,
             gray.protoVersion);
  } else if (cur < formal.protoVersion && formalOs) {
    decision.chosen = OfferKind::kFormal;
    decision.offer = formal;
    decision.force = IsForced(formal, in);
    ZUZ_INFO("【升级检测】当前用户有一个正式包，可以升级！Force={} curProto={} toProto={}", decision.force, cur,
             formal.protoVersion);
  }

  const bool large = std::max({formal.protoVersion, gray.protoVersion, manual.protoVersion}) > kLargestSmallVersion;
  const unsigned segment = large ? kLargeSegment : kSmallSegment;
  if (decision.chosen != OfferKind::kNone) {
    if (decision.offer.protoVersion / segment != cur / segment) {
      ZUZ_ERROR("【升级检测】目标版本{}与当前版本{}不在同一号段，取消升级", decision.offer.protoVersion, cur);
      decision.cancelled = true;
    }
    decision.silent = !in.byUser;
    decision.showAfterDownload = decision.force || in.byUser || !in.tipShownToday;
  }
  decision.runningIsBeta = gray.protoVersion <= cur && formal.protoVersion < gray.protoVersion;
  decision.askWebsite = decision.chosen == OfferKind::kNone && in.byUser;
  decision.redPoint = manualNewer || decision.chosen == OfferKind::kGray || decision.chosen == OfferKind::kFormal;
  return decision;
}

}  // namespace Zuz::UpgradeUtil
