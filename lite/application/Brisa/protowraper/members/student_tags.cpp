#include "lite/application/Brisa/protowraper/members/student_tags.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/eduproto/proto/Cmd0x3be.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3c5.pb.h"

namespace ZuzProto {

void StudentTagProto::FetchStudentTag(ClassController* pCT, const Reply& cb) {
  cs::cmd0x3be::ReqBody request;
  request.set_uint32_sub_cmd(1);
  request.mutable_msg_subcmd0x1_req_stutab_desc()->set_str_term_id(TermText(pCT));
  Send(pCT, "0x3be", request, cb);
}

void StudentTagProto::SetStudentTag(ClassController* pCT, uint64_t student, unsigned tagId, const Reply& cb) {
  cs::cmd0x3be::ReqBody request;
  request.set_uint32_sub_cmd(2);
  auto* tag = request.mutable_msg_subcmd0x2_req_set_stutab();
  tag->set_str_term_id(TermText(pCT));
  tag->set_uint64_stu_uin(student);
  tag->set_uint32_tab_id(tagId);
  Send(pCT, "0x3be", request, cb);
}

void StudentTagProto::FetchStudentTagByUin(uint64_t student, int aid, ClassController* pCT, const Reply& cb) {
  ZUZ_REQUIRE(pCT);
  cs::cmd0x3be::ReqBody request;
  request.set_uint32_sub_cmd(4);
  auto* query = request.mutable_msg_subcmd0x4_req_get_stu_table();
  query->set_tid(pCT->GetTermID());
  query->add_uinlist(student);
  if (aid != 0) query->set_aid(aid);
  Send(pCT, "0x3be", request, cb);
}

void StudentTagProto::SetStudentMultiTag(uint64_t student, int aid, std::vector<int> tagIds, ClassController* pCT,
                                         const Reply& cb) {
  ZUZ_REQUIRE(pCT);
  cs::cmd0x3be::ReqBody request;
  request.set_uint32_sub_cmd(3);
  auto* tags = request.mutable_msg_subcmd0x3_req_set_stu_tables();
  if (aid != 0) tags->set_aid(aid);
  tags->set_termid(pCT->GetTermID());
  tags->add_stu_uin(std::to_string(student));
  if (tagIds.empty()) tagIds = {0};
  for (const int id : tagIds) tags->add_tab_ids(id);
  Send(pCT, "0x3be", request, cb);
}

void UserClassInfoProto::SetStudentRemark(ClassController* pCT, uint64_t student, const QString& remark,
                                          const Reply& cb) {
  cs::cmd0x3c5::ReqBody request;
  request.set_uint32_sub_cmd(1);
  auto* fields = request.mutable_msg_subcmd0x1_req_setremark();
  fields->set_uint32_course_id(pCT->GetTermID());
  fields->set_uint64_uin(student);
  fields->set_str_remark(remark.toStdString());
  Send(pCT, "0x3c5", request, cb);
}

}  // namespace ZuzProto
