/*
 * Shows the user's own id over the video frame, either as text that drifts to the right or as a
 * still watermark of tilted rows. A server push picks the form, and both share one label that is
 * rebuilt when the form changes. The moving form is driven by a timer that shifts the layout's
 * margins; the still form is a picture redrawn when the frame is resized. The host frame must have
 * been created first, because the frame pointer, the layout, the push handler and the event filter
 * are all set up then. The end of class hides the label and stops the timer.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/Marquee/marquee_controller.h"

#include <json/reader.h>

#include <QEvent>
#include <QPainter>
#include <cmath>
#include <ctime>
#include <random>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/interaction_container.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x8c.pb.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace {

namespace push = quillon::im::s2c::msgtype0x210::submsgtype0x8c;

constexpr int kTimerId = 100;
constexpr int kTickMs = 35;
constexpr int kStepPixels = 2;
// The moving text stays below the title bar's height.
constexpr int kFirstTop = 40;
constexpr int kLeastTop = 41;

// The watermark's geometry: the picture overhangs the frame so that the tilted rows cover its corners.
constexpr double kOverhang = 1.3;
constexpr double kShift = 0.27;
constexpr qreal kTilt = -15;
constexpr int kFontPoints = 15;
constexpr qreal kOpacity = 0.15;
constexpr double kSpanFactorA = 0.6502878401571169;
constexpr double kSpanFactorB = 0.7596879128588212;
constexpr int kRowPitch = 130;
constexpr int kTextGap = 170;
const QColor kTextColour(0x88, 0x88, 0x88);

QString SelfId() { return QString::number(Zuz::Core::GetSelfTinyID()); }

}  // namespace

CUIZuzMarqueeController::CUIZuzMarqueeController(QWidget* host, QObject* parent)
    : CUIClassControllerBase(host, parent) {
  m_pMarqueeTimer.setInterval(kTickMs);
  connect(&m_pMarqueeTimer, &QTimer::timeout, this, [this] { OnTimer(kTimerId); });
}

void CUIZuzMarqueeController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  m_pVideoFrame = GetHostControl();
  if (!ZUZ_CHECK_AS(RequireCheck, m_pVideoFrame, "m_pVideoFrame")) return;
  // Constructed on the frame, the layout becomes the frame's own, which is how ApplyMargins
  // reaches it through layout().
  m_pLayout = new QVBoxLayout(m_pVideoFrame);
  Zuz::Net::RegeditSCPush(this, "0x210_0x8c", [this](const std::string& body) { OnRecvCommand(body); });
  using ClassState = IUIClassRoomController::Evt_ClassStatePush;
  Listen<ClassState>([this](const ClassState& event) {
    if (!event.bClassBegin) StopMarquee();
  });
  // Lets eventFilter see the frame's resizes, which the watermark needs.
  m_pVideoFrame->installEventFilter(this);
}

// Unwraps three layers: the message body holds a serialized command, and the command holds its
// details as JSON text. A body that does not parse, or a command id other than 0, is dropped
// without any change.
void CUIZuzMarqueeController::OnRecvCommand(const std::string& body) {
  if (!IsForStudent()) return ZUZ_FAULT();
  push::MsgBody message;
  push::CmdBody command;
  if (!message.ParseFromString(body) || !command.ParseFromString(message.bytes_body())) return;
  if (command.uint32_cmd_id() != 0) return;
  Json::Value details;
  const bool parsed = Json::Reader().parse(command.str_req_details(), details);
  // The isObject test comes first because JsonCpp does not allow a lookup by name on an array or a
  // plain value. Bad JSON yields null and so ends in the moving text.
  const Json::Value& mode = parsed && details.isObject() ? details["watermaskMode"] : Json::Value::nullSingleton();
  // Only an integer other than 1 asks for the watermark; anything else moves the text.
  if (mode.isInt() && mode.asInt() != 1) return ShowMarqueeStatic();
  ShowMarqueeDynamic();
}

void CUIZuzMarqueeController::ShowMarqueeDynamic() { StartMarqueeAnimate(); }

// The label and its mode are kept, so the next start in the same form only has to show it again.
void CUIZuzMarqueeController::StopMarquee() {
  if (ZUZ_CHECK_AS(SafePointerCheck, m_MarqueeLable, "m_MarqueeLable")) m_MarqueeLable->hide();
  ShowPage();
  m_pMarqueeTimer.stop();
}

// No tick may be left to work on a frame that is going away.
void CUIZuzMarqueeController::OnHostControlDestory() { m_pMarqueeTimer.stop(); }

void CUIZuzMarqueeController::ShowPage() {
  auto* container = TryFindController<IUIClassInteractionContainerController>();
  if (ZUZ_CHECK_AS(SafePointerCheck, container, "pInterActionCtrl"))
    container->SetRelativePageVisible(m_pVideoFrame, true);
}

// Makes the label for the wanted form, or keeps the present one if it already fits. A new label
// starts hidden, and the callers show it.
void CUIZuzMarqueeController::InitMarqueeFrame(bool isStatic) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_pVideoFrame, "m_pVideoFrame") ||
      !ZUZ_CHECK_AS(RequireCheck, m_pLayout, "m_pLayout"))
    return;
  const MarqueeMode wanted = isStatic ? kStatic : kMoving;
  if (m_marqueeMode == wanted && m_MarqueeLable) return;
  if (m_MarqueeLable) {
    // Has to run while m_MarqueeLable still points to the old label: deleteLater only removes it
    // once the event loop is back, and until then it would remain visible.
    StopMarquee();
    m_MarqueeLable->deleteLater();
    m_MarqueeLable = nullptr;
  }
  // Clears the offset that the moving text left behind, so that the watermark starts in the
  // frame's corner.
  m_pLayout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(m_pVideoFrame);
  m_MarqueeLable = label;
  m_pLayout->addWidget(label, 0, Qt::AlignLeft | Qt::AlignTop);
  label->hide();
  label->setStyleSheet("QLabel{color:#888888;bakcground:transparent;}");
  // Clicks pass through the label to the frame beneath it.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  if (isStatic) {
    // The picture follows the frame and asks for no room of its own, so that the window can still shrink.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    label->setPixmap(GeneratePixmap());
  } else {
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    label->setText(SelfId());
  }
  m_marqueeMode = wanted;
}

int CUIZuzMarqueeController::RandomBelow(int bound) {
  // Seeded with the time in seconds, so calls within the same second and with the same bound give
  // the same number.
  std::minstd_rand generator(static_cast<unsigned>(std::time(nullptr)));
  return static_cast<int>(generator() % static_cast<unsigned>(std::max(bound, 1)));
}

void CUIZuzMarqueeController::StartMarqueeAnimate() {
  if (!ZUZ_CHECK_AS(RequireCheck, m_pVideoFrame, "m_pVideoFrame")) return;
  // A repeated push while the text is moving must not throw it back to the left edge.
  if (m_pMarqueeTimer.isActive()) return;
  // Comes before the timer's start, because replacing a watermark goes through StopMarquee, which
  // stops the timer.
  InitMarqueeFrame(false);
  m_pMarqueeTimer.start();
  // The first pass may start anywhere in the frame's height; later passes use only the upper
  // quarter.
  m_nRandomTop = RandomBelow(m_pVideoFrame->height());
  m_margins = {0, std::max(m_nRandomTop, kFirstTop), 0, 0};
  m_nStep = kStepPixels;
  ApplyMargins();
  if (ZUZ_CHECK_AS(SafePointerCheck, m_MarqueeLable, "m_MarqueeLable")) m_MarqueeLable->show();
  ShowPage();
}

void CUIZuzMarqueeController::ApplyMargins() {
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_pVideoFrame && m_pVideoFrame->layout(), "m_pVideoFrame->layout()")) return;
  m_pVideoFrame->layout()->setContentsMargins(m_margins);
}

void CUIZuzMarqueeController::OnTimer(int id) {
  if (id != kTimerId) return ZUZ_FAULT();
  UpdateMarqueeFrameLocation();
}

// From the left edge to the right, then again from the left at a new height in the upper quarter.
void CUIZuzMarqueeController::UpdateMarqueeFrameLocation() {
  if (!m_MarqueeLable || !m_pVideoFrame || !m_pLayout) return;
  int left = m_margins.left() + m_nStep;
  int top = std::max(m_nRandomTop, kLeastTop);
  // With a frame 800 wide and a label 100 wide, the text moves by 2 up to 700; the next step, 702,
  // passes the limit and puts it back at 2. That is 351 ticks of 35 ms, about 12 seconds a pass.
  if (left > m_pVideoFrame->width() - m_MarqueeLable->width() || left <= 0) {
    // For a height of 400 the draw is 0 to 99, and a result below kLeastTop is raised to it.
    m_nRandomTop = RandomBelow(m_pVideoFrame->height() / 4);
    left = m_nStep;
    top = std::max(m_nRandomTop, kLeastTop);
  }
  m_margins = {left, top, 0, 0};
  ApplyMargins();
}

void CUIZuzMarqueeController::ShowMarqueeStatic() {
  InitMarqueeFrame(true);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_MarqueeLable, "m_MarqueeLable")) m_MarqueeLable->show();
  ShowPage();
}

QPixmap CUIZuzMarqueeController::GeneratePixmap() const {
  const int frameWidth = m_pVideoFrame ? m_pVideoFrame->width() : 0;
  const int frameHeight = m_pVideoFrame ? m_pVideoFrame->height() : 0;
  // At least one pixel each way, since QPainter cannot paint on a null pixmap.
  QPixmap picture(std::max(1, static_cast<int>(frameWidth * kOverhang)),
                  std::max(1, static_cast<int>(frameHeight * kOverhang)));
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  QFont font = painter.font();
  font.setPointSize(kFontPoints);
  painter.setFont(font);
  painter.setPen(kTextColour);
  painter.setOpacity(kOpacity);
  // Moves the origin left before the rotation, so the shift runs along the picture's edge and not
  // along the tilted rows.
  painter.translate(-(picture.height() * kShift), 0);
  painter.rotate(kTilt);

  const QString text = SelfId();
  const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text);
  const double a = picture.width();
  const double b = picture.height();
  const int span = static_cast<int>(std::abs(a * kSpanFactorA) + std::abs(b * kSpanFactorA));
  const int reach = static_cast<int>(std::abs(b * kSpanFactorA) + std::abs(a * kSpanFactorB));
  const int pitch = static_cast<int>(textWidth + kTextGap);
  // The pitch is at least kTextGap, so this never divides by zero.
  const int columns = reach / pitch;
  // A frame too small for one row or column gets a fully transparent picture.
  if (span < kRowPitch || columns <= 0) return picture;
  // A 1000 by 600 frame gives a 1300 by 780 picture, a span of 1352 and so 20 rows. With text 130
  // wide the pitch is 300, the reach 1494, and each row has 8 copies.
  const int rows = 2 * (span / kRowPitch);
  for (int row = 0; row < rows; ++row) {
    // Odd rows start half a pitch later, so the ids are staggered like bricks.
    int x = row % 2 == 0 ? 0 : pitch / 2;
    for (int column = 0; column < 2 * columns; ++column, x += pitch)
      painter.drawText(QPointF(x, kRowPitch * row), text);
  }
  return picture;
}

// Only the watermark depends on the frame's size in advance; the moving text reads the width at
// each tick. Returning false lets the frame handle the event as usual.
bool CUIZuzMarqueeController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_pVideoFrame && event->type() == QEvent::Resize && m_marqueeMode == kStatic && m_MarqueeLable)
    m_MarqueeLable->setPixmap(GeneratePixmap());
  return false;
}

ZUZ_REGISTER_CONTROLLER(CUIZuzMarqueeController, IUIZuzMarqueeController);
