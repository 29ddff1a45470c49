#include "lite/application/Brisa/util/proto_def/records.h"
#include "lite/application/eduproto/proto/Cmd0x1000.pb.h"
#include "lite/application/eduproto/proto/Cmd0x1001.pb.h"
#include "lite/application/eduproto/proto/Cmd0x1004.pb.h"
#include "lite/application/eduproto/proto/Cmd0x2000.pb.h"
#include "lite/application/eduproto/proto/Cmd0x311.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3a0.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3a4.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3a6.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3aa.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3ab.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3af.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3b0.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3b3.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3b5.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3ba.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3be.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3c5.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3cd.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3d6.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3e0.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3f4.pb.h"
#include "lite/application/eduproto/proto/Cmd0x40f.pb.h"
#include "lite/application/eduproto/proto/Cmd0x410.pb.h"
#include "lite/application/eduproto/proto/Cmd0x411.pb.h"
#include "lite/application/eduproto/proto/Cmd0x412.pb.h"
#include "lite/application/eduproto/proto/Cmd0x413.pb.h"
#include "lite/application/eduproto/proto/Cmd0x414.pb.h"
#include "lite/application/eduproto/proto/Cmd0x415.pb.h"
#include "lite/application/eduproto/proto/Cmd0x504.pb.h"
#include "lite/application/eduproto/proto/Cmd0x50a.pb.h"
#include "lite/application/eduproto/proto/Cmd0x510.pb.h"
#include "lite/application/eduproto/proto/Cmd0x52b.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x505.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x508.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x509.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x50e.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x50f.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x52a.pb.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x52c.pb.h"
#include "lite/application/eduproto/proto/d12_course_info.pb.h"
#include "lite/application/eduproto/proto/d12_user_list_svr.pb.h"

