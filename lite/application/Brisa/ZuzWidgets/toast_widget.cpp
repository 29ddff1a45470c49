#include "lite/application/Brisa/ZuzWidgets/toast_widget.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyleOption>
#include <QStylePainter>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/ui/behaviours/translucency.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/animation.h"
#include "lite/framework/edubase/base/auto_test.h"
#include "lite/framework/edubase/base/posting.h"

namespace {

using namespace std::chrono_literals;

constexpr int kTickMs = 10;
constexpr auto kAppearTime = 300ms;
constexpr auto kHurryPerTick = 70ms;
constexpr int kSideMargin = 32;
constexpr int kSpacing = 4;
constexpr QSize kIconSize(32, 32);
constexpr int kDistanceFromBottom = 100;

std::chrono::milliseconds ReadingTime(int characters) {
  if (characters > 35) return 8000ms;
  if (characters > 25) return 6500ms;
  if (characters > 15) return 5000ms;
  return characters > 10 ? 3500ms : 2000ms;
}

}  // namespace

// A tool tip stays on top anyway. Unless that is said, the toolkit replaces the native window as it is shown, and
// screen shares would leave out the wrong one.
CShowToast::CShowToast(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                          Qt::WindowDoesNotAcceptFocus) {
  Zuz::UIUtil::MakeWindowTranslucent(this);
  setAttribute(Qt::WA_DeleteOnClose);
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(nullptr, this);
  if (ZuzAutoTest::isAutoTest())
    connect(this, &CShowToast::SendMsg, ZuzAutoTestHelp::GetInstance(), &ZuzAutoTestHelp::OnSendMsg);
}

void CShowToast::ShowToast(const QString& text, int type) {
  if (ZuzAutoTest::isAutoTest()) emit SendMsg("texttoast", text);
  m_strToastText = text;
  m_sinceShown.start();
  BuildContent(type);
  ensurePolished();
  resize(sizeHint());

  ZUZ_REQUIRE(qApp && qApp->primaryScreen());
  const QWidget* active = QApplication::activeWindow();
  const QRect area = (active ? active->screen() : QApplication::primaryScreen())->availableGeometry();
  move(area.left() + (area.width() - width()) / 2, area.bottom() - height() - kDistanceFromBottom);
  BaseLib::Base::SetTimerWithoutErase(this, kTickMs, [this] { onShowToastTimer(); });
  Zuz::UIUtil::AnimateSlidShowFrame(this, true, true, true);
}

void CShowToast::BuildContent(int type) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(kSideMargin, 0, kSideMargin, 0);
  row->setSpacing(kSpacing);
  if (Zuz::Core::IsAppForZuz()) {
    auto* icon = new QLabel(this);
    icon->setObjectName("CShowToastIcon");
    icon->setFixedSize(kIconSize);
    SetMBIconLabelPixmap(icon, type);
    row->addWidget(icon, 0, Qt::AlignCenter);
  } else if (type != 0) {
    ZUZ_FAULT();
  }
  auto* label = new QLabel(m_strToastText, this);
  label->setObjectName("CShowToastText");
  row->addWidget(label, 0, Qt::AlignCenter);
  setMinimumHeight(Zuz::Core::IsAppForD12() ? 40 : 48);
}

// Lets style sheets give the toast its background.
void CShowToast::paintEvent(QPaintEvent*) {
  QStyleOption option;
  option.initFrom(this);
  QStylePainter(this).drawPrimitive(QStyle::PE_Widget, option);
}

void CShowToast::onShowToastTimer() {
  const auto age = std::chrono::milliseconds(m_sinceShown.elapsed()) + m_hurriedBy;
  if (age >= kAppearTime + ReadingTime(m_strToastText.size())) {
    close();
  } else if (age >= kAppearTime && Zuz::UIUtil::GetToastQueCount() > 0) {
    m_hurriedBy += kHurryPerTick;
  }
}
