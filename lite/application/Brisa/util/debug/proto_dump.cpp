#include "lite/application/Brisa/util/debug/proto_dump.h"

#include "lite/application/Brisa/util/cmdline/command_line.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/proto_def/proto_def.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/util/base_utils.h"

namespace Zuz::Debug {
namespace {

using ProtoDef::CZuzProtoDef;
using ProtoDef::GetProtoDef;

constexpr unsigned kFrequentPushLimit = 20;

bool IsFloodOfPushes(const std::string& cmd) {
  const bool frequent = cmd == "0x210_0xbb" || cmd == "0x210_0xb7" || cmd == "0x210_0x52" || cmd == "0x210_0x4d";
  return frequent &&
         BaseLib::BaseUtil::IsBizFrequencyReachIn2Sec(BaseLib::BaseUtil::BizFrequency_NoisyPush, kFrequentPushLimit);
}

void PrintCommand(ProtoDef::Printer print, const QString& header, const CZuzProtoDef& def, const std::string& body) {
  if (print) print(header, def.usageLimit, (std::string(def.cmd) + def.desc).c_str(), body);
}

QString PushHeader(const std::string& cmd, uint64_t storeSeq, const ZuzProtoParse::PushExtInfo& info) {
  QString reliable;
  if (info.reliableKind != ZuzProtoParse::PushExtInfo::kOrdinary) {
    reliable = zuzSprintfSafeFmt(", reliableroomSeq:{}, reliableperonalSeq:{} ", info.RoomSeq(), info.PersonalSeq());
  }
  return zuzSprintfSafeFmt("【PushData】(cmd:{}, tiny:{}, seq:{} storeSeq:{}{}, traceid:{})", cmd, info.fromTiny,
                           info.seq, storeSeq, reliable, info.traceId);
}

}  // namespace

void DumpReqProtoToLog(const char* cmd, const std::string& body, uint32_t seq, const std::string& traceId) {
  if (VykZuzProto::IsNoLogicModeForPressureTest()) return;
  CZuzProtoDef def;
  if (!ZUZ_CHECK(GetProtoDef(cmd, def))) return ZUZ_ERROR("新协议[{}]没有注册到ZuzProtoDef里 DumpReq failed!", cmd);
  PrintCommand(def.printReq, zuzSprintfSafeFmt("<[SendData](seq:{},len:{}, traceid:{})", seq, body.size(), traceId),
               def, body);
}

void DumpRspProtoToLog(const char* cmd, const std::string& traceId, const std::string& body, uint32_t sendSeq,
                       uint32_t receiveSeq, uint32_t delayMs, int length) {
  if (VykZuzProto::IsNoLogicModeForPressureTest()) return;
  CZuzProtoDef def;
  if (!GetProtoDef(cmd, def)) return ZUZ_ERROR("新协议[{}]没有注册到ZuzProtoDef里 DumpRsp failed!", cmd);
  const QString header = zuzSprintfSafeFmt(">[RecvData](traceid:{} sSeq:{} rSeq:{} delay:{} len:{})", traceId, sendSeq,
                                           receiveSeq, delayMs, length);
  PrintCommand(def.printRsp, header, def, body);
}

void DumpPush(const std::string& cmd, const std::string& body, uint64_t storeSeq,
              const ZuzProtoParse::PushExtInfo& info) {
  if (VykZuzProto::IsNoLogicModeForPressureTest() || IsFloodOfPushes(cmd)) return;
  CZuzProtoDef def;
  if (!GetProtoDef(cmd.c_str(), def)) return ZUZ_ERROR("新协议[{}]没有注册到ZuzProtoDef里，无法dump push", cmd);
  if (def.printRsp) def.printRsp(PushHeader(cmd, storeSeq, info), def.usageLimit, def.desc, body);
}

bool IsPushDefined(const std::string& cmd) {
  CZuzProtoDef def;
  if (!GetProtoDef(cmd.c_str(), def)) return false;
  if (Core::IsAppForZuz() && def.usageLimit == ProtoDef::ForD12) ZUZ_ERROR("[{}]课堂APP访问Plimsoll的push", cmd);
  if (Core::IsAppForD12() && def.usageLimit == ProtoDef::ForZUZ) ZUZ_ERROR("[{}]PlimsollAPP访问课堂的push", cmd);
  return def.kind == ProtoDef::ProtoKind::Push;
}

bool IsProtoBigData(const char* cmd) {
  CZuzProtoDef def;
  if (!GetProtoDef(cmd, def)) ZUZ_ERROR("新协议[{}]没有注册到ZuzProtoDef里, is big data failed", cmd);
  return def.kind == ProtoDef::ProtoKind::BigData;
}

}  // namespace Zuz::Debug