namespace Zuz::ProtoDef {

namespace big = quillon::im::cs::cmd0x6ff;
namespace cs = quillon::im::cs;

std::vector<CZuzProtoDef> NumberedCommands() {
  return {
      Command<cs::cmd0x311::ReqBody, cs::cmd0x311::RspBody>("0x311", "送道具", ForZUZ),
      Command<cs::cmd0x3a0::ReqBody, cs::cmd0x3a0::RspBody>("0x3a0", "离开房间/心跳/点名", ForZUZ),
      Command<cs::cmd0x3a4::ReqBody, cs::cmd0x3a4::RspBody>("0x3a4", "发送聊天消息", ForZUZ),
      Command<cs::cmd0x3a6::ReqBody, cs::cmd0x3a6::RspBody>("0x3a6", "拉起唤起临时会话签名", ForBoth),
      Command<cs::cmd0x3aa::ReqBody, cs::cmd0x3aa::RspBody>("0x3aa", "设置/拉取说话模式", ForZUZ),
      Command<cs::cmd0x3ab::ReqBody, cs::cmd0x3ab::RspBody>("0x3ab", "老师|上下课/心跳/切换模式", ForZUZ),
      Command<cs::cmd0x3af::ReqBody, cs::cmd0x3af::RspBody>("0x3af", "老师|禁言/限制发图/限频", ForZUZ),
      Command<cs::cmd0x3b0::ReqBody, cs::cmd0x3b0::RspBody>("0x3b0", "拉取聊天消息图片URL", ForBoth),
      Command<cs::cmd0x3b3::ReqBody, cs::cmd0x3b3::RspBody>("0x3b3", "设置课堂角色/拉取可配置身份id列表", ForBoth),
      Command<cs::cmd0x3b5::ReqBody, cs::cmd0x3b5::RspBody>("0x3b5", "课程对应的机构大厅信息/课程对应的讨论群",
                                                            ForBoth),
      Command<cs::cmd0x3ba::ReqBody, cs::cmd0x3ba::RspBody>("0x3ba", "拉黑课堂成员", ForBoth),
      Command<cs::cmd0x3be::ReqBody, cs::cmd0x3be::RspBody>("0x3be", "设置/拉取学员标签描述", ForZUZ),
      Command<cs::cmd0x3c5::ReqBody, cs::cmd0x3c5::RspBody>("0x3c5", "设置备注/拉取学员到课次数和时长", ForBoth),
      Command<cs::cmd0x3cd::ReqBody, cs::cmd0x3cd::RspBody>("0x3cd", "老师|发言冷却时间", ForZUZ),
      Command<cs::cmd0x3d6::ReqBody, cs::cmd0x3d6::RspBody>("0x3d6", "课堂评论", ForZUZ),
      Command<cs::cmd0x3e0::ReqBody, cs::cmd0x3e0::RspBody>("0x3e0", "签到/答题", ForZUZ),
      Command<cs::cmd0x3f4::ReqBody, cs::cmd0x3f4::RspBody>("0x3f4", "通用数据通道", ForZUZ),
      Command<cs::cmd0x1000::ReqBody, cs::cmd0x1000::RspBody>("0x1000", "通用SSO发送请求", ForBoth),
      Command<cs::cmd0x1004::ReqBody, cs::cmd0x1004::RspBody>("0x1004", "通用HTTP请求", ForBoth),
      Command<cs::cmd0x2000::ReqBody, cs::cmd0x2000::RspBody>("0x2000", "答题卡", ForBoth),
      Command<cs::cmd0x40f::ReqBody, cs::cmd0x40f::RspBody>("0x40f", "老师|上下课/心跳/切换模式", ForD12),
      Command<cs::cmd0x410::ReqBody, cs::cmd0x410::RspBody>("0x410", "离开房间/心跳ForD12", ForD12),
      Command<cs::cmd0x411::ReqBody, cs::cmd0x411::RspBody>("0x411", "老师|禁言/限制发图/限频", ForD12),
      Command<cs::cmd0x412::ReqBody, cs::cmd0x412::RspBody>("0x412", "签到/答题", ForD12),
      Command<cs::cmd0x413::ReqBody, cs::cmd0x413::RspBody>("0x413", "设置/拉取说话模式", ForD12),
      Command<cs::cmd0x414::ReqBody, cs::cmd0x414::RspBody>("0x414", "发送聊天消息", ForD12),
      Command<cs::cmd0x415::ReqBody, cs::cmd0x415::RspBody>("0x415", "通用上报", ForBoth),
      Command<cs::cmd0x1001::ReqBody, cs::cmd0x1001::RspBody>("0x1001", "灰度课程查询/设置", ForZUZ),
      BigDataCommand<cs::subcmd0x504::ReqBody, cs::subcmd0x504::RspBody>("0x6ff_0x504", "拉取课程列表或信息", ForZUZ),
      BigDataCommand<big::subcmd0x505::ReqBody, big::subcmd0x505::RspBody>("0x6ff_0x505", "拉取课程信息/踢人", ForBoth),
      BigDataCommand<big::subcmd0x508::ReqBody, big::subcmd0x508::RspBody>("0x6ff_0x508", "通用配置", ForBoth),
      BigDataCommand<big::subcmd0x509::ReqBody, big::subcmd0x509::RspBody>("0x6ff_0x509", "拉取课堂发言情况", ForZUZ),
      BigDataCommand<cs::subcmd0x50a::ReqBody, cs::subcmd0x50a::RspBody>("0x6ff_0x50a", "权限列表和设置角色", ForZUZ),
      BigDataCommand<big::subcmd0x50e::ReqBody, big::subcmd0x50e::RspBody>("0x6ff_0x50e", "公告栏或辅助公告栏", ForZUZ),
      BigDataCommand<big::subcmd0x50f::ReqBody, big::subcmd0x50f::RspBody>("0x6ff_0x50f", "课堂成员搜索", ForZUZ),
      BigDataCommand<cs::subcmd0x510::ReqBody, cs::subcmd0x510::RspBody>("0x6ff_0x510", "课堂成员列表", ForZUZ),
      BigDataCommand<big::subcmd0x52a::ReqBody, big::subcmd0x52a::RspBody>("0x6ff_0x52a",
                                                                           "拉取举手列表和课堂信息ForD12", ForD12),
      BigDataCommand<cs::subcmd0x52b::ReqBody, cs::subcmd0x52b::RspBody>("0x6ff_0x52b", "拉取课堂发言情况ForD12",
                                                                         ForD12),
      BigDataCommand<big::subcmd0x52c::ReqBody, big::subcmd0x52c::RspBody>("0x6ff_0x52c", "课堂成员搜索ForD12", ForD12),
      BigDataCommand<d12_course_info::GetCourseLessonReq, d12_course_info::GetCourseLessonRsp>(
          "GetCourseLesson", "拉取Lesson信息", ForD12),
      // Unlike its siblings this is not sent as big data. Its types read the bodies of the D12 member list too.
      Command<d12_user_list_svr::ReqBody, d12_user_list_svr::RspBody>("0x6ff_0x529", "获取在线列表", ForD12),
  };
}

}  // namespace Zuz::ProtoDef
