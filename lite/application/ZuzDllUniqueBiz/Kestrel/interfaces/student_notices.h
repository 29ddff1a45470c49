#pragma once

#include <QString>

class QWidget;

// The student's notice area in the right-hand column: the course notice as text or page, the timed sub-notice and the
// service's public notice with its picture, at most one of each kind, or "暂无公告". Main thread.
class IUIStudentNoticesController {
 protected:
  ~IUIStudentNoticesController() = default;
};

// One page of the notice banner, showing one notice as text, web page or picture.
class IUIStudentNoticeDisplayItemController {
 public:
  static constexpr char xtml[] =
      ":/ForZuz/LiveClassRoom/Student/Notices/StudentNoticeDisplayItem/UIStudentNoticeDisplayItemController.ui";

  enum NoticeDisplayType : int {
    NoticeDisplayType_Text = 0,
    NoticeDisplayType_Web = 1,
    NoticeDisplayType_Image = 2,
  };

  // One notice, copied whole wherever it goes. A field that its kind does not use stays empty or 0.
  struct StudentNoticeInfo {
    unsigned id = 0;  // Unique within one notice area.
    NoticeDisplayType type = NoticeDisplayType_Text;
    QString text;           // Plain text, whose addresses become links.
    quint32 groupUin = 0;   // Not 0: the text ends with a link that joins this messenger group.
    QString url;            // The page of a web notice.
    qint32 remainTime = 0;  // Seconds until the notice expires; 0 keeps it until it is replaced.
    QString imagePath;      // The local picture of an image notice.
    QString title;
    QString content;
    QString clickUrl;  // Opened by a click on an image notice.
  };

  virtual QWidget* GetHostWidget() = 0;
  virtual void UpdateUI(const StudentNoticeInfo& info) = 0;

 protected:
  ~IUIStudentNoticeDisplayItemController() = default;
};

// The banner under the notice area's buttons: one page per notice, a tab mark for each, and a switch to the next
// notice every 4 seconds while the mouse is elsewhere.
class IUIStudentNoticesDisplayController {
 public:
  virtual void ShowOrHideNotices(bool show) = 0;
  virtual void AddNotice(const IUIStudentNoticeDisplayItemController::StudentNoticeInfo& info) = 0;
  // An id that no notice has changes nothing.
  virtual void RemoveNotice(unsigned id) = 0;
  virtual unsigned NoticeCount() = 0;
  // The notices other than the placeholder "暂无公告".
  virtual unsigned RealContentNoticeCount() = 0;

 protected:
  ~IUIStudentNoticesDisplayController() = default;
};

// A web view that a page makes on one of its own widgets.
class IUIWebpageController {
 public:
  virtual void OpenUrl(const QString& address) = 0;

 protected:
  ~IUIWebpageController() = default;
};
