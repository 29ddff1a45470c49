#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

// One row of the environment check: its result text and its status icon, both owned by the window. Main thread.
class CZuzEvnCheckItemCtrl {
 public:
  enum CheckState : int {
    EvnCheck_Idle = 0,
    EvnCheck_Checking = 1,
    EvnCheck_Pass = 2,
    EvnCheck_Warning = 3,
    EvnCheck_Fail = 4,
    EvnCheck_Unknown = 5,
  };

  CZuzEvnCheckItemCtrl(QLabel* resultText, QLabel* resultImg) : m_pResultText(resultText), m_pResultImg(resultImg) {}

  // A state outside the list shows the text beside an empty icon.
  void SetCheckState(int state, const QString& text);

 private:
  QPointer<QLabel> m_pResultText;
  QPointer<QLabel> m_pResultImg;
};
