#pragma once

#include <QString>
#include <vector>

#include "lite/application/Brisa/util/csc/pair_keys.h"

// The pairs that the server delivers to all clients. Until this run's fetch succeeds, those of an earlier run serve.
// Main thread.
namespace Zuz::CSC {

// An absent key gives false and leaves `value` alone. Text that is no number reads as 0, and gives false too.
bool GetCommonPairValue(const QString& key, QString& value, bool unused = true);
bool GetCommonPairValue(const QString& key, unsigned& value, bool unused = true);
// Appends.
bool GetCommonPairStrArray(const QString& key, std::vector<QString>& values, bool unused = true);

void FetchCommonCSCFromKESTO();
// Takes the configuration service's reply. One of another shape changes nothing.
void OnCommonPairsReply(const std::string& reply);

}  // namespace Zuz::CSC
