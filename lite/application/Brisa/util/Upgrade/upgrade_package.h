#pragma once

#include <QString>
#include <map>
#include <string>

namespace Json {
class Value;
}

namespace Zuz::UpgradeUtil {

// One offered client package, by the keys of the upgrade information: "url", "version", "tips",
// "forceupgradeprotoverrange", "downloadpageurl", "minosversion", "md5", and for the gray package "tailrange",
// "timerange", "uinrange" and "protorange". Every key of its kind is present; an absent one holds the empty text.
using PackageDescription = std::map<std::string, QString>;

struct OfferedPackage {
  PackageDescription description;
  unsigned protoVersion = 0;
};

// Reads one member ("package", "beta" or "check_upgrade") of the upgrade information. A missing member, or one of
// another type, gives an empty description and version 0; a value of the wrong type counts as absent. Never throws.
OfferedPackage ParseUpgradePkgInfo(const Json::Value& root, const QString& member);

// Whether the package's lowest operating-system level admits this system, whose level is 0.
bool IsOsSupportUpdate(const PackageDescription& description);

}  // namespace Zuz::UpgradeUtil
