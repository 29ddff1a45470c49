#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "lite/application/Brisa/util/proto_def/body_functions.h"

// The rows of the command table, and what they are written with.
namespace Zuz::ProtoDef {

using Table = std::map<std::string_view, CZuzProtoDef>;

std::vector<CZuzProtoDef> NumberedCommands();
std::vector<CZuzProtoDef> NamedCommands();
std::vector<CZuzProtoDef> Pushes();
void UseGeneralEditionPushBodies(Table& table);

template <class Request, class Reply>
CZuzProtoDef Command(const char* name, const char* description, ProtoUsageLimit edition,
                     ProtoKind kind = ProtoKind::Normal) {
  return {.cmd = name,
          .desc = description,
          .usageLimit = edition,
          .kind = kind,
          .printReq = PrintProto<Request>,
          .printRsp = PrintProto<Reply>,
          .jsonToPb = JsonToProtoBuffer<Request>,
          .pbToJson = ProtoBufferToJson<Reply>};
}

template <class Request, class Reply>
CZuzProtoDef BigDataCommand(const char* name, const char* description, ProtoUsageLimit edition) {
  return Command<Request, Reply>(name, description, edition, ProtoKind::BigData);
}

template <class Body>
void SetPushBody(CZuzProtoDef& record) {
  record.printRsp = PrintProto<Body>;
  record.jsonToPb = JsonToProtoBuffer<Body>;
  record.pbToJson = ProtoBufferToJson<Body>;
}

template <class Body>
CZuzProtoDef ServerPush(const char* name, const char* description, ProtoUsageLimit edition) {
  CZuzProtoDef record{.cmd = name, .desc = description, .usageLimit = edition, .kind = ProtoKind::Push};
  SetPushBody<Body>(record);
  return record;
}

}  // namespace Zuz::ProtoDef
