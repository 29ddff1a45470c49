/*
 * Moves and fades widgets while the caller goes on. A slide is a chain of small timed moves in the
 * main thread, whereas a fade or a change of geometry is a Qt property animation that deletes
 * itself when it stops. In a slide the callback belongs to the last move and does not wait for the
 * fade.
 */
#include "lite/application/Brisa/util/ui/widgets/animation.h"

#include <QPropertyAnimation>
#include <QWidget>

#include "lite/framework/edubase/base/posting.h"

namespace Zuz::UIUtil {
namespace {

constexpr int kSlideSteps = 8;
constexpr int kStepPixels = 2;
constexpr int kStepMs = 30;
constexpr int kFadeMs = 250;
constexpr double kFaint = 0.2;

QPropertyAnimation* Animate(QWidget* frame, const char* property, const QVariant& from, const QVariant& to,
                            int durationMs) {
  // The frame is the parent, so its destruction also ends a running animation. Use the returned
  // pointer at once and do not keep it.
  auto* animation = new QPropertyAnimation(frame, property, frame);
  animation->setStartValue(from);
  animation->setEndValue(to);
  animation->setDuration(durationMs);
  animation->start(QAbstractAnimation::DeleteWhenStopped);
  return animation;
}

// Each step posts the next, so that the callback follows the last move however late the timers run.
void Slide(QWidget* frame, int step, int stepsLeft, const CZuzFunction<void()>& callback) {
  frame->move(frame->x(), frame->y() + step);
  if (stepsLeft > 1) {
    BaseLib::Base::PostDelayInMainThread(frame, kStepMs, [=] { Slide(frame, step, stepsLeft - 1, callback); });
  } else if (callback.IsCallable()) {
    callback();
  }
}

}  // namespace

void AnimateSlidShowFrame(QWidget* pFrame, bool upward, bool slideIn, bool fadeIn, CZuzFunction<void()> callback) {
  ZUZ_REQUIRE(pFrame);
  if (pFrame->isWindow()) {
    // Only windows have an opacity. A fade-out stops at 0.2 and does not hide the window.
    Animate(pFrame, "windowOpacity", fadeIn ? kFaint : 1.0, fadeIn ? 1.0 : kFaint, kFadeMs)
        ->setObjectName("AnimateSlidShowFrame");
  }
  const int step = upward ? -kStepPixels : kStepPixels;
  BaseLib::Base::PostDelayInMainThread(pFrame, 0, [=] {
    // Sliding in upwards to y = 100, the frame jumps to 116, and eight moves of -2 bring it back
    // to 100. The first move follows the jump at once, so seven waits of 30 ms remain.
    if (slideIn) pFrame->move(pFrame->x(), pFrame->y() - step * kSlideSteps);
    Slide(pFrame, step, kSlideSteps, callback);
  });
}

void AnimateChangeWidgetGeometry(QWidget* pFrame, QRect from, QRect to, int durationMS, CZuzFunction<void()> callback) {
  ZUZ_REQUIRE(pFrame);
  ZUZ_CHECK(durationMS > 10 && durationMS < 10000);
  QObject::connect(Animate(pFrame, "geometry", from, to, durationMS), &QAbstractAnimation::finished, pFrame,
                   [callback] {
                     if (callback.IsCallable()) callback();
                   });
}

}  // namespace Zuz::UIUtil
