// Sharing one window, picked from a chooser of thumbnails or, without thumbnails, from a menu of titles.

#include <QButtonGroup>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/screen_share_tab_controller.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "lite/framework/edubase/platform/windows_only.h"

namespace {

constexpr char kChooserDescription[] =
    ":/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/UIWindowShareChooseWndController.ui";
// Kept equal to the size of kThumbnailPlace: the picture label doesn't scale its pixmap, so change
// the two together.
constexpr QSize kThumbnailSize{130, 108};
constexpr int kColumns = 4;
constexpr int kCellSize = 180;
// Centres the button in its cell: (180 - 150) / 2 = 15 on each side.
constexpr QRect kButtonPlace{15, 15, 150, 150};
constexpr QRect kThumbnailPlace{10, 10, 130, 108};
// Starts where the thumbnail ends, at 10 + 108 = 118, and ends at 140, inside the button's height
// of 150.
constexpr QRect kTitlePlace{10, 118, 130, 22};
constexpr QRect kIconPlace{5, 5, 30, 30};
// Longest time in milliseconds from the end of one click to the next press for the two to count as
// a double click.
constexpr quint64 kDoubleClickMs = 499;
constexpr int kPlaceAfterWindowShareMs = 1000;
constexpr unsigned kBusyBoxFlags = 0x100000;
const QString kCellStyle =
    "QPushButton{border-radius: 8px; background-color: white; border: 1px solid #CCC}\t\t\t\t\t\t\t\t"
    "QPushButton:hover{background-color: white; border: 1px solid #1E90FF;}\t\t\t\t\t\t\t\t "
    "QPushButton:checked{background-color: #8FBFFF; border: 1px solid #1E90FF;}";

// The ids travel as 32-bit numbers, as the window numbers of the system's list fit in them.
quint64 WindowIdOf(const QObject& object) { return object.property("winid").toUInt(); }

}  // namespace

