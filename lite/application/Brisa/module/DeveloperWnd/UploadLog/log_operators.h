#pragma once

#include <cstdint>
#include <vector>

// Who may ask this client for its logs, and who gets every reply: the deployment's support operators, then the ids that
// the server's common pair "UploadLogTo" lists. Main thread.
namespace Zuz::Logs {

// Duplicates stay; a bad entry of the pair is reported and skipped.
std::vector<uint64_t> LogOperators();
bool IsLogOperator(uint64_t uin);

}  // namespace Zuz::Logs
