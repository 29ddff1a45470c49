/*
 * Fetches a picture for the current term, plays it in a label and reports when it is shown,
 * clicked or closed. The work is a chain of asynchronous steps: course detail, resource, download,
 * display. One step starts the next, and when a step cannot go on the chain ends with the host
 * still hidden. The course reply has to come first, because it supplies the resource filter and
 * the term flag that later forms and links read. The hook and material ids kept in members tie the
 * acknowledgements and the click link to the resource received.
 */
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "lite/application/Brisa/ShareDllBase/event_filter_delegate.h"
#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/net/download.h"
#include "lite/application/Brisa/util/net/web_cgi.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/pendant.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr char kCourseDetailPath[] = "/cgi-proxy/basic_info/get_course_detail_by_tid";
constexpr char kResourcePath[] = "/cgi-proxy/pollet/get_resource";
constexpr char kAckPath[] = "/cgi-proxy/pollet/ack_resource";
constexpr char kTouchpoint[] = "appid=1&touchpoint_id=1036&platform=4";
// Counted from zero, so a term_bit_flag of 524288 (1 << 19) has the bit set and 524287 does not.
constexpr int kVantorTermBit = 19;
constexpr int kContainerMargin = 200;

// A member of the wrong JSON type counts as absent.
std::optional<int> IntOf(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  // The cast drops the fraction, so only whole numbers get through: 3.0 gives 3, while 3.5 becomes
  // 3, differs and counts as absent.
  if (number != static_cast<double>(static_cast<int>(number))) return std::nullopt;
  return static_cast<int>(number);
}

// Keeps a value from breaking the form or link it goes into: "a&b" becomes "a%26b", so the
// ampersand does not start a new field.
QString Encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// Text that is not a JSON object gives an empty object, so later member lookups come back
// undefined and fail the callers' own checks.
QJsonObject ObjectOf(const QString& text) {
  const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
  return document.isObject() ? document.object() : QJsonObject{};
}

// The reply's `result`, when it parsed with a `retcode` of 0.
std::optional<QJsonObject> ResultOf(int code, const QString& reply) {
  if (!ZUZ_CHECK_AS(AssertCheck, code == 0, "code")) return std::nullopt;
  const QJsonObject root = ObjectOf(reply);
  // An absent or non-integer retcode is an empty optional, which never equals 0, so a reply that
  // did not parse is turned away here too.
  if (!ZUZ_CHECK_AS(AssertCheck, IntOf(root["retcode"]) == 0, "retcode")) return std::nullopt;
  if (!ZUZ_CHECK_AS(AssertCheck, root["result"].isObject(), "result")) return std::nullopt;
  return root["result"].toObject();
}

}  // namespace

