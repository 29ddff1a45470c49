#pragma once

#include <optional>

#include "lite/application/Brisa/protowraper/room_authorisation.h"
#include "lite/application/Brisa/protowraper/wrapper_support.h"
#include "lite/application/Brisa/util/report/quality_report.h"

// What the three ways of getting a room signature share.
namespace ZuzProto::ClassRoomProto {

inline constexpr char kOperationName[] = "获取权限";
inline constexpr unsigned kSwitchableRoomType = 1;
inline constexpr unsigned kFlaggedSubject = 7057;
inline constexpr unsigned kRecordLive = 2;

// A reply that fails its check must not read as success.
inline int FailureCode(int code) { return code == 0 ? Zuz::Net::kErrorLocal : code; }

void ReportAuthorisation(Zuz::Report::Quality::Sample sample, bool succeeded);
void ReportCourse(const ClassController* pCT);

std::optional<unsigned> CourseIdOf(const ClassController* pCT);
unsigned SdkAppIdOrDefault(unsigned received, int sdkType);
bool AskUser(const QString& question);
// A study group's student needs a group room. Without one this ends all classes and returns false.
bool KeepGroupRoom(const ClassController* pCT, bool isValid, const Message& groupRoom);
void UpdateSmallClass(unsigned termId, unsigned roomId, unsigned roomMode, unsigned roomType);

template <class Token>
void TakeLiveAuthToken(const Token& token, ZuzEnterRoomSignExtInfo& info) {
  if (!token.has_auth_token() || !token.has_token_ttl()) return;
  info.liveAuthToken = token.auth_token();
  info.liveAuthTokenTtl = token.token_ttl();
}

// The older SDK's request.
void RequestPrivilege(ClassController* pCT, qint64 privilegeMap, const SignatureCallback& cb,
                      unsigned assistVideoRoomId);

}  // namespace ZuzProto::ClassRoomProto
