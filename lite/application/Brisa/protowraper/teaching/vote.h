#pragma once

#include <QVariant>

#include "lite/application/Brisa/protowraper/wrapper_types.h"

// D12 only. An accepted begin, end or close is recorded as a teacher's operation.
namespace ZuzProto::VoteProto {

void BeginVote(ClassController* pCT, unsigned voteId, unsigned voteTime, unsigned resultCount, bool multipleChoice,
               unsigned rightAnswer, bool isVoteTimeSet, int type, const QString& rightAnswerText,
               const TracedReply& cb);
void EndVote(ClassController* pCT, unsigned voteId, const TracedReply& cb);
void CloseVote(ClassController* pCT, unsigned voteId, const TracedReply& cb);
void FetchResult(ClassController* pCT, unsigned voteId, unsigned maxNum, const Reply& cb);
// Sends nothing for the vote 0.
void FetchRankingInfo(ClassController* pCT, unsigned voteId, unsigned firstRank, unsigned lastRank, const Reply& cb);
void FetchState(ClassController* pCT, unsigned maxNum, const Reply& cb);
// An unsigned answer goes as a number, any other as text.
void CommitVoteData(ClassController* pCT, unsigned voteId, QVariant answer, const TracedReply& cb);

}  // namespace ZuzProto::VoteProto