// Both ways of choosing end in OnCommonWindowShareMenuClick: the menu calls it directly, the
// chooser through OnStartWinShareClick. The plain list of windows decides whether there is
// anything to share and fills the menu; the chooser is filled from the list with thumbnails.
void CUIClassRoomScreenShareTabPageController::PopupCommonWindowShareMenu() {
  if (!HasScreenCaptureAccess()) return;
  const auto windows = BaseLib::PlatformUtil::GetAllTopWindows();
  if (windows.empty()) return Zuz::UIUtil::ShowToast("请先打开其他窗口在尝试", 0);
  auto* room = TryFindController<Room>();
  if (!ZUZ_CHECK_AS(RequireCheck, room, "pVideoCT")) return;
  const IZuzVideoRoom::WindowThumbs thumbs = room->GetSDKOperatorNN()->GetAllWindowsWithThumb(kThumbnailSize);
  const std::set<quint64> excluded = Zuz::Core::ZuzScreenCapture::GetScreenExcludeWindows(true);
  if (thumbs.empty()) {
    ZUZ_INFO("GetAllWindowsWithThumb 未能获取到窗口信息，使用老方法");
    QMenu* menu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(GetHostControl(), false);
    if (!ZUZ_CHECK_AS(RequireCheck, menu, "pMenu")) return;
    for (const auto& [title, id] : windows) {
      auto* action = new QAction(title, menu);
      action->setObjectName("no_name");
      // Stored as unsigned because the triggered handler reads it back with toUInt.
      action->setData(static_cast<unsigned>(id));
      menu->addAction(action);
    }
    connect(menu, &QMenu::triggered, this, [this](QAction* action) {
      if (!ZUZ_CHECK_AS(RequireCheck, action, "action")) return;
      OnCommonWindowShareMenuClick(CZuzHwnd{action->data().toUInt(), true});
    });
    // popup returns at once, so the choice arrives later through the triggered connection and not
    // as a result here.
    menu->popup(QCursor::pos());
    return;
  }
  // A chooser that is still open is built again, so that its list is the present one and its buttons act once.
  if (m_pWindowChooseWnd) delete m_pWindowChooseWnd.data();
  QWidget* chooser = nullptr;
  Zuz::Core::CreateGFObjectInContext(GetContextID(), kChooserDescription, &chooser);
  if (!ZUZ_CHECK_AS(RequireCheck, chooser, "ptrChooseWnd")) return;
  m_pWindowChooseWnd = chooser;
  // Closing destroys the chooser, which clears the weak m_pWindowChooseWnd. A non-null pointer
  // here therefore means that an earlier chooser still exists.
  chooser->setAttribute(Qt::WA_DeleteOnClose);
  // Held weakly, because the cell handlers below capture it and test it before they write the
  // choice to it.
  QPointer<QPushButton> start = chooser->findChild<QPushButton*>("startSharingWin");
  if (ZUZ_CHECK_AS(SafePointerCheck, start, "ptrStartSharing")) {
    // Disabled with id 0 until a cell is checked. Zero stands for no choice, and
    // OnStartWinShareClick returns on it.
    start->setEnabled(false);
    start->setProperty("winid", 0u);
    connect(start, &QPushButton::clicked, this, [this] { OnStartWinShareClick(); });
  }
  if (auto* mode = chooser->findChild<QComboBox*>("ShareModeComboBox");
      ZUZ_CHECK_AS(SafePointerCheck, mode, "ptrWinShareModeComboBox")) {
    // Restored before the signal is connected, so that setting the index doesn't run the handler.
    // The member keeps the mode from one chooser to the next.
    mode->setCurrentIndex(m_nWindowShareMode);
    ZUZ_CHECK_AS(FaultCheck,
                 connect(mode, qOverload<int>(&QComboBox::currentIndexChanged), this,
                         [this](int index) { m_nWindowShareMode = index; }),
                 "connection");
  }
  auto* content = chooser->findChild<QWidget*>("scrollAreaContent");
  if (!ZUZ_CHECK_AS(RequireCheck, content, "ptrScrollContent")) return;
  // The layout, the button group and the cells belong to the scroll content, so they are destroyed
  // together with the chooser.
  auto* grid = new QGridLayout(content);
  grid->setObjectName("ChooseLayout");
  auto* group = new QButtonGroup(content);
  // At most one cell is checked, and a click on the checked cell leaves it checked, so a second
  // click can't take the choice back.
  group->setExclusive(true);
  int row = 0;
  int column = 0;
  for (const auto& [title, id, thumbnail, icon] : thumbs) {
    // Skipped before the column is counted, so that an excluded window leaves no gap in the grid.
    if (excluded.contains(id)) continue;
    // The wrap comes before the cell is placed. The fifth window finds column 4 and goes to row 1,
    // column 0; the sixth goes to row 1, column 1.
    if (column == kColumns) {
      column = 0;
      ++row;
    }
    auto* cell = new QWidget(content);
    cell->setFixedSize(kCellSize, kCellSize);
    auto* button = new QPushButton(cell);
    button->setGeometry(kButtonPlace);
    // Needed for the checked state that the group, the style and the double click test rely on.
    button->setCheckable(true);
    button->setObjectName(QString("chooseWinBtn%1-%2").arg(row).arg(column));
    button->setProperty("name", title);
    button->setProperty("winid", static_cast<quint64>(id));
    button->setStyleSheet(kCellStyle);
    group->addButton(button);
    auto* picture = new QLabel(button);
    picture->setGeometry(kThumbnailPlace);
    picture->setPixmap(thumbnail);
    auto* name = new QLabel(button);
    name->setGeometry(kTitlePlace);
    name->setAlignment(Qt::AlignCenter);
    // Another program's title, shown as it stands.
    name->setTextFormat(Qt::PlainText);
    name->setText(name->fontMetrics().elidedText(title, Qt::ElideRight, kTitlePlace.width()));
    name->setToolTip(title.toHtmlEscaped());
    // A child of the cell and made after the button, so it is drawn over the button's corner: it
    // starts at 5, the button at 15.
    auto* appIcon = new QLabel(cell);
    appIcon->setGeometry(kIconPlace);
    appIcon->setScaledContents(true);
    appIcon->setPixmap(icon);
    const QPointer<QPushButton> cellButton(button);
    ZUZ_CHECK_AS(FaultCheck,
                 connect(button, &QPushButton::clicked, this,
                         [this, cellButton, start] {
                           if (!ZUZ_CHECK_AS(RequireCheck, start, "ptrStartSharing")) return;
                           if (!ZUZ_CHECK_AS(RequireCheck, cellButton, "winBtn")) return;
                           // Written when a click is complete. The pressed handler below compares
                           // the next press with it.
                           cellButton->setProperty("clickTick", Util::Time::GetTickCount64());
                           const bool chosen = cellButton->isChecked();
                           // The start button carries the choice as properties, so
                           // OnStartWinShareClick needs to know nothing about the cells.
                           start->setProperty("name", chosen ? cellButton->property("name").toString() : QString());
                           start->setProperty("winid", chosen ? WindowIdOf(*cellButton) : 0u);
                           start->setEnabled(chosen);
                         }),
                 "connection");
    // Recognises a double click at its second press. With a click completed at tick 1000, a press
    // at 1400 is 400 ms later and starts the share; one at 1600 doesn't. The first click has
    // already checked the cell and put its id on the start button, which is what the start relies
    // on. A tick of 0 means that the cell was never clicked.
    ZUZ_CHECK_AS(FaultCheck,
                 connect(button, &QPushButton::pressed, this,
                         [this, cellButton] {
                           if (!ZUZ_CHECK_AS(RequireCheck, cellButton, "winBtn")) return;
                           const quint64 clicked = cellButton->property("clickTick").toULongLong();
                           if (cellButton->isChecked() && clicked != 0 &&
                               Util::Time::GetTickCount64() - clicked <= kDoubleClickMs)
                             OnStartWinShareClick();
                         }),
                 "connection");
    grid->addWidget(cell, row, column);
    ++column;
  }
  if (chooser->isMinimized()) chooser->showNormal();
  chooser->show();
  chooser->raise();
}

