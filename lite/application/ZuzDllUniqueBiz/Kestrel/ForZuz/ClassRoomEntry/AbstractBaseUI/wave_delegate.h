#pragma once

#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

// A level drawn over a widget, such as a microphone icon that fills with the volume. Main thread.
class IWaveDelegateInterface : public QObject {
 public:
  enum AnimationType : int { AnimationType_VerticalFill = 0, AnimationType_HorizontalStrip = 1 };
  // The empty picture, then the filled one; paths of resources.
  using Images = QPair<QString, QString>;

  virtual void SetOpenState(bool open) = 0;
  virtual void SetBKDarkStyle(bool dark) = 0;
  virtual void SetCurrentProgress(unsigned progress) = 0;
  virtual unsigned GetCurrentProgress() = 0;
  virtual void SetNormalStyleImg(const Images& images) = 0;
  virtual void SetDarkStyleImg(const Images& images) = 0;
  virtual void SetAnimationType(AnimationType type) = 0;
};

// Paints, while it is open, the filled picture over the bottom of the widget up to the level, from 0 to 100. Whoever
// makes it owns it; it watches the widget's paint events.
class CWaveDelegate : public IWaveDelegateInterface {
 public:
  explicit CWaveDelegate(QWidget* widget, Images normal = {}, Images dark = {},
                         AnimationType type = AnimationType_VerticalFill);

  void SetOpenState(bool open) override { openState = open; }
  void SetBKDarkStyle(bool dark) override { darkStyle = dark; }
  void SetCurrentProgress(unsigned progress) override;
  unsigned GetCurrentProgress() override { return progress; }
  void SetNormalStyleImg(const Images& images) override { normalImages = images; }
  void SetDarkStyleImg(const Images& images) override { darkImages = images; }
  // The type stays the one it was made with.
  void SetAnimationType(AnimationType) override {}

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PaintStrip();

  QPointer<QWidget> m_widget;
  unsigned progress = 0;
  bool openState = false;
  bool darkStyle = false;
  Images normalImages;
  Images darkImages;
  const AnimationType animationType;
};
