/*
 * Shows one picture in a frameless, translucent window that can be dragged, resized, put on top
 * and closed. The host frame must be created first, since that step finds the image label and
 * installs this controller as the host's event filter. SetImageFile then decodes the file and
 * records the picture's size, from which FitPicture sizes the label, after loading and again on
 * each resize of the host. A right click on the host opens the menu, whose close entry ends in the
 * same handler as the button shown on hover. From the first show on, screen share events also show
 * or hide the window.
 */
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/behaviours/auto_show.h"
#include "lite/application/Brisa/util/ui/behaviours/docking.h"
#include "lite/application/Brisa/util/ui/behaviours/dragging.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_share.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/sticker.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr QPoint kCloseButtonStart(0, 12);
// QMargins takes left, top, right, bottom, so this is 12 pixels at the top and at the right.
constexpr QMargins kCloseButtonMargins(0, 12, 12, 0);
constexpr QMargins kDragMargins(10, 10, 10, 10);
// A chosen file larger than this is not decoded: its pixels would not fit a reasonable allocation.
constexpr int kLargestPictureSide = 8192;

// The context must be the one the translations are filed under; with another one Qt returns the
// source text unchanged.
QString Tr(const char* text) { return QCoreApplication::translate("CUIStickerForTeaController", text); }

}  // namespace

// The sticker shows its picture at its own size, shrunk with its aspect kept when the window is smaller, never
// enlarged. Main thread.
class CUIStickerForTeaController : public CUIClassControllerBase, public IUIStickerForTeaController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow() override;
  // Nothing to release here: the close button belongs to its parent widget, and the QPointers
  // clear themselves.
  void OnHostFrameDestory() override {}
  void SetImageFile(const QString& path) override;
  void ShowStickerWnd(QRect geometry) override;

  bool eventFilter(QObject* watched, QEvent* event) override;
  void OnCloseBtnClick();
  void OnListMenuClick(QAction* action);

 private:
  void FitPicture();
  void ShowListMenu();

  QPointer<QToolButton> m_closeButton;
  QPointer<QLabel> m_pImage;
  // A negative size is invalid to QSize, which keeps FitPicture from acting before the first
  // picture is decoded.
  QSize m_imageSize{-1, -1};
};

ZUZ_REGISTER_CONTROLLER(CUIStickerForTeaController, IUIStickerForTeaController);

void CUIStickerForTeaController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) return;
  GetElementByNameFromHost("sticker_image_view", m_pImage);
  QPointer<QWidget> view;
  if (GetElementByNameFromHost("sticker_view", view)) {
    m_closeButton = new QToolButton(view);
    m_closeButton->setObjectName("sticker_btn_close");
    m_closeButton->setToolTip(Tr("关闭"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setProperty("NoPushBackgroundWhenHover", true);
    m_closeButton->move(kCloseButtonStart);
    // Bound to pressed, so the window closes on mouse down and moving off the button does not
    // cancel it.
    connect(m_closeButton, &QToolButton::pressed, this, [this] { OnCloseBtnClick(); });
    Zuz::UIUtil::Layout::SetDockToTarget(m_closeButton, view, Zuz::UIUtil::Layout::DockRight, kCloseButtonMargins);
    Zuz::UIUtil::AutoShow::ShowWhen(view, m_closeButton, Zuz::UIUtil::AutoShow::ShowOnHover);
    m_closeButton->hide();
  }
  host->installEventFilter(this);
  // Done before the first show, because changing the flags hides a visible widget, and on Windows
  // a translucent background also needs the frameless flag.
  host->setWindowFlags(host->windowFlags() | Qt::Window | Qt::FramelessWindowHint);
  host->setAttribute(Qt::WA_TranslucentBackground);
  host->setAttribute(Qt::WA_DeleteOnClose);
  // Delivers mouse moves with no button held, so the cursor can be followed over the sizing border
  // before a press.
  host->setMouseTracking(true);
  host->setWindowTitle("贴纸");
  Zuz::UIUtil::Drag::EnableDragSizing(host, kDragMargins);
  Zuz::UIUtil::Drag::EnableDragMove(host, kDragMargins);
}

void CUIStickerForTeaController::OnHostFrameWillFirstShow() {
  // Registered at the first show, so share events before that cannot make an unplaced sticker
  // appear.
  Listen<IUIScreenShareingRectController::Evt_OnScreenShareWindowShowOrHide>(
      [this](const IUIScreenShareingRectController::Evt_OnScreenShareWindowShowOrHide& event) {
        QWidget* host = GetHostControl();
        if (!ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) return;
        host->setVisible(event.bShow);
      });
}

bool CUIStickerForTeaController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GetHostControl()) {
    // The type is tested first, since the cast holds for mouse events only. The filter returns
    // false in every case, so the host still gets the press and the resize.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
      ShowListMenu();
    } else if (event->type() == QEvent::Resize) {
      FitPicture();
    }
  }
  return false;
}

