#pragma once

#include <QBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/marquee.h"

// The marquee page of the student's interaction layer. On the push "0x210_0x8c" it shows the student's id, moving
// from left to right at a random height in the upper part, or as a watermark of tilted rows; it stops when the class
// is not in progress. The moving text only changes the layout's margins, every 35 ms. Main thread.
class CUIZuzMarqueeController : public CUIClassControllerBase, public IUIZuzMarqueeController {
  Q_OBJECT

 public:
  enum MarqueeMode : int { kNone = 0, kStatic = 1, kMoving = 2 };

  explicit CUIZuzMarqueeController(QWidget* host, QObject* parent = nullptr);

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameDestory() override { OnHostControlDestory(); }
  bool eventFilter(QObject* watched, QEvent* event) override;

  void ShowMarqueeDynamic() override;
  void StopMarquee() override;
  void ShowMarqueeStatic() override;
  void OnHostControlDestory();

  // The push's body.
  void OnRecvCommand(const std::string& body);
  // The watermark for the video frame's current size.
  QPixmap GeneratePixmap() const;

  MarqueeMode Mode() const { return m_marqueeMode; }
  QLabel* Label() const { return m_MarqueeLable; }
  bool IsMoving() const { return m_pMarqueeTimer.isActive(); }
  QMargins Margins() const { return m_margins; }
  // One step of the moving text, as the timer makes it.
  void OnTimer(int id);

 private:
  void InitMarqueeFrame(bool isStatic);
  void StartMarqueeAnimate();
  void UpdateMarqueeFrameLocation();
  void ApplyMargins();
  void ShowPage();
  int RandomBelow(int bound);

  QTimer m_pMarqueeTimer;
  QMargins m_margins;
  QPointer<QLabel> m_MarqueeLable;
  QPointer<QWidget> m_pVideoFrame;
  QPointer<QVBoxLayout> m_pLayout;
  MarqueeMode m_marqueeMode = kNone;
  int m_nStep = 2;
  int m_nRandomTop = 0;
};
