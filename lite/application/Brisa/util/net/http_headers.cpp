#include "lite/application/Brisa/util/net/http_headers.h"

#include <QRegularExpression>
#include <QSslConfiguration>
#include <QTextCodec>

#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/version.h"
#include "lite/framework/edubase/base/app_identity.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::Net {

bool IsServiceUrl(const QUrl& url) {
  const QString domains[] = {BaseLib::Core::GetDeploymentDomainName(),
                             Hosts::CourseSite(),
                             Hosts::TutoringSite(),
                             Hosts::ConfigHost(),
                             Hosts::ReportHost(),
                             Hosts::ReportTestHost(),
                             Hosts::TableReportHost(),
                             Hosts::FeedbackHost(),
                             Hosts::PullHost(),
                             Hosts::MessengerDomain()};
  return std::ranges::any_of(domains, [&](const QString& domain) { return Hosts::IsInDomain(url, domain); });
}

bool GenerateCookies(QList<QNetworkCookie>& cookies, QString& text) {
  auto* pLogin = Core::FindGlobalController<ILoginCoreController>();
  ZUZ_REQUIRE(pLogin, false);
  const std::map<QString, QString> keys = pLogin->GetWebSKey(false);
  if (!pLogin->IsMrlOrPhoneLogined()) {
    const QString skey = keys.contains("skey") ? keys.at("skey") : QString();
    const QString uin = QString::number(Core::GetSelfTinyID());
    cookies << QNetworkCookie("auth_skey", skey.toUtf8()) << QNetworkCookie("uin", uin.toUtf8());
    text = "auth_skey = " + skey + "; uin = " + uin + "; ";
  }
  for (const auto& [name, value] : keys) {
    text += name + '=' + value + "; ";
    cookies << QNetworkCookie(name.toUtf8(), value.toUtf8());
  }
  return true;
}

QString GetNetWorkUserAgent(const QString& url) {
  if (url.startsWith("http://")) return "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1";
  return zuzSprintfSafeFmt("Mozilla/5.0 (compatible; MSIE 6.1; Windows NT 6.1) {}/{}(windows client)",
                           BaseLib::Core::GetAppNameForWebUserAgent(), Core::Ver_GetProtoVer());
}

QNetworkRequest MakeRequest(const QString& url) {
  QNetworkRequest request{QUrl(url)};
  request.setHeader(QNetworkRequest::UserAgentHeader, GetNetWorkUserAgent(url));
  if (url.contains("https://")) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_2);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
  }
  return request;
}

bool AddLoginCookies(QNetworkRequest& request) {
  auto* login = Core::FindGlobalController<ILoginCoreController>();
  if (!login) return false;
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  if (!IsServiceUrl(request.url())) return true;

  QList<QNetworkCookie> cookies;
  for (const auto& [name, value] : login->GetWebSKey(false)) cookies << QNetworkCookie(name.toUtf8(), value.toUtf8());
  if (!cookies.isEmpty()) request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(cookies));
  return true;
}

void AddSiteHeaders(QNetworkRequest& request) {
  request.setRawHeader("Host", BaseLib::Core::GetAppDomainName().toUtf8());
  request.setRawHeader("Referer", BaseLib::Core::GetAppDomainNameWithHttp().toUtf8());
}

QString DecodeBody(const QByteArray& body, bool gbk) {
  const QTextCodec* pCodec = QTextCodec::codecForName(gbk ? "GBK" : "UTF-8");
  ZUZ_REQUIRE(pCodec, {});
  return pCodec->toUnicode(body);
}

QString MaskSecrets(QString text) {
  // A name that ends in one of these words, then a quoted value or a bare one.
  static const QRegularExpression kSecret(
      R"(((?:skey|a2|ticket|token|sig|sign|signature|psw|password|secret|secret_?key|cookies?|redirect_uri_middle))"
      R"((?:\\?"|%22)?\s*(?:=|:|%3D|%3A)\s*)(?:\\?"[^"]*"|[^&;,\s"}]*))",
      QRegularExpression::CaseInsensitiveOption);
  return text.replace(kSecret, "\\1***");
}

}  // namespace Zuz::Net
