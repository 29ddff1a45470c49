#include "lite/application/Brisa/module/core/login/login_core_controller.h"

#include "lite/application/Brisa/module/core/json_reply.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/net/download.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

namespace Base = BaseLib::Base;
namespace Hosts = Zuz::Hosts;
namespace JsonReply = Zuz::JsonReply;

constexpr char kLastReplyKey[] = "getLoginUserInfoCache";

bool HasTexts(const Json::Value& user, const char* first, const char* second) {
  return platform::JsonMember(user, first).isString() && platform::JsonMember(user, second).isString();
}

}  // namespace

QString CLoginCoreController::GetCurrentLoginFaceUrl() {
  if (!m_strFaceUrl.isEmpty()) return m_strFaceUrl;
  return zuzSprintfSafeFmt("http://{}/g?b=zoq&nk={}&s=100&t=0", Hosts::AvatarHost(), m_CurrentUin);
}

QString CLoginCoreController::GetHeadImageFile(quint64 specUID) {
  ZUZ_CHECK(specUID || m_CurrentUin);
  return zuzSprintfSafeFmt("{}head_image_{}.png", Base::GetShareAppDataDir(), specUID ? specUID : m_CurrentUin);
}

void CLoginCoreController::FetchSelfUserInfo() {
  const auto fetch = [this](const QString& site, const char* path, auto handler) {
    Zuz::Net::CallWebCGI(this, "https://" + site + path, std::bind_front(handler, this));
  };
  if (m_LoginType == TarnSSOLogin) {
    fetch(Hosts::CourseSite(), "/cgi-proxy/open_account/get_user_avatar_and_nickname",
          &CLoginCoreController::OnSsoUserInfo);
  } else if (IsForD12Class()) {
    fetch(Hosts::TutoringSite(), "/cgi-bin/getLoginUserInfo", &CLoginCoreController::OnUserInfo);
  } else if (!Zuz::Core::IsAppSubTypeForLite()) {
    fetch(Hosts::CourseSite(), "/cgi-proxy/account_login/get_user_all_info", &CLoginCoreController::OnUserInfo);
  }
}

void CLoginCoreController::OnSsoUserInfo(const Zuz::Net::NetErrorInfo& error, const QString& reply) {
  const Json::Value document = JsonReply::Parse(reply);
  const Json::Value& user = JsonReply::ResultOf(document);
  if (ZUZ_CHECK(error.errorCode == 0 && JsonReply::Succeeded(document)) && HasTexts(user, "avatar", "nickname")) {
    m_strNickName = JsonReply::Text(user, "nickname");
    m_strFaceUrl = JsonReply::Text(user, "avatar");
  }
  if (m_strNickName.isEmpty()) m_strNickName = "学员";
  if (m_strFaceUrl.isEmpty()) m_strFaceUrl = Hosts::DefaultAvatarUrl();
}

void CLoginCoreController::OnUserInfo(const Zuz::Net::NetErrorInfo& error, const QString& reply) {
  if (error.errorCode == 0 && ParseUserInfoRsp(reply)) {
    Base::SetConfig(kLastReplyKey, QVariant(reply), true);
  } else {
    QVariant lastReply;
    Base::GetConfig(kLastReplyKey, lastReply, true);
    ParseUserInfoRsp(lastReply.toString());
  }
  DownloadHeadImage();
}

// False leaves everything as it was.
bool CLoginCoreController::ParseUserInfoRsp(const QString& reply) {
  const Json::Value document = JsonReply::Parse(reply);
  const Json::Value& user = JsonReply::ResultOf(document);
  if (!ZUZ_CHECK(HasTexts(user, "nickname", "headimgurl"))) return false;

  m_strNickName = JsonReply::Text(user, "nickname");
  m_strFaceUrl = JsonReply::Text(user, "headimgurl");
  if (!m_strFaceUrl.isEmpty() && !m_strFaceUrl.startsWith("http", Qt::CaseInsensitive)) m_strFaceUrl.prepend("https:");
  // For the login window, which shows a remembered user before anyone is logged in.
  Base::SetConfig("uin_nickname_" + Account(), QVariant(m_strNickName), false);
  Base::SetConfig("uin_faceurl_" + Account(), QVariant(m_strFaceUrl), false);
  return true;
}

void CLoginCoreController::DownloadHeadImage() {
  if (!ZUZ_CHECK(!m_strFaceUrl.isEmpty())) return;
  const QString file = GetHeadImageFile(0);
  const auto check = [file](int code, const QString& path, const QString&) { ZUZ_CHECK(code == 0 && path == file); };
  Zuz::Net::DownLoadFileToPath(m_strFaceUrl, file, {this, check});
}
