#pragma once

#include "lite/application/Brisa/util/Upgrade/upgrade_package.h"

namespace Zuz::UpgradeUtil {

// What the decision knows of this client and this moment.
struct DecisionInputs {
  unsigned currentProto = 0;
  bool byUser = false;
  quint64 selfId = 0;     // 0 when nobody is signed in.
  quint64 visitorId = 0;  // Decides for the nobody.
  unsigned nowHour = 0;   // yyyyMMddhh, local time.
  bool debugBuild = false;
  bool tipShownToday = false;  // For this role.
};

enum class OfferKind { kNone, kManual, kGray, kFormal };

struct Decision {
  bool valid = false;  // The information had a formal package.
  OfferKind chosen = OfferKind::kNone;
  bool cancelled = false;  // Chosen, but in another number segment than the running version.
  OfferedPackage offer;
  bool force = false;
  bool silent = false;
  bool showAfterDownload = false;
  bool runningIsBeta = false;
  bool redPoint = false;
  bool askWebsite = false;  // The user asked and nothing is offered.

  bool ShowsWindow() const { return chosen != OfferKind::kNone && !cancelled; }
};

// Chooses among the manual, gray and formal packages of one role's upgrade information.
Decision DecideUpgrade(const Json::Value& root, const DecisionInputs& inputs);

}  // namespace Zuz::UpgradeUtil
