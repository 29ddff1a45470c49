#include "lite/application/Brisa/util/proto_def/records.h"
#include "lite/application/eduproto/proto/Cmd0x1000.pb.h"
#include "lite/application/eduproto/proto/Cmd0x104.pb.h"
#include "lite/application/eduproto/proto/CreditMsgPush.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x101.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x102.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x103.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x32d3.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x4.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x4d.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x4f.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x50.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x52.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x56.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x58.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x59.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x5e.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x5f.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x62.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x6c.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x6d.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x84.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x8c.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xb6.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xb7.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xb8.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xb9.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xba.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xbb.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xbd.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xbe.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xbf.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xc2.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xc3.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xd1.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xd2.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0xd3.pb.h"
#include "lite/application/eduproto/proto/SmallClassVideoRoomFork12.pb.h"
#include "lite/application/eduproto/proto/TreasureBoxWndForD12.pb.h"
#include "lite/application/eduproto/proto/d12_MsgType0x210_SubMsgType0x32d2_KickUser.pb.h"
#include "lite/application/eduproto/proto/d12_group_live_push_msg.pb.h"
#include "lite/application/eduproto/proto/handupv2_handup_push.pb.h"
#include "lite/application/eduproto/proto/msgtype0x210_submsgtype0xbc.pb.h"
#include "lite/application/eduproto/proto/nimbo_proxy_svr.pb.h"
#include "lite/application/eduproto/proto/tiny_kick.pb.h"

