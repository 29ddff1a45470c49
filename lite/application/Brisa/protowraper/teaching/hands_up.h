/*
 * Declares the requests for raised hands in a classroom: listing them, answering one, finishing or
 * cancelling an answer, and calling on a student or replying to such a call. The functions return
 * nothing, so a caller learns the outcome through the callback it passes last.
 */
#pragma once

#include "lite/application/Brisa/protowraper/wrapper_types.h"

namespace ZuzProto::HandsUpProto {

void FetchHandsList(ClassController* pCT, const Reply& cb);
void Answer(ClassController* pCT, uint64_t student, const Reply& cb);
void FinishAnswer(ClassController* pCT, uint64_t student, const Reply& cb);
void CancelAnswer(ClassController* pCT, uint64_t student, const Reply& cb);
// Takes no student, unlike CancelAnswer, which withdraws the answer of the one it names.
void CancelAllAnswer(ClassController* pCT, unsigned seq, const Reply& cb);
void ChangeHandsStatus(ClassController* pCT, unsigned status, const QString& question, const QString& nick, int role,
                       int sex, int label, const QString& remark, int uidType, bool mode, unsigned sessionId,
                       unsigned seq, const Reply& cb);

// Not in D12.
void TeacherCallStudentAnswer(ClassController* pCT, uint64_t student, const QString& nick, int role, int sex, int label,
                              const QString& remark, int uidType, bool call, bool mode, unsigned sessionId,
                              unsigned seq, const Reply& cb);
void StudentAnswerCall(ClassController* pCT, bool accept, unsigned seq, const Reply& cb);

}  // namespace ZuzProto::HandsUpProto
