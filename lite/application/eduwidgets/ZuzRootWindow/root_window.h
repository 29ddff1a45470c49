#pragma once

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <optional>
#include <set>

#include "lite/application/eduwidgets/custom_ui_base.h"

// The frame of every window: a dialog without decorations that draws its own title area. Main thread only.
class CZuzRootWindowWidget : public ZuzCustomDialogBase {
  Q_OBJECT

 public:
  enum ZuzRootWinStyle : int {
    RootWinStyle_BigTitle = 0,
    RootWinStyle_SmallTitle = 1,
    RootWinStyle_NormalTitle = 2,
    RootWinStyle_CornerButtons = 3,  // No title text; the buttons lie over the content's top-right corner.
    RootWinStyle_CornerClose = 4,    // The same with the close button alone.
    RootWinStyle_NoTitle = 5,
    RootWinStyle_BigTitleWithBand = 6,   // An extra band lies between title and content.
    RootWinStyle_TallCornerButtons = 7,  // Corner buttons, 70 pixels high, without the maximise button.
  };

  enum StickToWinMode : int {
    StickToWin_None = 0,
    StickToWin_Follow = 1,
    StickToWin_Snap = 2,  // Snaps to the other window's edges, and follows it while snapped.
  };

  enum ScreenPos : int { ScreenPos_Center = 0 };
  enum WindowDirection : int { WindowDirection_Default = 2 };
  enum WindowSizePolicy : int { WindowSizePolicy_Default = 0 };

  explicit CZuzRootWindowWidget(QWidget* parent = nullptr);
  ~CZuzRootWindowWidget() override;

  // The D12 product's look. Set before any frame exists.
  static void SetIsForD12(bool isForD12) { s_isForD12 = isForD12; }
  // Of several live frames with that name, the one at the lowest address.
  static CZuzRootWindowWidget* FindRootWinByObjName(const QString& objectName);

  void onLoaded(const QMap<QString, QVariant>& unused) override;
  void UpdatePropertysToUI();

  // Title area and layout.
  // `extraHeight` is that of the band of RootWinStyle_BigTitleWithBand, which is made once and then stays.
  void SetRootWinStyle(ZuzRootWinStyle style, int extraHeight = 0);
  // Lasts until the next style is applied.
  void SetRootWinTitleHeight(int height);
  int GetRootWinTitleHeight() const { return m_titleHeight; }
  void SetRootWinTitleElidedText(const QString& text);
  void UpdateWinLayoutPos();
  QMargins GetRootWinContentMargin() const;
  bool IsInMyLayoutButNotInMainLayout(QWidget* widget) const;
  void SetRootWinSizeFitMainLayout() { m_sizeFitMainLayout = true; }

  // The places for a window's own widgets.
  QVBoxLayout* mainLayout() const { return m_mainLayout; }
  QHBoxLayout* extraTopLayout() const { return m_extraTopLayout; }
  QHBoxLayout* titleLayout() const { return m_titleLayout; }
  QHBoxLayout* titleLeftLayout() const { return m_titleSubLayout1; }
  QHBoxLayout* titleCenterLayout() const { return m_titleSubLayout2; }
  QHBoxLayout* titleRightLayout() const { return m_titleSubLayout3; }
  QWidget* titleArea() const { return m_TopNCAreaParent; }
  QLabel* iconLabel() const { return m_iconLable; }
  QLabel* titleLabel() const { return m_titleLabel; }

  // System buttons.
  QToolButton* minButton() const { return m_minButton; }
  QToolButton* maxButton() const { return m_maxButton; }
  QToolButton* closeButton() const { return m_closeButton; }
  void HideMinAndMaxButton(bool mark = false);
  void HideMaxButton(bool hide, bool mark = false);
  void SetMaxBtnStateAsWindowState();
  // Except on the Windows platform type, these two do what the maximise button does.
  void setWindowFullScreenMode(bool on);
  void exitFullscreen() { setWindowFullScreenMode(false); }

  // Behaviour.
  void SetHideOnClose(bool hide) { m_hideOnClose = hide; }
  void SetRefuseClose(bool refuse) { m_refuseClose = refuse; }
  void SetDragAnywhere(bool drag) { m_dragAnywhere = drag; }
  void SetDragByTitle(bool drag) { m_dragByTitle = drag; }
  void SetFocusOnPress(bool focus) { m_focusOnPress = focus; }
  // The window hides itself when the pointer leaves it.
  void SetAutoHidePopup(bool autoHide) { m_autoHidePopup = autoHide; }
  void CheckNeedHideWin();
  bool IsMousePosInWndArea() const;

  // The kind of window. Chosen before it is first shown.
  void SetRootWinToPopupWin();
  void SetRootWinTranslucentBackground();
  void SetFramelessByNativeFunc(bool native) { m_setFramelessByNativeFunc = native; }
  void SetRootWinMobileAttr(WindowDirection direction, WindowSizePolicy sizePolicy);

  // Painting. A change shows at the next paint.
  void SetRootWinExtraTopAreaBackgroundHeight(int height) { m_extraTopAreaHeight = height; }
  void ShowRootWinBottomAreaBackground(int height) { m_bottomAreaHeight = height; }
  void SetRootWinClientAreaBackgroundColor(const QColor& color) { m_clientAreaBgColor = color; }
  void SetRootWinNCAreaToClientAreaLineColor(const QColor& color) { m_ncToClientLineColor = color; }
  void SetRootWinRoundedWinCorner(int radius);
  void SetNoBorder(bool noBorder) { m_noBorder = noBorder; }
  void SetDrawBorder(bool draw) { m_drawBorder = draw; }
  QRect GetHighlightTopArea() const;

  // Placement.
  void EnsureWinPosInScreenArea(bool fitSize);
  void MoveRootWinToScreenCenter();
  void MoveToScreenPos(ScreenPos position);

