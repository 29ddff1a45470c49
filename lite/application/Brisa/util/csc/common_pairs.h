#pragma once

#include <QString>

// The pairs that the server delivers to all clients.
namespace Zuz::CSC {

inline constexpr char kStrKeyTinyOrSSORule[] = "TinyAndSSOUseRuleV2";
inline constexpr char kStrKeyEnableQualityReport[] = "EnableQualityReport";
inline constexpr char kStrKeyEnableQualityCommonReport[] = "EnableQualityCommonReport";

// An absent key gives false and leaves `value` alone. Text that is no number reads as 0, and gives false too.
bool GetCommonPairValue(const QString& key, QString& value, bool unused = true);
bool GetCommonPairValue(const QString& key, unsigned& value, bool unused = true);

void FetchCommonCSCFromKESTO();

}  // namespace Zuz::CSC
