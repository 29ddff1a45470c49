#include "lite/application/Brisa/util/net/web_cgi.h"

#include "lite/application/Brisa/util/core/hosts.h"
#include "lite/application/Brisa/util/net/http_headers.h"
#include "lite/application/Brisa/util/net/network_request.h"
#include "lite/application/Brisa/util/net/rate_check.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace Zuz::Net {
namespace {

void SetCommonHeaders(QNetworkRequest& request) {
  ZUZ_CHECK_AS(AssertCheck, AddLoginCookies(request), "pLogin");
  const QUrl url = request.url();
  if (Hosts::IsInDomain(url, Hosts::TutoringSite()) || Hosts::IsInDomain(url, Hosts::CourseSite()))
    AddSiteHeaders(request);
}

QString GetRspByHeadCharset(const QByteArray& head, const QByteArray& body) {
  return DecodeBody(body, head.contains("charset=gbk") || head.contains("charset=GBK"));
}

void AddSample(const QString& url, int errorCode) {
  using namespace Report::Quality;
  const bool ok = errorCode == 0;
  AddNetWorkStatuSample({.module = QualityModule::CGI,
                         .level = ok ? kLevelNormal : kLevelFailure,
                         .state = ok ? kStateSuccess : kStateFailure,
                         .cmd = url.toStdString(),
                         .retCode = errorCode});
}

bool PassesRateCheck(const QString& url) {
  const RequestType type = CheckRequestRate(url);
  if (type == kRequestDrop) {
    ZUZ_TRACE(ZUZ_LOG_PROTO | ZUZ_LOG_ERROR, "CallWebCGI 2秒内请求10次 放弃请求! url:{}", MaskSecrets(url));
    ZUZ_REPORT(RequireCheck, "false");
  } else if (type == kRequestWarn) {
    ZUZ_TRACE(ZUZ_LOG_PROTO | ZUZ_LOG_ERROR, "CallWebCGI 2秒内请求5次 url:{}", MaskSecrets(url));
    ZUZ_FAULT();
  }
  return type != kRequestDrop;
}

// A self-deleting request whose outcome goes to the callback while the caller lives.
CZuzNetworkRequest* NewCall(CCoreControllerBase* caller, const QString& url, WebCGICallBack callback, bool isPost,
                            bool qualitySample) {
  auto* call = new CZuzNetworkRequest(nullptr, true);
  if (!ZUZ_CHECK(caller)) return call;

  const auto onReply = [=](int status, const QByteArray& head, const QByteArray& body, const QString& error) {
    ZUZ_ASSERT_MAIN_THREAD();
    const QString text = GetRspByHeadCharset(head, body);
    if (isPost) {
      ZUZ_TRACE(ZUZ_LOG_PROTO, "[rsp post cgi]{} httpcode:{}, rsp:{}", MaskSecrets(url), status, MaskSecrets(text));
    } else {
      ZUZ_TRACE(ZUZ_LOG_PROTO, "[rsp cgi] {} httpcode:{},{} rsp:{}", MaskSecrets(url), status, MaskSecrets(error),
                MaskSecrets(text));
    }
    const int errorCode = ErrorCodeOfReply(status, call->Failed());
    if (callback) callback({errorCode, status, error}, text);
    if (qualitySample) AddSample(url, errorCode);
  };
  QObject::connect(call, &CZuzNetworkRequest::finishedOptDetail, caller, onReply);
  return call;
}

}  // namespace

int TransformHttpCodeToErrorCode(int status) { return ErrorCodeOfReply(status, false); }

bool CallWebCGI(CCoreControllerBase* caller, QString url, WebCGICallBack callback, bool headOnly, bool qualitySample) {
  if (!PassesRateCheck(url)) return false;
  QNetworkRequest request = MakeRequest(url);
  SetCommonHeaders(request);
  ZUZ_TRACE(ZUZ_LOG_PROTO, "[get cgi] {}", MaskSecrets(url));
  NewCall(caller, url, std::move(callback), false, qualitySample)->get(request, headOnly);
  return true;
}

bool CallWebCGIPostVersion(CCoreControllerBase* pController, QString url, QString form, WebCGICallBack callback,
                           bool traceRequest, bool logRequest, bool qualitySample) {
  ZUZ_REQUIRE(pController, false);
  QNetworkRequest request = MakeRequest(url);
  SetCommonHeaders(request);
  request.setRawHeader("Content-Type", "application/x-www-form-urlencoded;charset=utf-8");
  if (traceRequest) {
    ZUZ_TRACE(ZUZ_LOG_PROTO, "[post cgi] {} request:{}", MaskSecrets(url), MaskSecrets(form));
  } else if (logRequest) {
    ZUZ_LOG("ZUZ CGI", "[post cgi] {} request:{}", MaskSecrets(url), MaskSecrets(form));
  }
  NewCall(pController, url, std::move(callback), true, qualitySample)->post(request, form.toUtf8());
  return true;
}

}  // namespace Zuz::Net
