#pragma once

#include <array>
#include <set>

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/function.h"
#include "lite/framework/edubase/context/event.h"

class QCheckBox;
class QPushButton;

// The client's one message box. Features show it through util/ui/msg_box.h. Main thread.
class CZuzMsgBoxWidget : public CZuzRootWindowWidget {
  Q_OBJECT

 public:
  // A button set and an icon are combined to ask; one result is the answer.
  enum ZuzMsgBoxID : int {
    ZuzMsgBox_MB_OK = 0x1,
    ZuzMsgBox_MB_OKCANCEL = 0x4,
    ZuzMsgBox_MB_RETRYCANCEL = 0x8,
    ZuzMsgBox_MB_YESNO = 0x10,
    ZuzMsgBox_MB_YESNOCANCEL = 0x20,
    ZuzMsgBox_MB_USERDEFINE = 0x40,
    ZuzMsgBox_MB_USERICON = 0x400,
    ZuzMsgBox_MB_ICONINFORMATION = 0x1000,
    ZuzMsgBox_MB_ICONWARNING = 0x2000,
    ZuzMsgBox_MB_ICONERROR = 0x4000,
    ZuzMsgBox_IDOK = 0x100000,
    ZuzMsgBox_IDCANCEL = 0x200000,
    ZuzMsgBox_IDRETRY = 0x400000,
    ZuzMsgBox_IDYES = 0x800000,
    ZuzMsgBox_IDNO = 0x1000000,
    ZuzMsgBox_IDBUTTON1 = 1001,
    ZuzMsgBox_IDBUTTON2 = 1002,
    ZuzMsgBox_IDBUTTON3 = 1003,
  };
  Q_ENUM(ZuzMsgBoxID)
  Q_DECLARE_FLAGS(ZuzMsgBoxIDFlags, ZuzMsgBoxID)

  static constexpr int MAX_BTN_NUM = 3;

  // Fired in the global context when a box appears or goes, and when a toast or a yellow tip appears.
  struct Evt_GoloableMessageBoxEvent : ZuzEvent<"GoloableMessageBoxEvent"> {
    bool bShow = false;
    QObject* pWidget = nullptr;
    QString strTitle;
    QString strText;
    QString strBtn1Text;
    QString strBtn2Text;
    QString strBtn3Text;
    QString strExtraText;
    int nMsgBoxStyle = 0;
    QPointer<CZuzMsgBoxWidget> pMsgBox;  // Null for the other windows.
  };

  // `result`, if given, must outlive the box.
  explicit CZuzMsgBoxWidget(unsigned* result = nullptr, QWidget* parent = nullptr);
  ~CZuzMsgBoxWidget() override;

  // Before showing. Only a button and the refusal of a duplicate run the two result callbacks.
  void setCallbackFun(CZuzFunction<void(ZuzMsgBoxID)> callback) { m_callbackFun = std::move(callback); }
  void setCallbackFun(CZuzFunction<void(ZuzMsgBoxID, bool)> callback) { m_callbackFunWithCheck = std::move(callback); }
  void setLinkCallbackFun(CZuzFunction<void(const QString&)> callback) { m_linkCallbackFun = std::move(callback); }
  void SetCheckButtonText(const QString& text) { m_strCheckBoxText = text; }

  // Lays the box out and announces it, or refuses it as a duplicate; the caller then shows it. Returns the result
  // that holds until a button is pressed.
  unsigned ShowMsgBoxDoModel_UnSafe(QWidget* parent, const QString& text, const QString& title, int MB_STYLE,
                                    bool unique, const QString& button1, const QString& button2, const QString& button3,
                                    int flatButton, unsigned countDownMs, bool countDownFirst);
  // A refused box closes by itself and has nothing to show.
  bool IsRefusedAsSame() const { return m_bRefusedAsSame; }

  void setText(const QString& text);
  void SetButtonEnable(int index, bool enable);
  void SetButtonText(int index, const QString& text);
  bool DoClickButton(const QString& text);

 signals:
  void SendMsg(QString strType, QString strInfo);
  // As the box is destroyed: the button that was pressed, or else the default result of its button set.
  void Ended(unsigned result);

 protected:
  void showEvent(QShowEvent* event) override;

 private slots:
  void onBtnClicked(int index);
  void onEndTimer();

 private:
  QString GetMsgBoxKey() const { return m_strTitle + "_" + m_strContentText; }
  unsigned RefuseAsSame();
  void AnswerAndClose();
  void DoCallCallBackFunc();
  void OnLinkActivated(const QString& link);
  void Announce(bool shown);
  void UpdateContentTextLabelWithCountDownTime();

  // msg_box_layout.cpp
  void setupUi();
  void setMsgboxSize();
  void setMsgboxType();
  void BuildLabels();
  QLayout* BuildContent();
  QLayout* BuildButtonRow(int margin);

  static std::set<QString> s_currentMessageBox;

  QString m_strTitle;
  QString m_strContentText;
  int m_nMsgBoxStyle = 0;
  std::array<QString, MAX_BTN_NUM> m_strBtnText;
  QString m_strCheckBoxText;
  int m_nFlatBtnIndex = 0;

  QPointer<QLabel> m_pTitleTextLabel;
  QPointer<QLabel> m_pContentTextLabel;
  QPointer<QLabel> m_pIconImgLabel;
  std::array<QPointer<QPushButton>, MAX_BTN_NUM> m_pBtn;
  QPointer<QCheckBox> m_pCheckBox;

  unsigned m_nResult = 0;
  unsigned* const m_pResult;
  bool m_bRefusedAsSame = false;
  QString m_key;  // As it was when the box was shown; the text may change afterwards.
  bool m_holdsKey = false;

  bool m_bCountDownFirst = false;
  unsigned m_nCountDownSec = 0;

  CZuzFunction<void(ZuzMsgBoxID)> m_callbackFun;
  CZuzFunction<void(ZuzMsgBoxID, bool)> m_callbackFunWithCheck;
  CZuzFunction<void(const QString&)> m_linkCallbackFun;
};

// Shows the icon that the ZuzMsgBoxID flags ask for, or hides the label.
void SetMBIconLabelPixmap(QLabel* pIconImgLabel, unsigned style);
