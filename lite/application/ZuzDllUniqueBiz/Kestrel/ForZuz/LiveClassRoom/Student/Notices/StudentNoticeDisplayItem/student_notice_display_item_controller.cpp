/*
 * Shows one notice on one of three sub-pages: text, web or picture. UpdateUI stores the notice and
 * picks the display method by its type; that method fills its widgets and then turns the stack to
 * its sub-page. Click handlers read the stored notice at the time of the click, so they follow
 * later updates. A web notice goes through a child controller, which is created on first need and
 * found by a name unique in the process.
 */
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/Brisa/util/misc/encode.h"
#include "lite/application/Brisa/util/misc/temp_chat.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Student/Notices/StudentNoticeDisplayItem/notice_text.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_notices.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/util/string_format.h"

namespace {

// The picture shows at 64 × 64; a file that claims more than this is not decoded at all.
constexpr int kLargestPicture = 4096;

// Pages of web notices are named by one count for the whole process.
unsigned g_nextWebpageName = 0;

}  // namespace

// One page of the notice banner. It shows the notice that it was last given in the form that the notice's type asks
// for; the web view is made for the first web notice and kept.
class CUIStudentNoticeDisplayItemController : public CUIClassControllerBase,
                                              public IUIStudentNoticeDisplayItemController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameWillFirstShow() override { SetupUI(); }

  QWidget* GetHostWidget() override { return GetHostControl(); }

  void UpdateUI(const StudentNoticeInfo& info) override {
    // An update may come before the host's first show, so both entry points run the setup and the
    // first one does the work.
    SetupUI();
    m_noticeInfo = info;
    switch (m_noticeInfo.type) {
      case NoticeDisplayType_Text:
        return DisplayTextNotice();
      case NoticeDisplayType_Web:
        return DisplayWebNotice();
      case NoticeDisplayType_Image:
        return DisplayImageNotice();
    }
  }

 private:
  void SetupUI() {
    // A stack already found means that the setup has run. Without this guard a second call would
    // install the filters and connect the link signal again, and one click would open its target
    // twice.
    if (m_stackedWidgetStudentNotices) return;
    GetElementByNameFromHost("stackedWidgetStudentNotices", m_stackedWidgetStudentNotices);
    GetElementByNameFromHost("widgetTextNotice", m_widgetTextNotice);
    GetElementByNameFromHost("widgetWebpageNotice", m_widgetWebpageNotice);
    GetElementByNameFromHost("widgetImageNotice", m_widgetImageNotice);
    // The picture and its two lines open the notice's address; they show only on the picture's sub-page.
    for (const char* name : {"labelNoticeImage", "labelNoticeTitle", "labelNoticeContent"}) {
      // A QPointer local to each round; the filter's lambda needs no label, as the three share the
      // one address in m_noticeInfo.
      QPointer<QLabel> label;
      if (!GetElementByNameFromHost(name, label)) continue;
      m_eventFilter.InstallEventFilter(label, [this](QObject*, QEvent* event) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            !m_noticeInfo.clickUrl.isEmpty()) {
          Zuz::Misc::OpenUrl(m_noticeInfo.clickUrl);
        }
        // The click is not consumed, so the label still handles it as usual.
        return false;
      });
    }
    if (!GetElementByNameFromHost("labelTextNoticeContent", m_labelTextNoticeContent)) return;
    m_labelTextNoticeContent->setWordWrap(true);
    m_labelTextNoticeContent->setTextFormat(Qt::RichText);
    ZUZ_CHECK_AS(AssertCheck,
                 connect(m_labelTextNoticeContent, &QLabel::linkActivated, this,
                         &CUIStudentNoticeDisplayItemController::OnTextLinkActivated),
                 "connection");
  }

  void ShowPage(QWidget* page) {
    if (!ZUZ_CHECK_AS(AssertCheck, m_stackedWidgetStudentNotices, "m_stackedWidgetStudentNotices")) return;
    // A null page leaves the present sub-page in view.
    if (page) m_stackedWidgetStudentNotices->setCurrentWidget(page);
  }

  void DisplayTextNotice() {
    if (!ZUZ_CHECK_AS(AssertCheck, m_noticeInfo.type == NoticeDisplayType_Text,
                      "m_noticeInfo.type == NoticeDisplayType_Text"))
      return;
    if (!ZUZ_CHECK_AS(AssertCheck, m_labelTextNoticeContent, "m_labelTextNoticeContent")) return;
    // groupUin is 0 for a notice without a group, and then no join link is added.
    m_labelTextNoticeContent->setText(Zuz::StudentNotices::RichTextOf(m_noticeInfo.text, m_noticeInfo.groupUin));
    ShowPage(m_widgetTextNotice);
  }

  void OnTextLinkActivated(const QString& target) {
    ZUZ_INFO("点击了Text公告的链接:{}", target);
    // A result of 0 means that the target is an address, which is handled after this block.
    if (const quint32 group = Zuz::StudentNotices::GroupOfLink(target)) {
      // Doubled braces stand for literal ones: group 123 at second 1000 gives
      // {"groupUin":123,"timeStamp":1000}.
      const QString param =
          zuzSprintfSafeFmt("{{\"groupUin\":{},\"timeStamp\":{}}}", group, Zuz::Core::GetServerTimeInSecondAsDword());
      // The JSON holds quotes and braces, so it is encoded before it becomes a parameter of the
      // command.
      const QString encoded = QString::fromLatin1(Util::Encode::Encode16(param.toUtf8()));
      Zuz::Misc::RunQuillonCmd(zuzSprintfSafeFmt("quillon://groupchat/?subCmd=OpenGroup&param={}", encoded));
      return;
    }
    Zuz::Misc::OpenUrl(Zuz::StudentNotices::AddressOfLink(target));
  }

  void DisplayWebNotice() {
    // The child is made once; later web notices load their address into the same view. If making
    // it fails, the check below reports it and the next web notice tries again.
    if (!WebPage()) CreateWebpageController();
    if (IUIWebpageController* page = WebPage(); ZUZ_CHECK_AS(AssertCheck, page, "m_webpageNoticeDisplayController")) {
      const QString& url = m_noticeInfo.url;
      // Chooses the joining character: "a/b" becomes "a/b?skin=win-white" and "a/b?x=1" becomes
      // "a/b?x=1&skin=win-white".
      const bool hasQuery = url.indexOf('?') > 0;
      page->OpenUrl(url + (hasQuery ? "&skin=win-white" : "?skin=win-white"));
    }
    ShowPage(m_widgetWebpageNotice);
  }

  void CreateWebpageController() {
    // The count goes up even if a check below fails. That leaves a gap, which does no harm, since
    // the names need only be distinct.
    const QString name = QString::number(g_nextWebpageName++);
    if (!ZUZ_CHECK_AS(AssertCheck, !m_webpage, "!m_webpageNoticeDisplayController")) return;
    QPointer<QWidget> host;
    if (!GetElementByNameFromHost("widgetWebpage", host)) return;
    // Made by class name, so the result is a bare QObject that has to prove its type. One of the
    // wrong type is deleted here, as nothing else has taken it over yet.
    QObject* instance = BaseLib::DynamicCreateClass::NewInstance("IUIWebpageController", host, nullptr);
    auto* controller = qobject_cast<CCoreControllerBase*>(instance);
    if (!ZUZ_CHECK_AS(AssertCheck, controller, "pInst")) {
      delete instance;
      return;
    }
    // The controller gets its context and name before its frame hook runs, and the lookup by that
    // same name comes last.
    controller->InitController(GetZuzContext(), "IUIWebpageController", name, false);
    auto* ui = dynamic_cast<__CUIControllerBaseImpl__*>(controller);
    if (ZUZ_CHECK_AS(AssertCheck, ui, "pUIControllse")) ui->OnHostFrameCreatedButChildFrameMaybeNotCreated();
    // Kept as the QObject base so that the QPointer can clear itself when the child dies; WebPage
    // casts it back to the interface at each use.
    m_webpage = dynamic_cast<CCoreControllerBase*>(FindController<IUIWebpageController>(name));
    ZUZ_CHECK_AS(AssertCheck, m_webpage, "m_webpageNoticeDisplayController");
  }

  void DisplayImageNotice() {
    QPointer<QLabel> image;
    if (!ZUZ_CHECK_AS(AssertCheck, GetElementByNameFromHost("labelNoticeImage", image), "spImage")) return;
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(PictureOf(m_noticeInfo.imagePath));
    QPointer<QLabel> title;
    if (ZUZ_CHECK_AS(AssertCheck, GetElementByNameFromHost("labelNoticeTitle", title), "spTitle")) {
      // Plain text, so that markup in a title or content is shown as characters and not
      // interpreted.
      title->setTextFormat(Qt::PlainText);
      title->setText(m_noticeInfo.title);
    }
    QPointer<QLabel> content;
    if (ZUZ_CHECK_AS(AssertCheck, GetElementByNameFromHost("labelNoticeContent", content), "spContent")) {
      content->setTextFormat(Qt::PlainText);
      content->setText(m_noticeInfo.content);
    }
    ShowPage(m_widgetImageNotice);
  }

  // The downloaded picture as it is, or nothing for one that is unreadable or claims an absurd size.
  static QPixmap PictureOf(const QString& path) {
    // The size is asked for before read, so that an oversized picture is turned down without being
    // decoded.
    QImageReader reader(path);
    const QSize size = reader.size();
    // A side of 4096 passes and 4097 does not. When the format reports no size, the picture goes
    // on to read.
    if (size.isValid() && (size.width() > kLargestPicture || size.height() > kLargestPicture)) return {};
    // A failed read gives a null image and thus a null pixmap, which leaves the label blank while
    // the title and content still show.
    return QPixmap::fromImage(reader.read());
  }

  QPointer<QStackedWidget> m_stackedWidgetStudentNotices;
  QPointer<QWidget> m_widgetTextNotice;
  QPointer<QWidget> m_widgetWebpageNotice;
  QPointer<QWidget> m_widgetImageNotice;
  QPointer<QLabel> m_labelTextNoticeContent;
  StudentNoticeInfo m_noticeInfo;
  IUIWebpageController* WebPage() const { return dynamic_cast<IUIWebpageController*>(m_webpage.data()); }

  QPointer<CCoreControllerBase> m_webpage;  // Its host lies in this page, so it goes with it.
};

ZUZ_REGISTER_CONTROLLER(CUIStudentNoticeDisplayItemController, IUIStudentNoticeDisplayItemController);