class CUIStuMurexPendantController : public CUIClassControllerBase, public IUIStuMurexPendantController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    QWidget* host = GetHostControl();
    if (!ZUZ_CHECK_AS(AssertCheck, host, "pHost")) return;
    // The host is shown again only in OnDownloadResult, once there is a picture with a usable
    // size.
    host->hide();
    GetElementByNameFromHost("PendantCloseBtn", m_pCloseBtn);
    GetElementByNameFromHost("PendantImageAni", m_pPendantImageGifAniLabel);
    if (m_pCloseBtn) connect(m_pCloseBtn, &QPushButton::clicked, this, &CUIStuMurexPendantController::OnBtnCloseClick);
    // The reply may arrive after this controller is gone, so the callback holds a QPointer and
    // does nothing once that is null.
    const bool sent = Zuz::Net::CallWebCGIPostVersion(
        this, Zuz::CourseSiteUrl(kCourseDetailPath), QString("term_id=%1").arg(GetTermID()),
        [self = QPointer(this)](Zuz::Net::NetErrorInfo error, const QString& reply) {
          if (self) self->OnRspGetCourseDetail(error.errorCode, reply);
        });
    if (!sent) ZUZ_ERROR("call cgi \"get_course_detail_by_tid\" return false");
    // QLabel has no clicked signal, so presses on the picture are picked up through an event
    // filter.
    if (m_pPendantImageGifAniLabel)
      m_filter.InstallEventFilter(m_pPendantImageGifAniLabel,
                                  [this](QObject*, QEvent* event) { return OnPictureEvent(event); });
  }

 private:
  // Page and ContentType follow m_bVantorTerm, which stays false until the course detail reply is
  // read, so values taken earlier are those of a normal term.
  QString Page() const { return m_bVantorTerm ? "livecourse_vt" : "livecourse"; }
  QString ContentType() const { return m_bVantorTerm ? "ridavodav" : "normal"; }

  void OnRspGetCourseDetail(int code, const QString& reply) {
    const std::optional<QJsonObject> result = ResultOf(code, reply);
    if (!result) return;
    const int industry1 = IntOf((*result)["industry1"]).value_or(0);
    const int industry2 = IntOf((*result)["industry2"]).value_or(0);
    const int industry3 = IntOf((*result)["industry3"]).value_or(0);
    const int aid = IntOf((*result)["aid"]).value_or(0);
    if (auto course = IntOf((*result)["course_id"])) m_course_id = *course;
    // The shift brings bit 19 down to bit 0 and the mask drops the others. This must happen before
    // Page() is used in the form below.
    if (auto flags = IntOf((*result)["term_bit_flag"]); ZUZ_CHECK_AS(AssertCheck, flags, "term_bit_flag"))
      m_bVantorTerm = (*flags >> kVantorTermBit) & 1;
    // A missing id has become 0 by now. The result is not used to return, so the request still
    // goes out with that zero in its filter.
    ZUZ_CHECK_AS(AssertCheck, industry1 && industry2 && industry3 && aid && m_course_id, "course detail");

    // Keys in alphabetical order, compact; every character but letters, digits, colons and commas is encoded.
    QJsonObject filter;
    filter["aid"] = aid;
    filter["category_id"] = QJsonArray{industry1, industry2, industry3};
    filter["course_id"] = m_course_id;
    filter["search_word"] = "";
    const QByteArray json = QJsonDocument(filter).toJson(QJsonDocument::Compact);
    // The text {"aid":7, turns into %7B%22aid%22:7, because colons and commas are excluded from
    // encoding. Underscores, as in course_id, also stay as they are.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(json), ":,"));
    // All three values go in through one arg call. In chained calls, a later one could take a
    // sequence such as %22 in the encoded filter for a place marker.
    const QString form = QString("%1&page=%2&resource_filter=%3").arg(kTouchpoint, Page(), encoded);
    const bool sent =
        Zuz::Net::CallWebCGIPostVersion(this, Zuz::CourseSiteUrl(kResourcePath), form,
                                        [self = QPointer(this)](Zuz::Net::NetErrorInfo error, const QString& reply) {
                                          if (self) self->OnRspGetResource(error.errorCode, reply);
                                        });
    if (!sent) ZUZ_ERROR("call cgi \"get_resource\" return false");
  }

  void OnRspGetResource(int code, const QString& reply) {
    const std::optional<QJsonObject> result = ResultOf(code, reply);
    if (!result) return;
    if (!ZUZ_CHECK_AS(AssertCheck, (*result)["hooks"].isArray(), "hooks")) return;
    const QJsonArray hooks = (*result)["hooks"].toArray();
    if (hooks.isEmpty()) return ZUZ_ERROR("[Pendant]OnRspGetResource no resource to show");
    // Only the first hook is used; further ones in the array are ignored.
    if (!ZUZ_CHECK_AS(AssertCheck, hooks[0].isObject(), "hook")) return;
    const QJsonObject hook = hooks[0].toObject();
    if (auto id = IntOf(hook["hook_id"]); ZUZ_CHECK_AS(AssertCheck, id, "hook_id")) m_nHookId = *id;
    if (auto id = IntOf(hook["material_id"]); ZUZ_CHECK_AS(AssertCheck, id, "material_id")) m_nMaterialId = *id;
    if (ZUZ_CHECK_AS(AssertCheck, hook["module"].isString(), "module")) m_strModule = hook["module"].toString();
    const QJsonObject contents = hook["material_contents"].toObject();
    const QString pendantText = contents["pendant"].toString();
    if (!ZUZ_CHECK_AS(AssertCheck, !pendantText.isEmpty(), "pendant")) return;
    // The pendant member is a string that itself holds JSON, so it needs a second parse. A missing
    // material_contents gives an empty object and has already stopped at the check above.
    const QJsonDocument pendantDocument = QJsonDocument::fromJson(pendantText.toUtf8());
    if (!ZUZ_CHECK_AS(AssertCheck, pendantDocument.isObject(), "pendant json")) return;
    const QJsonObject pendant = pendantDocument.object();
    if (const QString pc = pendant["jumpUrl"].toObject()["pc"].toString(); !pc.isEmpty()) m_strJumpUrl = pc;
    const QString imgUrl = pendant["imgUrl"].toString();
    if (!ZUZ_CHECK_AS(AssertCheck, !imgUrl.isEmpty(), "imgUrl")) return;
    // Cleared before reading, so that a missing field means no jump and a size taken from the
    // picture instead of a value from an earlier reply.
    m_nImgType = 0;
    m_nJumpType = 0;
    m_ImageSize = {0, 0};
    if (auto type = IntOf(pendant["imgType"]); ZUZ_CHECK_AS(AssertCheck, type, "imgType")) m_nImgType = *type;
    // Values outside 0 to 2 fall back to 0, the type that does not jump: 5 becomes 0.
    if (auto type = IntOf(pendant["jumpType"]); ZUZ_CHECK_AS(AssertCheck, type, "jumpType"))
      m_nJumpType = *type >= 0 && *type <= 2 ? *type : 0;
    // The sizes arrive as strings. "120" gives 120, while unreadable text and negative numbers end
    // up as 0, which makes OnDownloadResult measure the first frame.
    if (ZUZ_CHECK_AS(AssertCheck, pendant["imgWidth"].isString(), "imgWidth"))
      m_ImageSize.setWidth(std::max(0, pendant["imgWidth"].toString().toInt()));
    if (ZUZ_CHECK_AS(AssertCheck, pendant["imgHeight"].isString(), "imgHeight"))
      m_ImageSize.setHeight(std::max(0, pendant["imgHeight"].toString().toInt()));
    // Type 2, and type 1 without a link, end here, before anything is downloaded or shown.
    if (!ZUZ_CHECK_AS(AssertCheck, m_nJumpType != 2, "jumpType 2")) return;
    if (!ZUZ_CHECK_AS(AssertCheck, m_nJumpType != 1 || !m_strJumpUrl.isEmpty(), "jumpUrl")) return;
    Zuz::Net::DownLoadFileToPath(
        imgUrl, {}, {this, [this](int error, const QString& path, const QString&) { OnDownloadResult(error, path); }});
  }

  void OnDownloadResult(int error, const QString& path) {
    if (!ZUZ_CHECK_AS(AssertCheck, error == 0 && !path.isEmpty() && Zuz::Misc::IsFileExist(path), "download")) return;
    QLabel* label = m_pPendantImageGifAniLabel;
    if (!ZUZ_CHECK_AS(AssertCheck, label, "m_pPendantImageGifAniLabel")) return;
    // An existing movie is reused. It is stopped and its format cleared first, so that the
    // previous picture's format is not applied to the new file.
    if (m_pPendantImageGifAni) {
      m_pPendantImageGifAni->stop();
      m_pPendantImageGifAni->setFileName({});
      m_pPendantImageGifAni->setFormat({});
    } else {
      // setMovie does not take ownership, so the label is made the parent and deletes the movie
      // with itself.
      m_pPendantImageGifAni = new QMovie(label);
      label->setMovie(m_pPendantImageGifAni);
    }
    label->setScaledContents(true);
    QMovie* movie = m_pPendantImageGifAni;
    movie->setFileName(path);
    const QString suffix = QFileInfo(path).suffix();
    // A png suffix selects "apng" whatever m_nImgType says. Other files get their suffix as the
    // format only for a non-zero type; with type 0 QMovie works the format out itself.
    if (suffix == "png")
      movie->setFormat("apng");
    else if (m_nImgType != 0)
      movie->setFormat(suffix.toLatin1());
    movie->start();
    // Needs the movie started, since there is no current image before the first frame is read. If
    // either dimension is missing, both are replaced by the frame's.
    if (m_ImageSize.width() < 1 || m_ImageSize.height() < 1) {
      const QSize frame = movie->currentImage().size();
      m_ImageSize = {std::max(0, frame.width()), std::max(0, frame.height())};
      ZUZ_INFO("[Pendant]GetImageRawSize:{},{}", m_ImageSize.width(), m_ImageSize.height());
    }
    // A container smaller than the margin leaves no room, and the pendant stays hidden.
    QWidget* container = nullptr;
    if (ZUZ_CHECK_AS(AssertCheck,
                     GetElementByNameFromWnd("CT_IUIClassInteractionContainerController", &container) && container,
                     "CT_IUIClassInteractionContainerController")) {
      // Width and height are limited separately, so the proportions can change: a 400x80 picture
      // in a 500x300 container becomes 300x80. The upper bound must not be negative for
      // std::clamp, which the std::max calls earlier ensure.
      m_ImageSize.setWidth(std::clamp(container->width() - kContainerMargin, 0, m_ImageSize.width()));
      m_ImageSize.setHeight(std::clamp(container->height() - kContainerMargin, 0, m_ImageSize.height()));
    }
    if (!ZUZ_CHECK_AS(AssertCheck, m_ImageSize.width() > 0 && m_ImageSize.height() > 0, "m_ImageSize")) return;
    label->setFixedSize(m_ImageSize);
    if (QWidget* host = GetHostControl()) host->show();
    // Exposure is acknowledged only after the size check has passed, so a picture without room is
    // not counted as shown.
    CallAckResourceCGI(kExposure);
  }

  // Returns true only for a left press. Such a press is acknowledged as a click whether or not a
  // link was opened.
  bool OnPictureEvent(QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress) return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    if (m_nJumpType == 2) {
      ZUZ_ERROR("click pendant jump by componet, but pc dont support");
    } else if (m_nJumpType == 1) {
      if (ZUZ_CHECK_AS(AssertCheck, !m_strJumpUrl.isEmpty(), "m_strJumpUrl")) {
        // A link that has a query already takes the pendant's fields after it.
        const QChar separator = m_strJumpUrl.contains('?') ? '&' : '?';
        Zuz::Misc::OpenUrl(m_strJumpUrl + separator +
                           QString("url_page=%1&url_module=%2&url_hookid=%3&url_materialid=%4"
                                   "&url_contenttype=%5")
                               .arg(Page(), Encoded(m_strModule))
                               .arg(m_nHookId)
                               .arg(m_nMaterialId)
                               .arg(ContentType()));
      }
    } else {
      ZUZ_ERROR("click pendant no need to jump");
    }
    CallAckResourceCGI(kClick);
    return true;
  }

  void OnBtnCloseClick() {
    if (QWidget* host = GetHostControl()) host->hide();
    // The movie is stopped but kept, so a later download can reuse it.
    if (ZUZ_CHECK_AS(AssertCheck, m_pPendantImageGifAni, "m_pPendantImageGifAni")) m_pPendantImageGifAni->stop();
    CallAckResourceCGI(kClose);
  }

  void CallAckResourceCGI(ActionType action) {
    const QString form = QString("%1&hook_id=%2&material_id=%3&module=%4&actiontype=%5")
                             .arg(kTouchpoint)
                             .arg(m_nHookId)
                             .arg(m_nMaterialId)
                             .arg(Encoded(m_strModule))
                             .arg(static_cast<int>(action));
    // The callback captures nothing from this controller, so it needs no QPointer guard.
    const bool sent = Zuz::Net::CallWebCGIPostVersion(
        this, Zuz::CourseSiteUrl(kAckPath), form,
        [](Zuz::Net::NetErrorInfo error, const QString&) { ZUZ_CHECK_AS(AssertCheck, error.errorCode == 0, "ack"); });
    if (!sent) ZUZ_ERROR("call cgi \"ack_resource\" return false");
    // Indexed by the ActionType value that also goes out as actiontype, so the order must match
    // that enum and a new action needs an entry here. This report is submitted even when the
    // acknowledgement could not be sent.
    static const char* const kActions[] = {"", "exposure_act_icon", "click_act_icon", "close_act_icon"};
    Zuz::DataReport::CReport(kActions[action])
        .Val(1, m_nHookId)
        .Val(2, m_nMaterialId)
        .Val(3, m_course_id)
        .Str(1, ContentType())
        .Str(2, "clientlive")
        .Submit(this);
  }

  QPointer<QLabel> m_pPendantImageGifAniLabel;
  QPointer<QPushButton> m_pCloseBtn;
  QPointer<QMovie> m_pPendantImageGifAni;
  CZuzEventFilterDelegate m_filter;
  int m_nImgType = 0;
  int m_nJumpType = 0;
  // Negative until a resource reply sets it; from then on a 0 means the size is still to be taken
  // from the picture.
  QSize m_ImageSize{-1, -1};
  QString m_strJumpUrl;
  bool m_bVantorTerm = false;
  int m_course_id = 0;
  int m_nHookId = 0;
  int m_nMaterialId = 0;
  QString m_strModule;
};

ZUZ_REGISTER_CONTROLLER(CUIStuMurexPendantController, IUIStuMurexPendantController);