void CUIStickerForTeaController::SetImageFile(const QString& path) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_pImage, "m_pImage")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, !path.isEmpty(), "!path.isEmpty()")) return;
  // Hidden before loading, so that a file that fails leaves no picture on show instead of the
  // previous one.
  m_pImage->hide();
  QImageReader reader(path);
  // Asks for the size without decoding the pixels, which lets the limit work before any large
  // allocation. At four bytes a pixel, 8192 x 8192 already takes 256 MiB. A size the reader cannot
  // tell is invalid and refused too.
  const QSize size = reader.size();
  if (!ZUZ_CHECK_AS(AssertCheck,
                    size.isValid() && size.width() <= kLargestPictureSide && size.height() <= kLargestPictureSide,
                    "a picture of a size that can be shown"))
    return;
  const QImage image = reader.read();
  if (!ZUZ_CHECK_AS(AssertCheck, !image.isNull(), "FS::IsFileExist(path)")) return;
  // Recorded before FitPicture runs, as that method works from this size.
  m_imageSize = image.size();
  m_pImage->setPixmap(QPixmap::fromImage(image));
  m_pImage->show();
  FitPicture();
}

void CUIStickerForTeaController::FitPicture() {
  if (!ZUZ_CHECK_AS(AssertCheck, m_pImage, "m_pImage")) return;
  QWidget* host = GetHostControl();
  if (!host || !m_imageSize.isValid()) return;
  const QSize room = host->size();
  const bool fits = room.width() >= m_imageSize.width() && room.height() >= m_imageSize.height();
  // A picture of 800 x 600 keeps its size in a window of 1000 x 700; in one of 400 x 400 it
  // becomes 400 x 300, limited by the width.
  m_pImage->setFixedSize(fits ? m_imageSize : m_imageSize.scaled(room, Qt::KeepAspectRatio));
}

void CUIStickerForTeaController::ShowStickerWnd(QRect geometry) {
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) return;
  // Set before show, so the window appears in its place; Qt delivers the pending resize event by
  // then, and FitPicture adapts the picture.
  host->setGeometry(geometry);
  host->show();
}

void CUIStickerForTeaController::ShowListMenu() {
  QWidget* host = GetHostControl();
  if (!host) return;
  QMenu* menu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(host, true);
  menu->setObjectName("Zuz_CourseList_MenuListForZuz_Menu");
  const std::pair<const char*, const char*> kActions[] = {
      {"SetTopWindow", "置顶"}, {"NotSetTopWindow", "取消置顶"}, {"CloseWindow", "关闭"}};
  // The object name and not the text tells the entries apart in OnListMenuClick, so a label can be
  // changed without touching the handler.
  for (const auto& [name, text] : kActions) menu->addAction(text)->setObjectName(name);
  connect(menu, &QMenu::triggered, this, [this](QAction* action) { OnListMenuClick(action); });
  menu->popup(QCursor::pos());
}

void CUIStickerForTeaController::OnListMenuClick(QAction* action) {
  if (!ZUZ_CHECK_AS(AssertCheck, action, "action")) return;
  QWidget* host = GetHostControl();
  const QString name = action->objectName();
  if (name == "SetTopWindow" || name == "NotSetTopWindow") {
    // One call serves both entries: the comparison gives true for putting the window on top and
    // false for taking it back.
    if (host) Zuz::UIUtil::SetNativeWindowTopMost(host, name == "SetTopWindow");
  } else if (name == "CloseWindow") {
    OnCloseBtnClick();
  }
}

void CUIStickerForTeaController::OnCloseBtnClick() {
  // Submitted before closing, because close() leads to the deletion of the host window.
  Zuz::DataReport::CReport("close_sticker_click").Submit(this);
  if (QWidget* host = GetHostControl()) host->close();
}
