/*
 * Shows pressed keys as a stack of boxes in a click-through window that is hidden while the stack
 * is empty. AddKeyItem builds the window on first use, drops the oldest box when the stack is full
 * and creates an entry, which adds its own box. The entry then runs on its own timers: it waits,
 * fades, deletes its box and calls UpdataWnd, so that the window is fitted to what remains.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/show_key_ui.h"

#include <QFontMetrics>
#include <QTimer>

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kWindowWidth = 150;
constexpr int kEntrySpacing = 3;
constexpr int kRowHeight = 41;
constexpr int kFullHeight = 208;
constexpr int kInsideArea = 8;
constexpr unsigned kEntryLifetimeMs = 5000;
constexpr int kFontPixels = 10;
constexpr int kOneLineAdvance = 150;
constexpr int kOneLineHeight = 38;
constexpr int kTwoLineHeight = 76;
constexpr int kLineWidth = 172;
constexpr int kFadeStepMs = 30;
constexpr int kFadeStep = 10;
constexpr unsigned kStartFade = 1;
constexpr unsigned kFadeOnce = 2;
constexpr QColor kTextColour{50, 50, 50};

// One entry gives 41 + 3 = 44 and four give 167. kFullHeight is what the formula would give for
// five, so the height stops growing there without a jump.
int HeightFor(int entries) {
  return entries < CToolBarWndShowKeyUIController::kMaxEntries ? kRowHeight * entries + kEntrySpacing : kFullHeight;
}

QLabel* Line(QWidget* box, const QFont& font, const QString& text) {
  auto* label = new QLabel(box);
  label->setFont(font);
  // Keeps a key text such as "<" from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  QPalette palette = label->palette();
  palette.setBrush(QPalette::All, QPalette::WindowText, kTextColour);
  label->setPalette(palette);
  return label;
}

}  // namespace

// Does nothing while the window exists, so AddKeyItem can call it for each key.
void CToolBarWndShowKeyUIController::InitUI() {
  if (m_pWnd) return;
  m_pWnd = new CZuzRootWindowWidget(nullptr);
  m_pItemStack = new QVBoxLayout;
  m_pItemStack->setSpacing(kEntrySpacing);
  m_pItemStack->setContentsMargins(0, 0, 0, 0);
  if (QVBoxLayout* main = m_pWnd->mainLayout(); ZUZ_CHECK_AS(FaultCheck, main, "m_pWnd->m_mainLayout")) {
    main->setContentsMargins(0, 0, 0, 0);
    main->addLayout(m_pItemStack);
  }
  m_pWnd->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput);
  m_pWnd->setAttribute(Qt::WA_TranslucentBackground);
  m_pWnd->setAttribute(Qt::WA_DeleteOnClose);
  // The focus has to stay in the application the teacher is typing into.
  m_pWnd->setAttribute(Qt::WA_ShowWithoutActivating);
  m_pWnd->setObjectName("ZuzShowKeyWnd");
  m_pWnd->setStyleSheet("#ZuzShowKeyWnd { background: transparent; }");
  m_pWnd->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NoTitle, 0);
  m_pWnd->SetNoBorder(true);
  // A first size only; AddKeyItem ends in FitHeight, which sets the height by the number of
  // entries.
  m_pWnd->setFixedSize(kWindowWidth, m_rcShareScreen.height() / 2);
  m_pWnd->show();
  m_pWnd->raise();
  UpdataWndLocation();
}

void CToolBarWndShowKeyUIController::UpdataWndLocation() {
  if (!m_pWnd) return;
  const bool empty = !m_pItemStack || m_pItemStack->count() == 0;
  m_pWnd->setVisible(!empty);
  // right() and bottom() are the last pixels inside the area, hence the - 1: with right at 1919
  // and a width of 150 the window starts at 1762 and ends at 1911, 8 pixels short of the edge.
  m_pWnd->move(m_rcShareScreen.right() - (m_pWnd->width() - 1) - kInsideArea,
               m_rcShareScreen.bottom() - (m_pWnd->height() - 1) - kInsideArea);
}

void CToolBarWndShowKeyUIController::AddKeyItem(const QString& text) {
  InitUI();
  if (!m_pItemStack) return;
  if (m_pItemStack->count() >= kMaxEntries) {
    // The oldest leaves the stack at once; hidden, it no longer lies over the others until it has faded.
    QLayoutItem* oldest = m_pItemStack->takeAt(0);
    if (QWidget* box = oldest ? oldest->widget() : nullptr) box->hide();
    // Deletes the layout's item, not the box. The box still belongs to its entry, which removes it
    // when its own time is up.
    delete oldest;
  }
  // Not stored anywhere: the entry ends itself through DeleteSelf.
  auto* entry = new CCtrlSelfDeleteShowKeyItem(this);
  entry->Create(m_pItemStack, text, kEntryLifetimeMs);
  FitHeight();
}

void CToolBarWndShowKeyUIController::FitHeight() {
  if (!m_pWnd || !m_pItemStack) return;
  // The height comes first, because UpdataWndLocation measures up from the area's bottom edge with
  // it.
  m_pWnd->setFixedHeight(HeightFor(m_pItemStack->count()));
  UpdataWndLocation();
}

void CToolBarWndShowKeyUIController::UpdataWnd() {
  if (!ZUZ_CHECK_AS(FaultCheck, m_pWnd, "m_pWnd")) return;
  FitHeight();
}

void CToolBarWndShowKeyUIController::CloseUI() {
  if (!m_pWnd) return;
  m_pWnd->close();
  // WA_DeleteOnClose would delete the window only later, from the event loop; this does it now. If
  // it has gone already, the QPointer gives null and the delete does nothing.
  delete m_pWnd.data();
}

void CToolBarWndShowKeyUIController::CCtrlSelfDeleteShowKeyItem::Create(QVBoxLayout* stack, const QString& text,
                                                                        unsigned lifetimeMs) {
  QFont font("Microsoft Yahei");
  font.setPixelSize(kFontPixels);
  const bool oneLine = QFontMetrics(font).horizontalAdvance(text) < kOneLineAdvance;
  m_nAlpha = 255;
  m_nItemHeight = oneLine ? kOneLineHeight : kTwoLineHeight;
  m_ptrTextParent = new QWidget;
  m_ptrTextParent->setStyleSheet("background-color: rgb(206, 218, 242)");
  m_ptrTextParent->setFixedHeight(m_nItemHeight);
  auto* lines = new QVBoxLayout(m_ptrTextParent);
  lines->setContentsMargins(0, 0, 0, 0);
  stack->addWidget(m_ptrTextParent);
  // A long text is split at its first blank: the first modifier above, the rest below.
  const qsizetype blank = text.indexOf(' ');
  // "Ctrl Shift A", if too wide for one line, becomes "Ctrl" above and "Shift A" below.
  const QString first = oneLine || blank < 0 ? text : text.left(blank);
  m_ptrFirstLine = Line(m_ptrTextParent, font, first);
  lines->addWidget(m_ptrFirstLine);
  if (oneLine) {
    m_ptrFirstLine->setAlignment(Qt::AlignCenter);
  } else {
    const int half = (m_nItemHeight - 8) / 2;
    m_ptrFirstLine->move(0, 5);
    m_ptrFirstLine->setFixedSize(kLineWidth, half);
    m_ptrSecondLine = Line(m_ptrTextParent, font, blank < 0 ? text : text.mid(blank + 1));
    m_ptrSecondLine->move(0, half);
    m_ptrSecondLine->setFixedSize(kLineWidth, m_nItemHeight / 2);
    lines->addWidget(m_ptrSecondLine);
  }
  // No context object is given, so the copied QPointer is what shows whether the entry still
  // exists when the time is up.
  BaseLib::Base::PostDelayInMainThread(nullptr, static_cast<int>(lifetimeMs), [self = m_TimerCallBack] {
    if (!ZUZ_CHECK_AS(FaultCheck, self, "m_TimerCallBack")) return;
    self->OnTimer(kStartFade);
  });
}

void CToolBarWndShowKeyUIController::CCtrlSelfDeleteShowKeyItem::OnTimer(unsigned step) {
  // The box is a child of the window and goes with it, so a closed display leaves the entry
  // nothing to fade.
  if (!m_ptrTextParent) return DeleteSelf();
  if (step == kStartFade) {
    BaseLib::Base::SetTimer(this, m_pFadeTimer, kFadeStepMs, [self = m_TimerCallBack] {
      if (!ZUZ_CHECK_AS(FaultCheck, self, "m_TimerCallBack")) return;
      self->OnTimer(kFadeOnce);
    });
    return;
  }
  // Alpha runs 255, 245 and so on down to 5 in 26 steps; the 27th tick, after about 810 ms, finds
  // -5 and ends the entry, so no negative alpha gets into the style sheet.
  if (m_nAlpha < 1) {
    m_ptrTextParent->hide();
    return DeleteSelf();
  }
  m_ptrTextParent->setStyleSheet(QString("background-color: rgba(206, 218, 242, %1);").arg(m_nAlpha));
  m_nAlpha -= kFadeStep;
}

void CToolBarWndShowKeyUIController::CCtrlSelfDeleteShowKeyItem::DeleteSelf() {
  if (ZUZ_CHECK_AS(FaultCheck, m_ptrTextParent, "m_ptrTextParent")) m_ptrTextParent->close();
  if (m_pFadeTimer) {
    m_pFadeTimer->stop();
    delete m_pFadeTimer;
    m_pFadeTimer = nullptr;
  }
  // Must come before the callback: deleting the box takes it out of the layout, so FitHeight
  // already counts one entry fewer.
  delete m_ptrTextParent.data();
  m_ptrFirstLine = nullptr;
  if (ZUZ_CHECK_AS(FaultCheck, m_callback, "m_callback")) m_callback->UpdataWnd();
  m_callback = nullptr;
  // Deferred, as this can run inside the entry's own OnTimer.
  deleteLater();
}

QWidget* CToolBarWndShowKeyUIController::Window() const { return m_pWnd; }