namespace Zuz::ProtoDef {

namespace box = quillon::zuz::RedEnvelope;
namespace cs = quillon::im::cs;
namespace push = quillon::im::s2c::msgtype0x210;

std::vector<CZuzProtoDef> Pushes() {
  return {
      ServerPush<push::submsgtype0x4::MsgBody>("0x210_0x4", "送道具", ForBoth),
      ServerPush<push::submsgtype0x4d::MsgBody>("0x210_0x4d", "成员列表变化/角色变化/标签变化", ForZUZ),
      ServerPush<push::submsgtype0x4f::MsgBody>("0x210_0x4f", "踢人", ForZUZ),
      ServerPush<push::submsgtype0x50::MsgBody>("0x210_0x50", "倒数/举手/邀请", ForZUZ),
      ServerPush<push::submsgtype0x52::MsgBody>("0x210_0x52", "聊天消息", ForZUZ),
      ServerPush<push::submsgtype0x56::MsgBody>("0x210_0x56", "聊天Tips", ForZUZ),
      ServerPush<push::submsgtype0x58::MsgBody>("0x210_0x58", "课堂模式变化", ForBoth),
      ServerPush<push::submsgtype0x59::MsgBody>("0x210_0x59", "人员进退房间|上下课", ForZUZ),
      ServerPush<push::submsgtype0x5e::MsgBody>("0x210_0x5e", "课堂设置/禁言/送花/频率", ForZUZ),
      ServerPush<push::submsgtype0x5f::MsgBody>("0x210_0x5f", "收藏/报名", ForZUZ),
      ServerPush<push::submsgtype0x62::MsgBody>("0x210_0x62", "公告栏/辅助公告栏", ForBoth),
      ServerPush<push::submsgtype0x6c::MsgBody>("0x210_0x6c", "成员备注姓名变化", ForBoth),
      ServerPush<push::submsgtype0x6d::MsgBody>("0x210_0x6d", "视频暂停通知", ForBoth),
      ServerPush<push::submsgtype0x84::MsgBody>("0x210_0x84", "签到/举手/答题卡", ForBoth),
      ServerPush<push::submsgtype0x8c::MsgBody>("0x210_0x8c", "通用通知通道", ForBoth),
      ServerPush<push::submsgtype0xb6::MsgBody>("0x210_0xb6", "上下课ForD12", ForD12),
      ServerPush<push::submsgtype0xb7::MsgBody>("0x210_0xb7", "成员列表变化/角色变化/标签变化ForD12", ForD12),
      ServerPush<push::submsgtype0xb8::MsgBody>("0x210_0xb8", "课堂设置/禁言/禁止/送花/频率/踢人变更ForD12", ForD12),
      ServerPush<push::submsgtype0xb9::MsgBody>("0x210_0xb9", "签到/举手/练习ForD12", ForD12),
      ServerPush<push::submsgtype0xba::MsgBody>("0x210_0xba", "课堂模式变化ForD12", ForD12),
      ServerPush<push::submsgtype0xbe::MsgBody>("0x210_0xbe", "踢出房间", ForD12),
      ServerPush<d12_MsgType0x210_SubMsgType0x32d2_KickUser::KickUser13010Msg>("0x210_0x32d2", "踢出房间", ForD12),
      ServerPush<push::submsgtype0xbb::MsgBody>("0x210_0xbb", "聊天消息ForD12", ForD12),
      ServerPush<push::submsgtype0xbd::MsgBody>("0x210_0xbd", "聊天Tips_ForD12", ForD12),
      ServerPush<cs::cmd0x1000::SSOPush_0x210_1001>("0x210_0x1000", "通用SSO_Push", ForBoth),
      ServerPush<push::submsgtype0xbf::MsgBody>("0x210_0xbf", "投票器", ForD12),
      ServerPush<box::RedEnvelopePushMsgBody>("0x210_0xc1", "Plimsoll鱼饼", ForD12),
      ServerPush<push::submsgtype0x101::MsgBody>("0x210_0x101", "云课堂流变化", ForD12),
      ServerPush<push::submsgtype0xc3::MsgBody>("0x210_0xc3", "直播信令化推送", ForD12),
      ServerPush<d12_video_room_manager::VideoRoomManagerPushMsgBody>("0x210_0x3001", "小班模式变化", ForD12),
      ServerPush<push::submsgtype0xc2::CouponMsgBody>("0x210_0xc4", "优惠券", ForD12),
      ServerPush<push::submsgtype0xd1::MsgBody>("0x210_0xd1", "课中推荐", ForD12),
      ServerPush<push::submsgtype0xd2::MsgBody>("0x210_0xd2", "学生编程练习", ForD12),
      ServerPush<push::submsgtype0xd3::MsgBody>("0x210_0xd3", "学生课中表扬", ForD12),
      ServerPush<push::submsgtype0x103::MsgBody>("0x210_0x103", "课堂直播间抽奖/Plimsoll推课", ForBoth),
      ServerPush<com::quillon::d12::intro::cmd0x104::IntroMsgBody>("0x210_0x104", "学生转介绍", ForD12),
      ServerPush<group_live_push_msg::MsgBody>("0x210_0x32ca", "6人小组直播间", ForD12),
      ServerPush<CreditMsgEntry>("0x210_0x32cb", "鱼饼变化", ForD12),
      ServerPush<push::submsgtype0x102::MsgBody>("0x210_0x102", "PlimsollSkarn/课堂流状态变更", ForBoth),
      ServerPush<tiny_kick::KickUidDeviceReq>("0x210_tiny.conn.kickOff", "登录互踢", ForD12),
      ServerPush<zuz_handup::ZuzRoomHandupPushMsgBody>("0x210_0x32c8", "举手PUSH指令v2", ForBoth),
      ServerPush<push::submsgtype0xbc::MsgBody>("0x210_0xbc", "Vantor课堂成员管理", ForZUZ),
      ServerPush<push::submsgtype0x32d3::MsgBody>("0x210_0x32d3", "数字答题卡", ForD12),
  };
}

void UseGeneralEditionPushBodies(Table& table) {
  SetPushBody<quillon::zuz::nimbo::PushMsgBody>(table.at("0x210_0x102"));
  SetPushBody<push::submsgtype0x103::MsgBodyForTarnLottery>(table.at("0x210_0x103"));
}

}  // namespace Zuz::ProtoDef
