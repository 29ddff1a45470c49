/*
 * Loads the class-wide speaking rules from the permission controller into check boxes and combo
 * boxes, and writes edits back on OK. The first show does the wiring: it finds the controls by
 * name, connects their signals, then reads the rules and sets the controls, so a box whose state
 * changes there already runs its handler. The fields holding the rules are the baseline the paths
 * share: change events refresh them together with the controls, and OK compares the controls with
 * them to decide what to send. Combo entries are plain text, tied to their seconds through one
 * pair of label maps.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <map>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/widgets/animation.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/course_settings.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/permission_setting.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

using Permissions = IPermissionSettingCoreController;

// Selected while no wait is in force, so ticking the limit starts from 5 seconds. It has to be one
// of the offered wait times, or setCurrentText finds no matching entry.
constexpr unsigned kDefaultWaitSeconds = 5;
// Selected when the stored frequency is not offered. It has to stay one of 3, 10 and 30 for the
// same reason.
constexpr unsigned kDefaultFrequencySeconds = 3;

QString Tr(const char* text) { return QCoreApplication::translate("CUICourseSettingWndController", text); }

}  // namespace

// The class-wide speaking rules as the permission settings hold them. The window sends only what the teacher changed
// and follows the rules that the server reports while it is open.
class CUICourseSettingWndController : public CUIClassControllerBase, public IUICourseSettingWndController {
 public:
  CUICourseSettingWndController(QWidget* host, QObject* parent);

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameWillFirstShow(QWidget* host) override;
  void ShowWnd() override;

  void OnBtnOkClick();
  void OnCancelClick();
  void OnBanSpeakCheckChanged(int state);
  void OnLimitSpeakFreqCheckChanged(int state);
  void OnLimitSpeakWaitTimeCheckChanged(int state);
  void OnSpeakSettingsChanged(const Permissions::Evt_AllMemberSpeakSettingsChanged& event);

 private:
  // The Init methods fill a box and its map of offered seconds; the Update methods only move the
  // selection. Init has to come first, because Update rejects a number that is not in the map yet.
  void InitComboBoxWaitTimeToSpeak(unsigned dwWaitTime);
  void InitComboBoxSpeakFrenquency(unsigned dwSpeakFreq);
  void UpdateComboBoxWaitTimeToSpeak(unsigned dwWaitTime);
  void UpdateComboBoxSpeakFrenquency(unsigned dwSpeakFreq);
  void SaveSpeakFreqLimit(bool limited, unsigned seconds);
  void SaveWaitTimeToSpeak(unsigned seconds);
  // Fills the box with the offered seconds and selects `shown`.
  void FillComboBox(QComboBox& box, std::map<unsigned, QString>& offered, const std::map<unsigned, QString>& keys,
                    unsigned shown);
  unsigned SecondsOf(const QComboBox& box) const;

  // Null until the first show has found the controller. The OK and change event handlers check it
  // and do nothing while it is null.
  Permissions* m_permissionSetting = nullptr;
  QPointer<QCheckBox> m_ckbBanSpeak;
  QPointer<QCheckBox> m_ckbLimitSpeakWaitTime;
  QPointer<QComboBox> m_comboSpeakWaitTime;
  QPointer<QCheckBox> m_ckbLimitSpeakFreq;
  QPointer<QComboBox> m_comboSpeakFreqItems;
  QPointer<QCheckBox> m_ckbBanSendPic;
  QPointer<QCheckBox> m_ckbBanSendFlower;
  QPointer<QCheckBox> m_ckbOnlyFillInPhoneMemberAllowed;

  // The rules as last read.
  bool m_bSpeakBanned = false;
  bool m_bSendPicBanned = false;
  bool m_bSendFlowerBanned = false;
  bool m_bSpeakFrequencyLimited = false;
  unsigned m_dwSpeakFrequency = 0;
  // Zero means no wait, so this rule has no flag of its own. The frequency, in contrast, keeps its
  // number next to a separate flag and can hold one while the limit is off.
  unsigned m_dwWaitTimeToSpeak = 0;
  bool m_bOnlyFillInPhoneAllowed = false;

  std::map<unsigned, QString> m_labels;
  // The inverse of m_labels, built from the same strings, so a label read back from a box finds
  // its number in whatever language it was translated to.
  std::map<QString, unsigned> m_secondsOfLabel;
  // The seconds offered in each box, copied from the keys at Init. The Update methods test against
  // them before they select anything.
  std::map<unsigned, QString> m_mapWaitTimeToSpeak;
  std::map<unsigned, QString> m_mapSpeakFrequency;
};

ZUZ_REGISTER_CONTROLLER(CUICourseSettingWndController, IUICourseSettingWndController);

CUICourseSettingWndController::CUICourseSettingWndController(QWidget* host, QObject* parent)
    : CUIClassControllerBase(host, parent) {
  // Covers both boxes: waits of 5, 30 and 60 and frequencies of 3, 10 and 30. A new choice in
  // either box has to be added here too, otherwise m_labels would create an empty label for it and
  // SecondsOf could not map it back.
  for (unsigned seconds : {3u, 5u, 10u, 30u, 60u}) {
    const QString label = QString::number(seconds) + Tr("秒");
    m_labels[seconds] = label;
    m_secondsOfLabel[label] = seconds;
  }
}

void CUICourseSettingWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  if (CZuzRootWindowWidget* root = GetZuzRootWindow())
    root->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NormalTitle);
}

void CUICourseSettingWndController::ShowWnd() {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (!root) return;
  root->MoveRootWinToScreenCenter();
  root->show();
  root->raise();
  Zuz::UIUtil::AnimateSlidShowFrame(root, true, true, true);
}

void CUICourseSettingWndController::OnHostFrameWillFirstShow(QWidget*) {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (!ZUZ_CHECK_AS(AssertCheck, root, "root window")) return;
  // Registered before the permission controller is looked up, which is why the handler checks
  // m_permissionSetting itself.
  Listen<Permissions::Evt_AllMemberSpeakSettingsChanged>(
      [this](const Permissions::Evt_AllMemberSpeakSettingsChanged& event) { OnSpeakSettingsChanged(event); });

  QPointer<QAbstractButton> ok;
  QPointer<QAbstractButton> cancel;
  GetElementByNameFromHost("btnOk ZuzSmallBtn", ok);
  GetElementByNameFromHost("btnCancel ZuzSmallBtn", cancel);
  GetElementByNameFromHost("checkBox_AllMemberBanSpeech", m_ckbBanSpeak);
  GetElementByNameFromHost("checkBox_WaitToSpeek", m_ckbLimitSpeakWaitTime);
  GetElementByNameFromHost("combobox_WaitToSpeek", m_comboSpeakWaitTime);
  GetElementByNameFromHost("checkBox_SpeechFreqLimit", m_ckbLimitSpeakFreq);
  GetElementByNameFromHost("combobox_SpeechFreqLimit", m_comboSpeakFreqItems);
  GetElementByNameFromHost("checkBox_AllMemberBanSendPicture", m_ckbBanSendPic);
  GetElementByNameFromHost("checkBox_AllMemberBanSendFlower", m_ckbBanSendFlower);
  GetElementByNameFromHost("checkBox_OnlyFillInPhoneMemberAllowed", m_ckbOnlyFillInPhoneMemberAllowed);

  // The signals are connected before any setChecked below. A ban already in force then disables
  // the dependent controls through the same handler that a click uses.
  if (ok) connect(ok, &QAbstractButton::clicked, this, [this] { OnBtnOkClick(); });
  if (cancel) connect(cancel, &QAbstractButton::clicked, this, [this] { OnCancelClick(); });
  if (m_ckbBanSpeak)
    connect(m_ckbBanSpeak, &QCheckBox::stateChanged, this, [this](int state) { OnBanSpeakCheckChanged(state); });
  if (m_ckbLimitSpeakFreq) {
    connect(m_ckbLimitSpeakFreq, &QCheckBox::stateChanged, this,
            [this](int state) { OnLimitSpeakFreqCheckChanged(state); });
  }
  if (m_ckbLimitSpeakWaitTime) {
    connect(m_ckbLimitSpeakWaitTime, &QCheckBox::stateChanged, this,
            [this](int state) { OnLimitSpeakWaitTimeCheckChanged(state); });
  }

  m_permissionSetting = FindController<Permissions>();
  if (!ZUZ_CHECK_AS(AssertCheck, m_permissionSetting, "IPermissionSettingCoreController")) return;
  // The baseline is read in full before the controls are touched, so the handlers triggered by
  // setChecked never run against half-read rules.
  m_bSendFlowerBanned = m_permissionSetting->IsAllMemberSendFlowerBanned();
  m_bSendPicBanned = m_permissionSetting->IsAllMemberSendCustomPicBanned();
  m_bSpeakBanned = m_permissionSetting->IsAllMemberSpeakBanned();
  m_dwWaitTimeToSpeak = m_permissionSetting->GetAllMemberWaitTimeToSpeak();
  m_bSpeakFrequencyLimited = m_permissionSetting->IsAllMemberSpeakFrequencyLimited();
  m_dwSpeakFrequency = m_permissionSetting->GetAllMemberSpeakFrequencyLimit();

  if (m_ckbBanSendFlower) m_ckbBanSendFlower->setChecked(m_bSendFlowerBanned);
  if (m_ckbBanSendPic) m_ckbBanSendPic->setChecked(m_bSendPicBanned);
  if (m_ckbBanSpeak) m_ckbBanSpeak->setChecked(m_bSpeakBanned);
  if (m_ckbLimitSpeakFreq) m_ckbLimitSpeakFreq->setChecked(m_bSpeakFrequencyLimited);
  if (m_ckbLimitSpeakWaitTime) m_ckbLimitSpeakWaitTime->setChecked(m_dwWaitTimeToSpeak != 0);
  InitComboBoxWaitTimeToSpeak(m_dwWaitTimeToSpeak);
  InitComboBoxSpeakFrenquency(m_dwSpeakFrequency);

  if (m_ckbOnlyFillInPhoneMemberAllowed) {
    // Where the option does not apply, the box is hidden and the stored flag keeps its initial
    // false.
    const bool applies = m_permissionSetting->IsShowOnlyFillInPhoneMemberAllowedForBrambleOrZuzKA();
    if (applies) {
      m_bOnlyFillInPhoneAllowed = m_permissionSetting->IsOnlyFillInPhoneMemberAllowed();
      m_ckbOnlyFillInPhoneMemberAllowed->setChecked(m_bOnlyFillInPhoneAllowed);
    }
    m_ckbOnlyFillInPhoneMemberAllowed->setVisible(applies);
  }
  // Qt deletes the window once it accepts a close, so the close() at the end of OK also frees it.
  root->setAttribute(Qt::WA_DeleteOnClose);
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, root, false);
}

void CUICourseSettingWndController::FillComboBox(QComboBox& box, std::map<unsigned, QString>& offered,
                                                 const std::map<unsigned, QString>& keys, unsigned shown) {
  // Only the numbers matter for display: the visible text comes from m_labels, while the key
  // strings are just stored. The map is ordered, so entries appear in ascending seconds.
  offered = keys;
  box.clear();
  for (const auto& [seconds, key] : offered) box.addItem(m_labels[seconds]);
  // Selects by text. Both callers replace a number that is not offered with their default first,
  // so a matching entry exists.
  box.setCurrentText(m_labels[shown]);
}

void CUICourseSettingWndController::InitComboBoxWaitTimeToSpeak(unsigned dwWaitTime) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_ckbLimitSpeakWaitTime && m_comboSpeakWaitTime, "wait time")) return;
  // Set here as well as in the check box handler, because setChecked emits stateChanged only on a
  // real change. A box that was unticked and stays unticked would otherwise leave the combo box
  // enabled.
  m_comboSpeakWaitTime->setEnabled(dwWaitTime != 0);
  const std::map<unsigned, QString> keys = {{5, "Zuz_BanTime_5"}, {30, "Zuz_BanTime_30"}, {60, "Zuz_BanTime_60"}};
  unsigned shown = dwWaitTime;
  // Zero is normal and selects 5 quietly; 30 selects 30; a number such as 45 is not offered, so it
  // fails the check below and also selects 5.
  if (dwWaitTime == 0 || !keys.contains(dwWaitTime)) {
    ZUZ_CHECK_AS(AssertCheck, dwWaitTime == 0, "offered wait time");
    shown = kDefaultWaitSeconds;
  }
  FillComboBox(*m_comboSpeakWaitTime, m_mapWaitTimeToSpeak, keys, shown);
}

void CUICourseSettingWndController::InitComboBoxSpeakFrenquency(unsigned dwSpeakFreq) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_comboSpeakFreqItems, "m_comboSpeakFreqItems")) return;
  const std::map<unsigned, QString> keys = {
      {3, "Zuz_SpeechFrenquency_3"}, {10, "Zuz_SpeechFrenquency_10"}, {30, "Zuz_SpeechFrenquency_30"}};
  // A value of 10 stays 10, while 7 fails the check and selects 3. Zero gets no exemption here,
  // unlike in the wait box.
  const bool offered = keys.contains(dwSpeakFreq);
  ZUZ_CHECK_AS(AssertCheck, offered, "offered speaking frequency");
  FillComboBox(*m_comboSpeakFreqItems, m_mapSpeakFrequency, keys, offered ? dwSpeakFreq : kDefaultFrequencySeconds);
}

void CUICourseSettingWndController::OnBanSpeakCheckChanged(int state) {
  // Zero is Qt::Unchecked. While everyone is banned from speaking, the finer rules are greyed out.
  // They keep their ticks and selections, and OK still compares and sends them.
  const bool free = state == 0;
  for (const char* name : {"stackPanel_speakWaitTime", "stackPanel_speakFreq"}) {
    QPointer<QWidget> panel;
    if (GetElementByNameFromHost(name, panel)) panel->setEnabled(free);
  }
  // Any of these pointers may be null when the name lookup found no such control, hence the test
  // on each one.
  for (QCheckBox* box : {m_ckbBanSendFlower.data(), m_ckbBanSendPic.data(), m_ckbOnlyFillInPhoneMemberAllowed.data()}) {
    if (box) box->setEnabled(free);
  }
}

void CUICourseSettingWndController::OnLimitSpeakFreqCheckChanged(int state) {
  if (m_comboSpeakFreqItems) m_comboSpeakFreqItems->setEnabled(state != 0);
}

void CUICourseSettingWndController::OnLimitSpeakWaitTimeCheckChanged(int state) {
  if (m_comboSpeakWaitTime) m_comboSpeakWaitTime->setEnabled(state != 0);
}

unsigned CUICourseSettingWndController::SecondsOf(const QComboBox& box) const {
  // Maps the visible text back to its number, for example the label built from 30 back to 30.
  // Empty or unknown text yields 0, which for the wait time means no limit.
  const auto found = m_secondsOfLabel.find(box.currentText());
  return found == m_secondsOfLabel.end() ? 0 : found->second;
}

void CUICourseSettingWndController::OnBtnOkClick() {
  // All controls that are read without a test below are required here. The phone box is left out
  // because it is tested where it is used. When something is missing, nothing is sent and the
  // window stays open.
  if (!ZUZ_CHECK_AS(AssertCheck,
                    m_permissionSetting && m_comboSpeakWaitTime && m_comboSpeakFreqItems && m_ckbLimitSpeakWaitTime &&
                        m_ckbLimitSpeakFreq && m_ckbBanSpeak && m_ckbBanSendFlower && m_ckbBanSendPic,
                    "course setting controls"))
    return;
  if (m_ckbBanSpeak->isChecked() != m_bSpeakBanned)
    m_permissionSetting->SetAllMemberSpeakBan(m_ckbBanSpeak->isChecked());
  // D12 classes skip these three rules; the speaking ban, frequency and wait time are saved for
  // every class.
  if (!IsForD12Class()) {
    if (m_ckbBanSendFlower->isChecked() != m_bSendFlowerBanned)
      m_permissionSetting->SetAllMemberSendFlowerBan(m_ckbBanSendFlower->isChecked());
    if (m_ckbBanSendPic->isChecked() != m_bSendPicBanned)
      m_permissionSetting->SetAllMemberSendCustomPicBan(m_ckbBanSendPic->isChecked());
    if (m_ckbOnlyFillInPhoneMemberAllowed &&
        m_ckbOnlyFillInPhoneMemberAllowed->isChecked() != m_bOnlyFillInPhoneAllowed)
      m_permissionSetting->SetOnlyFillInPhoneMemberAllowed(m_ckbOnlyFillInPhoneMemberAllowed->isChecked());
  }
  // Read even when the limit is unticked, since the frequency travels together with its flag.
  const unsigned frequency = SecondsOf(*m_comboSpeakFreqItems);
  // Unticking the limit is expressed as 0. With a stored wait of 30, unticking gives 0, which
  // differs from 30 and is sent; leaving a stored 0 unticked sends nothing.
  const unsigned wait = m_ckbLimitSpeakWaitTime->isChecked() ? SecondsOf(*m_comboSpeakWaitTime) : 0;
  SaveSpeakFreqLimit(m_ckbLimitSpeakFreq->isChecked(), frequency);
  SaveWaitTimeToSpeak(wait);
  if (IsForD12Class()) {
    Zuz::DataReport::CReport("CommitCourseSettings")
        .Val(1, static_cast<qint64>(Zuz::Core::GetSelfTinyID()))
        .Val(3, m_dwWaitTimeToSpeak)
        .Val(5, m_dwSpeakFrequency)
        .Submit(this);
  }
  if (CZuzRootWindowWidget* root = GetZuzRootWindow()) root->close();
}

void CUICourseSettingWndController::SaveSpeakFreqLimit(bool limited, unsigned seconds) {
  // A change in either part sends both. From a stored limit of 10 seconds, unticking sends false
  // with 10, and choosing 30 sends true with 30.
  if (limited != m_bSpeakFrequencyLimited || seconds != m_dwSpeakFrequency)
    m_permissionSetting->SetAllMemberSpeakFrequency(limited, seconds);
}

void CUICourseSettingWndController::SaveWaitTimeToSpeak(unsigned seconds) {
  if (seconds != m_dwWaitTimeToSpeak) m_permissionSetting->SetAllMemberWaitTimeToSpeak(seconds);
}

void CUICourseSettingWndController::OnCancelClick() {
  // Drops the edits without sending anything. deleteLater waits for the event loop, so the click
  // handler can finish before the window goes away.
  if (CZuzRootWindowWidget* root = GetZuzRootWindow()) root->deleteLater();
}

void CUICourseSettingWndController::OnSpeakSettingsChanged(
    const Permissions::Evt_AllMemberSpeakSettingsChanged& event) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_permissionSetting, "m_permissionSetting")) return;
  // Each flag refreshes one rule, so an unsaved edit to that rule is replaced by the reported
  // value while edits to the others remain. Updating the field along with the control keeps OK
  // from sending the reported value back as a change.
  if (event.bSpeakBanChanged) {
    m_bSpeakBanned = m_permissionSetting->IsAllMemberSpeakBanned();
    if (m_ckbBanSpeak) m_ckbBanSpeak->setChecked(m_bSpeakBanned);
  }
  if (event.bSendCustomPicBanChanged) {
    m_bSendPicBanned = m_permissionSetting->IsAllMemberSendCustomPicBanned();
    if (m_ckbBanSendPic) m_ckbBanSendPic->setChecked(m_bSendPicBanned);
  }
  if (event.bSendFlowerBanChanged) {
    m_bSendFlowerBanned = m_permissionSetting->IsAllMemberSendFlowerBanned();
    if (m_ckbBanSendFlower) m_ckbBanSendFlower->setChecked(m_bSendFlowerBanned);
  }
  if (event.bSpeakFrequencyChanged) {
    // The flag and the number arrive under one change flag, so both are read again before the
    // controls are set.
    m_bSpeakFrequencyLimited = m_permissionSetting->IsAllMemberSpeakFrequencyLimited();
    m_dwSpeakFrequency = m_permissionSetting->GetAllMemberSpeakFrequencyLimit();
    if (m_ckbLimitSpeakFreq) m_ckbLimitSpeakFreq->setChecked(m_bSpeakFrequencyLimited);
    UpdateComboBoxSpeakFrenquency(m_dwSpeakFrequency);
  }
  if (event.bWaitTimeToSpeakChanged) {
    m_dwWaitTimeToSpeak = m_permissionSetting->GetAllMemberWaitTimeToSpeak();
    if (m_ckbLimitSpeakWaitTime) m_ckbLimitSpeakWaitTime->setChecked(m_dwWaitTimeToSpeak != 0);
    UpdateComboBoxWaitTimeToSpeak(m_dwWaitTimeToSpeak);
  }
  if (event.bOnlyFillInPhoneChanged) {
    m_bOnlyFillInPhoneAllowed = m_permissionSetting->IsOnlyFillInPhoneMemberAllowed();
    if (m_ckbOnlyFillInPhoneMemberAllowed) m_ckbOnlyFillInPhoneMemberAllowed->setChecked(m_bOnlyFillInPhoneAllowed);
  }
}

void CUICourseSettingWndController::UpdateComboBoxWaitTimeToSpeak(unsigned dwWaitTime) {
  // Zero has no entry in the list. The old selection stays, ready for when the limit is ticked
  // again, and the check box shows that the limit is off.
  if (!ZUZ_CHECK_AS(AssertCheck, m_comboSpeakWaitTime, "m_comboSpeakWaitTime") || dwWaitTime == 0) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_mapWaitTimeToSpeak.contains(dwWaitTime), "offered wait time")) return;
  m_comboSpeakWaitTime->setCurrentText(m_labels[dwWaitTime]);
}

void CUICourseSettingWndController::UpdateComboBoxSpeakFrenquency(unsigned dwSpeakFreq) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_comboSpeakFreqItems, "m_comboSpeakFreqItems")) return;
  // A number that is not offered leaves the selection as it was, whereas Init falls back to the
  // default.
  if (!ZUZ_CHECK_AS(AssertCheck, m_mapSpeakFrequency.contains(dwSpeakFreq), "offered speaking frequency")) return;
  m_comboSpeakFreqItems->setCurrentText(m_labels[dwSpeakFreq]);
}
