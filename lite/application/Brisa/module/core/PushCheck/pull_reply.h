#pragma once

#include <QString>

#include "lite/application/Brisa/module/core/PushCheck/reliable_sequence.h"
#include "platform/base/json.h"

// Reads the answers of the endpoint from which missed pushes are fetched.
namespace Zuz::ReliablePush {

enum FetchType : int { kFetchLost = 0, kFetchTail = 1, kFetchInit = 2, kFetchNone = 3 };

// Nothing if the member is absent, or no number that a sequence could reach.
std::optional<int64_t> SequenceNumber(const Json::Value& object, std::string_view key);

// The reply's "result" object, or null if the fetch has failed.
Json::Value PreParseRsp(int errorCode, const QString& text);

// Stores one dimension's part of a result. Each message starts as a copy of `blank`.
void TraversalMsgLst(const Json::Value& response, FetchType type, unsigned termId, const PushMsg& blank,
                     Sequence& sequence);

}  // namespace Zuz::ReliablePush
