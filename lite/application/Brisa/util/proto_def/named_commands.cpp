#include "lite/application/Brisa/util/proto_def/records.h"
#include "lite/application/eduproto/proto/Cmd0x410.pb.h"
#include "lite/application/eduproto/proto/Cmd0x412.pb.h"
#include "lite/application/eduproto/proto/CouponForD12.pb.h"
#include "lite/application/eduproto/proto/GetPindleSignatureV2Req.pb.h"
#include "lite/application/eduproto/proto/SmallClassVideoRoomFork12.pb.h"
#include "lite/application/eduproto/proto/TreasureBoxWndForD12.pb.h"
#include "lite/application/eduproto/proto/d12_channel_read_svr.pb.h"
#include "lite/application/eduproto/proto/d12_common_teacher_check.pb.h"
#include "lite/application/eduproto/proto/d12_terminal_control.pb.h"
#include "lite/application/eduproto/proto/go_d12_course_svr.pb.h"
#include "lite/application/eduproto/proto/go_d12_group_live_svr.pb.h"
#include "lite/application/eduproto/proto/go_d12_video_course_svr.pb.h"
#include "lite/application/eduproto/proto/go_zuz_userlist_event.pb.h"
#include "lite/application/eduproto/proto/handupv2_handup_srv.pb.h"
#include "lite/application/eduproto/proto/live_qos.pb.h"
#include "lite/application/eduproto/proto/nimbo_proxy_svr.pb.h"
#include "lite/application/eduproto/proto/ntp.pb.h"
#include "lite/application/eduproto/proto/pbchecknewuser.pb.h"
#include "lite/application/eduproto/proto/pblivesignal.pb.h"
#include "lite/application/eduproto/proto/svr_tiny_race.pb.h"
#include "lite/application/eduproto/proto/zuz_class_msg.pb.h"
#include "lite/application/eduproto/proto/zuz_classroom_heartbeat.pb.h"
#include "lite/application/eduproto/proto/zuz_common_class_interaction.pb.h"
#include "lite/application/eduproto/proto/zuz_live_gateway.pb.h"
#include "lite/application/eduproto/proto/zuz_live_stream.pb.h"
#include "lite/application/eduproto/proto/zuz_online_class_im.pb.h"
#include "lite/application/eduproto/proto/zuz_wavo_auth.pb.h"

