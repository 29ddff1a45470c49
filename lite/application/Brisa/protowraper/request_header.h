#pragma once

#include <QUuid>

#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/framework/edubase/base/platform_type.h"

// The header of the live services' requests. Their schemas each declare it with the same fields.
namespace ZuzProto {

template <class Header>
void FillHeartbeatHeader(const ClassController* pCT, const std::string& authToken, Header* header) {
  header->set_srv_appid(Zuz::Core::GetBizVideoRoomAppid(pCT));
  header->set_auth_token(authToken);
  header->set_room_id(pCT->GetTermID());
  header->set_cli_appid(Zuz::Core::GetBizVideoRoomAppIDName(nullptr));
  header->set_nonce(QUuid::createUuid().toString().toStdString());
  header->set_uin(Zuz::Core::GetSelfTinyID());
  header->mutable_cli_info()->set_cli_platform(BaseLib::Base::GetPlatformType());
  header->mutable_cli_info()->set_cli_version(Zuz::Core::Ver_GetProtoVer());
}

// Before the room is entered there is no token and no room, and the platform field carries the login type.
template <class Header>
void FillAuthorisationHeader(const ClassController* pCT, Header* header) {
  FillHeartbeatHeader(pCT, {}, header);
  header->set_room_id(0);
  header->set_trace_id(QUuid::createUuid().toString().toStdString());
  header->mutable_cli_info()->set_cli_platform(Zuz::Core::GetCurrentLoginType());
}

}  // namespace ZuzProto
