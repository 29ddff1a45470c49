#include "lite/application/Brisa/util/csc/item_sync.h"

#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x508.pb.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/settings/settings.h"

namespace Zuz::CSC {
namespace {

namespace schema = quillon::im::cs::cmd0x6ff::subcmd0x508;

constexpr char kStrConfigKeyTag[] = "ZuzCfg";
constexpr char kStrConfigItemTimestamp[] = "ZuzCfgTimestamp";
constexpr char kStrConfigItemValue[] = "ZuzCfgValue";
constexpr unsigned kFetchSubCmd = 1;
constexpr bool kPerUser = true;
constexpr bool kCommon = false;

struct Outcome {
  CSCSyncResult result = CSCSync_Failed;
  quint64 uin = 0;
  QString text;
  std::string bytes;
};
using Done = std::function<void(const Outcome&)>;

QString GetConfigName(CSCItemType item, quint64 uin) {
  return zuzSprintfSafeFmt("{}_{}_{}", kStrConfigKeyTag, item, uin);
}

QVariantMap ReadEntry(CSCItemType item, quint64 uin, bool perUser) {
  QVariantMap entry;
  BaseLib::Base::GetConfig(GetConfigName(item, uin), entry, perUser);
  return entry;
}

bool GetLocalConfigBuffer(CSCItemType item, quint64 uin, bool perUser, QString& out) {
  const QVariant value = ReadEntry(item, uin, perUser).value(kStrConfigItemValue);
  if (!value.canConvert<QString>()) return false;
  out = value.toString();
  return true;
}

Outcome Store(const tagZuzCSCItemDef& def, const schema::SubCmd0x1RspConfigDataInfo& info) {
  std::string sConfigValue = info.str_config_data();
  ZUZ_ASSERT(sConfigValue.size() > 5);
  const bool isText = def.m_valueType == CSCValue_String;
  if (!isText && sConfigValue == "get file error.") {
    sConfigValue.clear();
    ZUZ_WARN("CSC get file error! CSC item {}({}) may not be set right.", def.m_itemType, def.m_strDesc);
  } else {
    ZUZ_INFO("CSC Updated! CSC item {}({}) is updated to {}, timestamp: {}.", def.m_itemType, def.m_strDesc,
             sConfigValue, info.uint32_update_time());
  }

  const QString text = QString::fromUtf8(sConfigValue.c_str());
  const QVariantMap entry{{kStrConfigItemTimestamp, info.uint32_update_time()}, {kStrConfigItemValue, text}};
  for (const bool perUser : {kPerUser, kCommon})
    BaseLib::Base::SetConfig(GetConfigName(def.m_itemType, info.uint64_uin()), entry, perUser);
  return {CSCSync_Updated, info.uint64_uin(), isText ? text : QString(), sConfigValue};
}

Outcome Apply(const tagZuzCSCItemDef& def, const schema::SubCmd0x1RspConfigDataInfo& info) {
  switch (info.uint32_ret_code()) {
    case schema::EN_RET_CODE_CFG_DATA_HAS_UPDATED:
      return Store(def, info);
    case schema::EN_RET_CODE_CFG_DATA_NOT_UPDATE:
      ZUZ_INFO("CSC is not updated! CSC item is {}({}).", def.m_itemType, def.m_strDesc);
      return {.result = CSCSync_NotUpdated, .uin = info.uint64_uin()};
    case schema::EN_RET_CODE_CFG_DATA_NOT_FOUND:
      ZUZ_WARN("CSC is not found! CSC item {}({}) may not be set right.", def.m_itemType, def.m_strDesc);
      return {.result = CSCSync_NotFound, .uin = info.uint64_uin()};
    default:
      return {.result = CSCSync_Failed, .uin = info.uint64_uin()};
  }
}

void OnFetchConfigRsp(const tagZuzCSCItemDef& def, bool isD12, const Done& done, int code, const std::string& cmd,
                      const std::string& body) {
  const CSCItemType configId = def.m_itemType;
  schema::RspBody reply;
  const Debug::ReplyCheck check = Debug::CheckReply(zuzSprintfSafeFmt("获取CSC配置{}({})", configId, def.m_strDesc),
                                                    reply, code, cmd, body, kFetchSubCmd);
  const auto& info = reply.msg_subcmd0x1_rsp_config_data_info();
  if (info.uint64_server_time() != 0) {
    ZUZ_LOG("serverTime", "set to: {}", info.uint64_server_time());
    Util::Time::SetServerTime(info.uint64_server_time());
  }
  if (!check) return done({.result = check.result == Debug::kProtoErrorCode ? CSCSync_ReplyError : CSCSync_Failed});

  const CSCItemType dwConfigId = GetClientConfigId(info.uint32_config_id(), isD12);
  ZUZ_REQUIRE(dwConfigId == configId);
  done(Apply(def, info));
}

void SyncUp(CCoreControllerBase* pCT, CSCItemType configId, quint64 uin, bool bIgnoreTimestamp, const Done& done) {
  if (VykZuzProto::IsNoLogicModeForPressureTest()) return;
  ZUZ_REQUIRE(pCT);
  const bool isD12 = pCT->IsForD12Class();
  tagZuzCSCItemDef itemDef;
  if (!GetDefinition(configId, isD12, itemDef)) {
    ZUZ_WARN("{}的CSC配置项未定义 {}", isD12 ? "Plimsoll" : "教育", configId);
    return done({.result = CSCSync_NotUpdated, .uin = uin});
  }
  ZUZ_REQUIRE(!itemDef.m_bIgnoreTimestamp || bIgnoreTimestamp);
  ZUZ_INFO("SyncUp CSC item:{}({}), uin: {}, ignoreTimestamp:{}", configId, itemDef.m_strDesc, uin, bIgnoreTimestamp);
  if (bIgnoreTimestamp) RemoveLocalConfig(configId, uin);

  schema::ReqBody request;
  request.set_uint32_sub_cmd(kFetchSubCmd);
  auto* info = request.mutable_msg_subcmd0x1_req_config_data_info();
  info->set_uint32_config_id(GetServerConfigId(configId, isD12));
  info->set_uint32_update_time(ReadEntry(configId, uin, kPerUser).value(kStrConfigItemTimestamp).toUInt());
  info->set_uint64_uin(uin);
  info->set_uint32_config_flag(itemDef.m_valueType == CSCValue_String ? 0 : 1);
  Net::SendCSRequest(pCT, "0x6ff_0x508", &request, std::bind_front(OnFetchConfigRsp, itemDef, isD12, done));
}

}  // namespace

void SyncUpString(CCoreControllerBase* pCT, CSCItemType configId, quint64 uin, StringCallBack callback,
                  bool bIgnoreTimestamp) {
  SyncUp(pCT, configId, uin, bIgnoreTimestamp, [callback](const Outcome& outcome) {
    if (callback) callback(outcome.result, outcome.uin, outcome.text);
  });
}

void SyncUpBuffer(CCoreControllerBase* pCT, CSCItemType configId, quint64 uin, BufferCallBack callback,
                  bool bIgnoreTimestamp) {
  SyncUp(pCT, configId, uin, bIgnoreTimestamp, [callback](const Outcome& outcome) {
    if (callback) callback(outcome.result, outcome.uin, outcome.bytes);
  });
}

bool GetBuffer(CSCItemType item, quint64 uin, std::string& out) {
  QString text;
  const bool found =
      (uin != 0 && GetLocalConfigBuffer(item, uin, kPerUser, text)) || GetLocalConfigBuffer(item, 0, kCommon, text);
  if (found) out = text.toStdString();
  return found;
}

bool GetString(CSCItemType item, quint64 uin, QString& out) {
  for (const quint64 owner : {uin, quint64{0}}) {
    if (GetLocalConfigBuffer(item, owner, kPerUser, out) || GetLocalConfigBuffer(item, owner, kCommon, out))
      return true;
  }
  return false;
}

void RemoveLocalConfig(CSCItemType item, quint64 uin) {
  BaseLib::Base::RemoveConfig(GetConfigName(item, uin), kPerUser);
}

CSCItemType GetUpgreadeConfigID(bool bTeacher) {
  if (!Core::IsAppSubTypeForLite()) return bTeacher ? CSCItem_TeacherInstallPackage : CSCItem_StudentInstallPackage;
  ZUZ_ASSERT(Zuz::Core::IsAppForZuz());
  return CSCItem_LiteInstallPackage;
}

}  // namespace Zuz::CSC
