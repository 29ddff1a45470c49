#include "tests/service/tools/student_notices.h"

#include <json/value.h>
#include <json/writer.h>

#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x50e.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x62.pb.h"
#include "tests/service/classroom/introduction.h"
#include "tests/service/messaging/commands.h"
#include "tests/service/requests/classes.h"
#include "tests/service/requests/configuration.h"
#include "tests/support/home.h"

namespace service {
namespace {

namespace notice = quillon::im::cs::cmd0x6ff::subcmd0x50e;
namespace notice_push = quillon::im::s2c::msgtype0x210::submsgtype0x62;

constexpr uint32_t kFetchNotice = 2;
constexpr uint32_t kFetchSubNotice = 3;
constexpr uint32_t kNoticeChanged = 1;
constexpr uint32_t kSubNoticeChanged = 2;
constexpr uint32_t kChanged = 1;

}  // namespace

StudentNotices::StudentNotices(LocalService& service)
    : service_(service), classes_(service.Use<Classes>()), commands_(service.Use<Commands>()) {
  // The teacher's text comes from the introduction; its answer gains the web form here.
  service.Use<Introduction>();
  Commands::Handler earlier = commands_.HandlerOf("0x6ff_0x50e");
  commands_.HandleMessage<notice::ReqBody>(
      "0x6ff_0x50e", [this, earlier](uint64_t uin, const notice::ReqBody& request) -> Reply {
        notice::RspBody reply;
        reply.set_uint32_sub_cmd(request.uint32_sub_cmd());
        if (request.uint32_sub_cmd() == kFetchSubNotice) {
          const uint32_t term_id = request.msg_subcmd0x3_req().uint32_course_abs_id();
          auto& got = *reply.mutable_msg_subcmd0x3_rsp();
          got.set_uint32_course_id(term_id);
          if (const auto sub = sub_notices.find(term_id); sub != sub_notices.end() && sub->second.remain_seconds > 0) {
            got.set_int32_remain_time(sub->second.remain_seconds);
            got.set_str_url(sub->second.url);
          }
          return Reply::Of(reply);
        }
        if (!earlier) return Reply::Of(reply);
        Reply answer = earlier({.uin = uin, .command = "0x6ff_0x50e", .body = request.SerializeAsString()});
        if (request.uint32_sub_cmd() != kFetchNotice || answer.code != 0 || !reply.ParseFromString(answer.body))
          return answer;
        const uint32_t term_id = request.msg_subcmd0x2_req().uint32_course_abs_id();
        if (const auto web = web_urls.find(term_id); web != web_urls.end() && !web->second.empty()) {
          reply.mutable_msg_subcmd0x2_rsp()->set_uint32_use_web(1);
          reply.mutable_msg_subcmd0x2_rsp()->set_string_url(web->second);
        }
        return Reply::Of(reply);
      });

  service.http().Route("*", kPagePath, [](const Request&) {
    return Response::Html(test_support::ReadFile(test_support::SourcePath("tests/service/tools/pages/notice.html")));
  });
  service.http().Route("*", kPicturePath, [](const Request&) {
    return Response::Content(
        "image/png", test_support::ReadFile(test_support::SourcePath("tests/service/tools/pages/public_notice.png")));
  });
}

void StudentNotices::SetWebNotice(uint32_t term_id, const std::string& url) {
  const auto lock = service_.Lock();
  web_urls[term_id] = url;
  notice_push::MsgBody push;
  push.set_uint32_sub_cmd(kNoticeChanged);
  push.set_uint32_opertype(kChanged);
  push.set_uint32_course_id(term_id);
  PushToPresent(term_id, push.SerializeAsString());
}

void StudentNotices::PushSubNotice(uint32_t term_id, const SubNotice& sub) {
  const auto lock = service_.Lock();
  sub_notices[term_id] = sub;
  notice_push::MsgBody push;
  push.set_uint32_sub_cmd(kSubNoticeChanged);
  push.set_uint32_course_id(term_id);
  auto& update = *push.mutable_msg_subcmd0x2_sub_notice_update();
  update.set_uint32_course_id(term_id);
  update.set_int32_remain_time(sub.remain_seconds);
  update.set_str_url(sub.url);
  PushToPresent(term_id, push.SerializeAsString());
}

void StudentNotices::SetPublicNotice(const std::string& picture_url, const std::string& title,
                                     const std::string& content, const std::string& click_url) {
  Json::Value item;
  Json::Value& notice = item["PublicNoticeInfoForStu"];
  notice["NoticeImageUrl"] = picture_url;
  notice["NoticeTitle"] = title;
  notice["NoticeContent"] = content;
  notice["NoticeClickUrl"] = click_url;
  service_.Use<Configuration>().SetItem(kPublicNoticeItem, Json::writeString(Json::StreamWriterBuilder(), item));
}

void StudentNotices::PushToPresent(uint32_t term_id, const std::string& body) {
  for (uint64_t member : classes_.states[term_id].present) {
    commands_.Send(member, {.command = "0x62", .body = body, .store_sequence = commands_.NextStoreSequence()});
  }
}

}  // namespace service