  // From now on the maximise button moves this parentless frame into the host and out again. The host is held weakly.
  void SetRootWinMaxizeButtonToDockButton(QWidget* pDockTo, bool dockNow);
  bool IsDockedToHost() const { return m_nowIsDockingToHost; }
  // The other window is held weakly.
  void SetRootWinCanStickToWin(QWidget* pStickTo, StickToWinMode mode);

  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void Signal_OnWindowDockStateChange(bool isDocked);
  void Signal_OnWindowRectChange(QRect rect, bool sizeChagne);
  void Signal_BeforeWindowClose(bool* cancelClose);
  void Signal_OnWindowShowOrStateChange(bool isShow, bool isMinimized, bool isMaximized);
  void Signal_OnWindowSysBtnClicked(QString btnName);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private slots:
  void onFullscreen() { setWindowFullScreenMode(true); }
  void onMin();
  void onMaxOrNormal_onDock();
  void onClose();
  void onLogicalDotsPerInchChanged(double dotsPerInch);

 private:
  static constexpr int kTitleHeight = 30;
  static constexpr QSize kButtonSize{30, 30};

  static bool IsDesktop();
  bool FillsScreen() const { return windowState() == Qt::WindowMaximized || windowState() == Qt::WindowFullScreen; }

  // root_window.cpp
  void BuildTitleArea();
  void setWidgetBorderless();
  WId NativeHandle();

  // title.cpp
  void ApplyBigTitle();
  void ApplyNormalTitle();
  void AddExtraTopBand(int height);
  void HideIconAndTitle();
  void SetTitleFontSize(int pixels);
  int RoomForTitle() const;
  void PlaceTitleArea(const QRect& geometry);

  // system_buttons.cpp
  void BuildSystemButtons();
  void ResizeSystemButtons(QSize size);
  void CheckMaxButton(bool checked);

  // events.cpp
  void OnMouseEvent(QMouseEvent& event, bool onTitle);
  void DragTo(QPoint pointer);
  void RestoreForDrag();
  void OnOwnEvent(const QEvent& event);
  void StopShownClock();
  void CheckNeedHideWinNowAndIn(int milliseconds);
  void WatchPointerWhileShown();

  // painting.cpp
  void PaintTopBand(QPainter& painter) const;
  void PaintBottomBand(QPainter& painter) const;
  void PaintClientArea(QPainter& painter) const;

  // docking.cpp
  bool HasDockButton() const;
  void ToggleDock();
  void DockInto(QWidget& host);
  void Undock();

  // sticking.cpp
  void OnStickWndEventFilter(const QEvent& event);
  void UpdateStuckState(const QMoveEvent& move);
  bool IsFollowing() const;
  // A null position stands for the window's current one.
  bool IsMyPosNearStickWndOrMoveNearToStickWnd(const QPoint* myPos, const QPoint* stickPos, bool moveNear);

  static bool s_isForD12;

  QPointer<QVBoxLayout> m_mainLayout;
  QPointer<QHBoxLayout> m_extraTopLayout;
  QPointer<QHBoxLayout> m_titleLayout;
  QPointer<QHBoxLayout> m_titleSubLayout1;
  QPointer<QHBoxLayout> m_titleSubLayout2;
  QPointer<QHBoxLayout> m_titleSubLayout3;
  QPointer<QWidget> m_TopNCAreaParent;  // Not in the main layout, so that it can lie over the content.
  QPointer<QLabel> m_iconLable;
  QPointer<QLabel> m_titleLabel;
  QPointer<QToolButton> m_fullScreenButton;
  QPointer<QToolButton> m_minButton;
  QPointer<QToolButton> m_maxButton;
  QPointer<QToolButton> m_closeButton;

  // The designer's properties.
  QString m_externStyle;
  QString m_windowText;
  int m_titleHeight = kTitleHeight;
  int m_boarderWidth = 5;
  bool m_showMaxButton = true;
  bool m_showMinButton;
  bool m_showCloseButton = true;
  bool m_showFullScreenButton = false;

  ZuzRootWinStyle m_rootWinStyle;
  WindowDirection m_mobileDirection = WindowDirection_Default;
  WindowSizePolicy m_mobileSizePolicy = WindowSizePolicy_Default;
  bool m_hideMaxBtnMark = false;
  bool m_hideOnClose = false;
  bool m_refuseClose = false;
  bool m_focusOnPress = false;
  bool m_sizeFitMainLayout = false;
  bool m_setFramelessByNativeFunc;
  bool m_isSetBoderLess = false;
  bool m_nowIsDockingToHost = false;

  bool m_autoHidePopup = false;
  QTimer* m_popupCheckTimer = nullptr;

  bool m_dragAnywhere = true;
  bool m_dragByTitle = true;
  bool m_isPressed = false;
  std::optional<QPoint> m_dragOffset;  // From the top-left corner; unknown just after a restore.

  bool m_noBorder = false;
  bool m_drawBorder = true;
  int m_extraTopAreaHeight = 0;
  int m_bottomAreaHeight = 0;
  int m_roundedCornerRadius = 0;
  QColor m_clientAreaBgColor;
  QColor m_ncToClientLineColor;

  QPointer<QWidget> m_pStickToWin;
  StickToWinMode m_stickToWinMode = StickToWin_None;
  bool m_isStuckToWin = false;
  bool m_inStickMove = false;
  QPoint m_followOffset;  // From the other window; valid while IsFollowing().
  QElapsedTimer m_sinceFollowed;

  quint64 m_showStartTick = 0;  // 0 while hidden.
  quint64 m_totalShowMs = 0;
};

// All live frames.
extern std::set<CZuzRootWindowWidget*> g_ptrZuzRootWindowWidgetList;
