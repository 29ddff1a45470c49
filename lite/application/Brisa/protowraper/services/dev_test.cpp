#include "lite/application/Brisa/protowraper/services/dev_test.h"

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/eduproto/proto/Cmd0x311.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3a4.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3b0.pb.h"
#include "lite/application/eduproto/proto/Cmd0x414.pb.h"

namespace ZuzProto::DevTest {
namespace {

void FillRichText(auto* rich, const QString& text, unsigned time, const std::string& pictureMd5) {
  enum ElementType { kText = 1, kFace = 2, kPicture = 3 };
  constexpr unsigned kRandom = 123456789;
  constexpr unsigned kFaceIndex = 5187;

  auto* attributes = rich->mutable_msg_attr();
  attributes->set_uint32_time(time);
  attributes->set_uint32_random(kRandom);
  attributes->set_uint32_color(0);
  attributes->set_uint32_effect(0);
  attributes->set_uint32_char_set(0);
  attributes->set_uint32_pitch_and_family(0);

  const auto add = [rich](ElementType type) {
    auto* element = rich->add_rpt_msg_elems();
    element->set_uint32_elem_type(type);
    return element;
  };
  add(kText)->mutable_msg_text()->set_bytes_str(text.toStdString());
  add(kFace)->mutable_msg_face()->set_uint32_index(kFaceIndex);
  add(kPicture)->mutable_msg_not_online_image()->set_bytes_pic_md5(pictureMd5);
}

}  // namespace

void SendTextMsg(Controller* pCT, unsigned courseId, const QString& text, unsigned seq, unsigned divSeq, unsigned time,
                 int label, const QString& remark, const std::string& pictureMd5) {
  const auto send = [&](const char* cmd, auto request) {
    request.mutable_msg_routing_head()->mutable_msg_zuz()->set_uint32_course_id(courseId);
    auto* head = request.mutable_msg_content_head();
    head->set_uint32_pkg_num(1);
    head->set_uint32_pkg_index(0);
    head->set_uint32_div_seq(divSeq);
    FillRichText(request.mutable_msg_body()->mutable_msg_rich_text(), text, time, pictureMd5);
    request.set_uint32_msg_seq(seq);
    request.set_uint32_msg_rand(courseId);
    if (label > 0) request.set_uint32_label(label);
    if (!remark.isEmpty()) request.set_str_remark(remark.toStdString());
    request.set_uint32_uid_type(0);
    Send(pCT, cmd, request, _ProtCallbackNull_);
  };
  if (pCT->IsForD12Class()) return send("0x414", cs::cmd0x414::ReqBody());
  send("0x3a4", cs::cmd0x3a4::ReqBody());
}

void FetchPicMsgUrl(Controller* pCT, const std::string& fileId, const Reply& cb) {
  cs::cmd0x3b0::ReqBody request;
  request.set_uint32_sub_cmd(1);
  auto* file = request.add_rpt_msg_req_file_param();
  file->set_bytes_file_id(fileId);
  file->set_str_req_size("0");
  Send(pCT, "0x3b0", request, cb);
}

void SendFlower(Controller* pCT, unsigned courseId, unsigned roomId, const QString& fromMark, const QString& fromNick,
                uint64_t toUin, const QString& toNick, const Reply& cb) {
  if (!ZUZ_ASSERT(!pCT->IsForD12Class())) return;
  cs::cmd0x311::ReqBody request;
  request.set_uint32_sub_cmd(2);
  request.set_uint32_item_id(1);
  auto* gift = request.mutable_msg_set_req_body();
  gift->set_uint32_group_id(courseId);
  gift->set_uint32_room_id(roomId);
  gift->set_uint64_dest_uin(toUin);
  gift->set_uint32_course_abs_id(courseId);
  gift->set_uint32_buss_type(5);
  gift->set_uint32_auth_type(1);
  gift->set_uint32_auth_key(courseId);
  gift->set_str_dest_nick(toNick.toStdString());
  gift->set_str_from_nick(fromNick.toStdString());
  gift->set_str_from_mark(fromMark.toStdString());
  Send(pCT, "0x311", request, cb);
}

}  // namespace ZuzProto::DevTest