namespace Zuz::ProtoDef {

namespace box = quillon::zuz::RedEnvelope;
namespace coupon = quillon::zuz::Coupon;
namespace cs = quillon::im::cs;
namespace d12 = com::quillon::zuz::d12::pb;
namespace gateway = nexo::media::go_zuz_live_gateway;
namespace group = com::quillon::zuz::d12class::d12_group_live_svr;
namespace handup = nexo::PELT_ZUZ_MEDIA_SERVICE::go_zuz_handup_srv;
namespace im_logic = quillon::zuz::online_class::im_logic;
namespace interaction = quillon::zuz::class_interaction;
namespace nimbo = quillon::zuz::nimbo;
namespace ntp = com::quillon::zuz::d12::pb::ntpserver;
namespace race = com::quillon::pb::tiny::svr_tiny_race;
namespace teacher = com::quillon::zuz::d12::common_teacher_check::proto;
namespace terminal = quillon::zuz::online_class::terminal_control;
namespace userlist = nexo::pelt_zuz_media_service::go_zuz_userlist_event;

std::vector<CZuzProtoDef> NamedCommands() {
  return {
      Command<im_logic::OnlineClassImLogicReq, im_logic::OnlineClassImLogicRsp>("OnlineClassImLogic", "拉取签到状态",
                                                                                ForZUZ),
      Command<cs::checknewuser::CheckNewUserReq, cs::checknewuser::CheckNewUserRsp>("CheckNewUser", "新用户检查",
                                                                                    ForD12),
      Command<d12::videoCourse::UploadCourseActionReq, d12::videoCourse::CommonHandlerRsp>(
          "UploadCourseAction", "上传老师端动作记录信息用于假直播", ForD12),
      Command<cs::cmd0x410::ReqBody, cs::cmd0x410::RspBody>("EnterExitHeartbeat", "房间进入/离开/心跳ForD12", ForD12),
      Command<cs::cmd0x412::GetOnlinePracticeReq, cs::cmd0x412::GetOnlinePracticeResp>("GetOnlinePractice",
                                                                                       "拉取课中练习", ForD12),
      Command<box::RedEnvelopeReqBody, box::RedEnvelopeRspBody>("RedEnvelope", "发宝箱", ForD12),
      Command<coupon::FetchCouponDisStatusReq, coupon::FetchCouponDisStatusRsp>("FetchCouponDisStatus",
                                                                                "拉取发放优惠券状态", ForD12),
      Command<coupon::FetchCouponConfigReq, coupon::FetchCouponConfigRsp>("FetchCouponConfig", "拉取优惠券信息",
                                                                          ForD12),
      Command<coupon::BeginCouponReq, coupon::BeginCouponRsp>("BeginCoupon", "发优惠券", ForD12),
      Command<coupon::EndCouponReq, coupon::EndCouponRsp>("EndCoupon", "结束发放优惠券", ForD12),
      Command<coupon::QueryCouponAcceptInfoReq, coupon::QueryCouponAcceptInfoRsp>("QueryCouponAcceptInfo",
                                                                                  "老师轮询优惠券领取情况", ForD12),
      Command<coupon::AcceptCouponReq, coupon::AcceptCouponRsp>("AcceptCoupon", "领取优惠券", ForD12),
      Command<terminal::UserLoginCheckReq, terminal::UserLoginCheckRsp>("UserLoginCheck", "检查房间用户状态", ForD12),
      Command<terminal::TerminalOperationReq, terminal::TerminalOperationRsp>("TerminalKick", "踢出房间", ForD12),
      Command<ntp::NtpReqData, ntp::NtpResData>("NtpReq", "精确对时", ForBoth),
      Command<ntp::NtpReportReqData, ntp::NtpReportResData>("NtpReport", "精确对时上报", ForBoth),
      Command<nimbo::ReportLiveEventReq, nimbo::ReportLiveEventRsp>("ZuzRecReportLiveEvent", "音视频上行上报new",
                                                                    ForD12),
      Command<d12_video_room_manager::VideoRoomManagerReqBody, d12_video_room_manager::VideoRoomManagerRspBody>(
          "VideoRoomManager", "小班房间切换", ForD12),
      Command<interaction::ReportLiveStreamStatusReq, interaction::ReportLiveStreamStatusRsp>(
          "ReportLiveStreamStatus", "课堂音视频上行上报", ForZUZ),
      Command<zuz_live_stream::ReportLiveStreamReq, zuz_live_stream::ReportLiveStreamRsp>(
          "ReportLiveStream", "课堂Plimsoll音视频上行上报", ForBoth),
      Command<d12::live_qos::QosCtlReq, d12::live_qos::QosCtlRsp>("QosCtlRequest", "课堂心跳频率控制请求", ForZUZ),
      Command<cs::pblivesignal::PushLiveClassRoomSignalingReq, cs::pblivesignal::PushLiveClassRoomSignalingRsp>(
          "PushLiveClassRoomSignaling", "直播信令", ForD12),
      Command<cs::pblivesignal::FetchLiveClassRoomStateReq, cs::pblivesignal::FetchLiveClassRoomStateRsp>(
          "FetchLiveClassRoomState", "拉取当前课堂信令化状态", ForD12),
      Command<group::EnterGroupLiveRoomReq, group::EnterGroupLiveRoomRsp>("EnterGroupLiveRoom", "6人小组进房", ForD12),
      Command<com::quillon::proto::GetPindleSignatureV2Req, com::quillon::proto::GetPindleSignatureV2Rsp>(
          "GetSignatureV2", "获取pindle音频文件上传签名", ForD12),
      Command<group::GetPkExamInfoReq, group::GetPkExamInfoRsp>("GetPkExamInfo", "获取1v1Pk练习信息", ForD12),
      Command<group::GetGroupScoreInfoReq, group::GetGroupScoreInfoRsp>("GetGroupScoreInfo", "获取本轮最佳学生信息",
                                                                        ForD12),
      Command<group::GetGroupLiveRoomUserListReq, group::GetGroupLiveRoomUserListRsp>(
          "GetGroupLiveRoomUserList", "获取6人小组直播间学生列表", ForD12),
      Command<group::GetOnlinePkInfoReq, group::GetOnlinePkInfoRsp>("GetOnlinePkInfo", "获取是否有练习", ForD12),
      Command<group::GetLessonGroupLiveRoomListReq, group::GetLessonGroupLiveRoomListRsp>(
          "GetLessonGroupLiveRoomList", "获取本地化网校房间信息", ForD12),
      Command<group::SwitchGroupReq, group::SwitchGroupRsp>("SwitchGroup", "本地化网校切换组", ForD12),
      Command<group::SetStudentUpstreamForbidStateReq, group::SetStudentUpstreamForbidStateRsp>(
          "SetStudentUpstreamForbidState", "老师屏蔽学生视频", ForD12),
      Command<userlist::ExportUserListReq, userlist::ExportUserListRsp>("ExportUserList", "后台导出考勤表", ForZUZ),
      Command<quillon::zuz_class_msg::CheckMsgReq, quillon::zuz_class_msg::CheckMsgRsp>(
          "ClassMsgLogic.CheckUnAckMsg", "拉取未接收的push列表", ForBoth),
      Command<quillon::zuz_class_msg::AckMsgReq, quillon::zuz_class_msg::AckMsgRsp>("ClassMsgLogic.AckMsg", "确认push",
                                                                                    ForBoth),
      Command<d12::push::FetchMissPushMsgReq, d12::push::FetchMissPushMsgRsp>("FetchMissPushMsg",
                                                                              "Plimsoll拉取未接收的push列表", ForBoth),
      Command<d12::push::PushMsgAckReq, d12::push::PushMsgAckRsp>("AckPushMsg", "Plimsoll确认push收到", ForBoth),
      Command<nimbo::NimboGetVorlPrivilegeReq, nimbo::NimboGetVorlPrivilegeRsp>(
          "NimboProxy.NimboGetVorlPrivilegeHandler", "音视频上行签名", ForBoth),
      Command<nimbo::NimboReportStreamStatusReq, nimbo::NimboReportStreamStatusRsp>("NimboReportStreamStatus",
                                                                                    "音视频上行上报", ForBoth),
      Command<GetLiveTermInfoReq, GetLiveTermInfoRsp>("GetLiveTermInfo", "Plimsoll获取课程信息", ForBoth),
      Command<teacher::GetTeacherInfoReq, teacher::GetTeacherInfoResp>("GetTeacherInfoByUin", "Plimsoll获取老师信息",
                                                                       ForBoth),
      Command<nexo::zuz_auth::EnterRoomAuthReq, nexo::zuz_auth::EnterRoomAuthRsp>("EnterRoomAuth", "wavo进房", ForBoth),
      Command<gateway::GetClientLiveDetailsReq, gateway::GetClientLiveDetailsRsp>("GetClientLiveDetails",
                                                                                  "进房签名直播信息", ForBoth),
      Command<race::QAppReq, race::QAppRsp>("tiny.race.getRace", "tiny域名列表", ForD12),
      Command<handup::AdminQueryUserHandupListReq, handup::AdminQueryUserHandupListRes>(
          "AdminQueryUserHandupList", "老师端获取举手列表v2", ForBoth),
      Command<handup::AdminUpdateRoomHandUpStateReq, handup::AdminUpdateRoomHandUpStateRes>(
          "AdminUpdateRoomHandUpState", "老师修改举手状态v2", ForBoth),
      Command<handup::UserQueryHandupConfReq, handup::UserQueryHandupConfRes>("UserQueryHandupConf",
                                                                              "查询房间举手信息v2", ForBoth),
      Command<handup::UserHandUpOptReq, handup::UserHandUpOptRes>("UserHandUpOpt", "学生申请举手v2", ForBoth),
      Command<handup::QueryRoomHandupCfgReq, handup::QueryRoomHandupCfgRes>("QueryRoomHandupCfg",
                                                                            "老师获取直播间举手点名配置v2", ForBoth),
      Command<nexo::zuz_auth::GetLiveAuthTokenReq, nexo::zuz_auth::GetLiveAuthTokenRsp>(
          "GetLiveAuthToken", "课堂取得直播鉴权Token", ForZUZ),
      Command<zuz_classroom_heartbeat::GetLiveRoomInfoReq, zuz_classroom_heartbeat::GetLiveRoomInfoRsp>(
          "GetLiveRoomInfo", "课堂获取直播间状态信息", ForZUZ),
      Command<zuz_classroom_heartbeat::LiveHeartbeatReq, zuz_classroom_heartbeat::LiveHeartbeatRsp>(
          "LiveHeartbeat", "课堂成员列表中台-直播间心跳", ForZUZ),
  };
}

}  // namespace Zuz::ProtoDef
