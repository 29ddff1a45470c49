#pragma once

#include "lite/application/Brisa/protowraper/wrapper_types.h"

namespace ZuzProto::StudentTagProto {

void FetchStudentTag(ClassController* pCT, const Reply& cb);
void SetStudentTag(ClassController* pCT, uint64_t student, unsigned tagId, const Reply& cb);
void FetchStudentTagByUin(uint64_t student, int aid, ClassController* pCT, const Reply& cb);
void SetStudentMultiTag(uint64_t student, int aid, std::vector<int> tagIds, ClassController* pCT, const Reply& cb);

}  // namespace ZuzProto::StudentTagProto

namespace ZuzProto::UserClassInfoProto {
void SetStudentRemark(ClassController* pCT, uint64_t student, const QString& remark, const Reply& cb);
}  // namespace ZuzProto::UserClassInfoProto