// Reached from the start button and from a double click on a cell. A running share is refused with
// a message, and the chooser stays open for another try.
void CUIClassRoomScreenShareTabPageController::OnStartWinShareClick() {
  QPushButton* start = m_pWindowChooseWnd ? m_pWindowChooseWnd->findChild<QPushButton*>("startSharingWin") : nullptr;
  if (!ZUZ_CHECK_AS(RequireCheck, start, "ptrStartSharing")) return;
  if (m_isShareing) {
    Zuz::UIUtil::ShowMsgBoxAsync(m_pWindowChooseWnd, "当前正在分享中，请退出分享后尝试", "提示", kBusyBoxFlags, {},
                                 true);
    return;
  }
  const quint64 id = WindowIdOf(*start);
  if (id == 0) return;
  OnCommonWindowShareMenuClick(CZuzHwnd{static_cast<uintptr_t>(id), true});
  // Closing deletes the chooser through the event loop and not at once, so this also works from
  // within the press handler of one of its own buttons.
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pWindowChooseWnd, "m_pWindowChooseWnd")) m_pWindowChooseWnd->close();
}

// Brings the window to the front, reads its rectangle, starts the capture and then puts the frame
// around it. The main window is placed a second later.
void CUIClassRoomScreenShareTabPageController::OnCommonWindowShareMenuClick(CZuzHwnd window) {
  if (window.handle == 0) return;
  m_hShareWnd = window;
  // A frame left from an earlier share leaves its whiteboard before the new share begins.
  if (auto* frame = TryFindController<IUIScreenShareingRectController>()) {
    frame->ExitInWhiteBoard();
  } else {
    ZUZ_REPORT(SafePointerCheck, "shareingWnd");
  }
  // Set before the start, so that a window share opens no camera.
  m_isShareing = true;
  namespace Platform = BaseLib::PlatformUtil;
  if (BaseLib::Base::IsCurPlatformType_Mac()) {
    Platform::ShowWindow(m_hShareWnd, Platform::kShow);
  } else {
    // Restored first, since a minimised window has no useful rectangle for the frame.
    if (Platform::IsIconic(m_hShareWnd)) Platform::ShowWindow(m_hShareWnd, Platform::kRestore);
    Platform::ShowWindow(m_hShareWnd, Platform::kShow);
    Platform::SetForegroundWindow(m_hShareWnd);
  }
  // Read after the window is shown, because the frame below is placed by this rectangle.
  m_rcShare = Platform::GetWindowRect(m_hShareWnd, false);
  // No rectangle is passed: the window's handle alone says what to capture.
  AVStartShareScreenRect(nullptr, m_hShareWnd);
  ShowShareingWnd(&m_rcShare);
  MoveMainWinToBestPos(kPlaceAfterWindowShareMs);
}
