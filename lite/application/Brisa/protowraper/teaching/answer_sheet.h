#pragma once

#include "lite/application/Brisa/protowraper/wrapper_types.h"

// The answer sheet is not for D12 classrooms; the practice of RequestExam is only for them.
namespace ZuzProto::AnswerSheetProto {

void GetConfig(ClassController* pCT, const Reply& cb);
void GetCurrentAnswerSheet(ClassController* pCT, const Reply& cb);
void StartAnswer(ClassController* pCT, unsigned startTime, unsigned answerTime, unsigned seq, int style,
                 unsigned optionsCount, const Reply& cb);
void EndAnswer(ClassController* pCT, unsigned seq, const Reply& cb);
void CommitAnswer(ClassController* pCT, unsigned seq, const std::vector<unsigned>& answers, const Reply& cb);
void GetAnswerResult(ClassController* pCT, unsigned seq, const Reply& cb);
void RequestExam(ClassController* pCT, const Reply& cb);

}  // namespace ZuzProto::AnswerSheetProto
