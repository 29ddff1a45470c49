#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <chrono>

// A short notice near the bottom of the screen, which deletes itself. Zuz::UIUtil::ShowToast queues them.
class CShowToast : public QWidget {
  Q_OBJECT

 public:
  explicit CShowToast(QWidget* parent = nullptr);

  // Lays out, places and times the toast; the caller then shows it. `type` is a message box's icon flag, or 0.
  void ShowToast(const QString& text, int type);

 signals:
  void SendMsg(QString strType, QString strInfo);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private slots:
  void onShowToastTimer();

 private:
  void BuildContent(int type);

  QString m_strToastText;
  QElapsedTimer m_sinceShown;
  std::chrono::milliseconds m_hurriedBy{0};
};
