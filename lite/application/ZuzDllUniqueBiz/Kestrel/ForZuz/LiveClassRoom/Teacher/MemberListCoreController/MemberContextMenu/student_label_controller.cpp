/*
 * Lets a teacher set or clear labels on one student from a widget inside a menu. The host frame's
 * creation builds one button per described label, and SetStuUin then binds the widget to a student
 * and asks for that student's labels. The reply enables the buttons and sets their marks. A click
 * sends the changed list, and the answer to it closes the menu through the action kept since the
 * binding. Replies arrive later, so they are matched against the student and action held at that
 * moment.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_label.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_tags.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/site_urls.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// Label numbers are asked for one by one in this inclusive range; a number without a description
// gets no button.
constexpr int kFirstLabel = 1;
constexpr int kLastLabel = 20;
constexpr int kButtonHeight = 18;
constexpr int kMarkSize = 14;
constexpr int kButtonSpacing = 7;
constexpr int kButtonIndent = 13;
// The widget grows with the longest description: 14 px a character and 37 px for the mark and margins, up to 300.
constexpr int kWidthPerCharacter = 14;
constexpr int kWidthBesideText = 37;
constexpr int kShortestGrowing = 7;
constexpr int kLongestGrowing = 18;
constexpr int kWidestWidget = 300;

// Dynamic property that holds the state shown by the button's icon. updateMenuSelectUI writes both
// together, and OnLabelClicked reads it to tell adding from removing.
constexpr char kChecked[] = "tagChecked";
constexpr char kCheckedMark[] = ":/res/pic/ClassRoom/stutagRightCheckedMark.svg";
constexpr char kUncheckedMark[] = ":/res/pic/ClassRoom/stutagRightUncheckedMark.svg";
constexpr char kScrollAreaSheet[] =
    "QScrollArea{border:0px}         QScrollBar:vertical{ width:4px; background-color:white; border-radius:2px }       "
    " "
    "QScrollBar::handle:vertical{ width:4px; border-radius:2px; background-color:#D9D9D9;}        "
    "QScrollBar::add-line:vertical, QScrollBar::sub-line : vertical{ height:0px; width:0px; }";
constexpr char kButtonSheet[] =
    "QPushButton{background-color:white;border:0px;font-size:12px;color:black;text-align:left;}                      "
    "           QPushButton:hover{background-color:#F5F5F5}";

// The context must stay equal to the one in the translation files, or the lookup falls back to the
// source text.
QString Tr(const char* text) { return QCoreApplication::translate("CUIStudentLabelController", text); }

}  // namespace

// The label picker inside a student's menu. The buttons are built once from the class's label definitions; each
// binding to a student disables them until that student's labels are known.
class CUIStudentLabelController : public CUIClassControllerBase, public IUIStudentLabelController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void SetStuUin(long long uin, QWidgetAction* action) override;
  QWidget* GetHostWgt() override { return GetHostControl(); }

  void EnableOrDisableBtn(bool enable);
  void updateMenuSelectUI(std::vector<int> labels);

 private:
  void OnLabelClicked(QPointer<QPushButton> button);
  void OnBackStageClicked();
  // Closes the menu that shows the widget.
  void TriggerKeptAction();

  QPointer<QWidget> m_tagContainer;
  QPointer<QPushButton> m_gotoBackStageBtn;
  QPointer<QLabel> m_TopTextLabel;
  int m_nAid = 0;
  // The student of the latest binding. Label replies are compared with it, and clicks write to it.
  long long m_llUin = 0;
  // Kept from SetStuUin until the menu is closed through it. Null means that no binding waits for
  // a choice, and a label reply is then dropped.
  QPointer<QWidgetAction> m_pAction;
  std::vector<QPointer<QPushButton>> m_buttons;
};

ZUZ_REGISTER_CONTROLLER(CUIStudentLabelController, IUIStudentLabelController);

// The three named widgets and the classroom must exist, otherwise the method gives up before
// building buttons. The scroll area is optional and loses only its style.
void CUIStudentLabelController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  GetElementByNameFromHost("stuLableContainer", m_tagContainer);
  GetElementByNameFromHost("gotoBackStageBtn", m_gotoBackStageBtn);
  GetElementByNameFromHost("toptextlable", m_TopTextLabel);
  if (!ZUZ_CHECK_AS(AssertCheck, m_tagContainer, "m_tagContainer")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_gotoBackStageBtn, "m_gotoBackStageBtn")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_TopTextLabel, "m_TopTextLabel")) return;

  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classroom, "pclass")) return;
  m_nAid = static_cast<int>(classroom->GetAid());

  ZUZ_CHECK_AS(AssertCheck, connect(m_gotoBackStageBtn, &QPushButton::clicked, this, [this] { OnBackStageClicked(); }),
               "connection");
  QPointer<QScrollArea> scrollArea;
  if (ZUZ_CHECK_AS(AssertCheck, GetElementByNameFromHost("scrollArea", scrollArea), "scrollArea"))
    scrollArea->setStyleSheet(kScrollAreaSheet);

  // Constructing the layout with the container installs it there, and the container also becomes
  // the parent of the buttons, so m_buttons owns nothing.
  auto* layout = new QVBoxLayout(m_tagContainer);
  layout->setSpacing(kButtonSpacing);
  layout->setContentsMargins(kButtonIndent, 0, 0, 0);

  auto* tags = TryFindController<IStudentTagCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, tags, "pStudentTag")) return;
  int longest = 0;
  for (int label = kFirstLabel; label <= kLastLabel; ++label) {
    QString description;
    tags->GetStudentTagDesc(static_cast<uint32_t>(label), description);
    if (description.isEmpty()) continue;
    auto* button = new QPushButton(description, m_tagContainer);
    button->setStyleSheet(kButtonSheet);
    button->setFixedHeight(kButtonHeight);
    // The object name carries the label number, because positions do not match numbers once a
    // label is skipped. If label 2 has no description, the second button is named "3", and toInt()
    // gives that number back on a click.
    button->setObjectName(QString::number(label));
    button->setIcon(QIcon(kUncheckedMark));
    button->setIconSize({kMarkSize, kMarkSize});
    button->setProperty(kChecked, false);
    layout->addWidget(button);
    m_buttons.emplace_back(button);
    connect(button, &QPushButton::clicked, this, [this, guarded = QPointer(button)] { OnLabelClicked(guarded); });
    longest = std::max(longest, static_cast<int>(description.size()));
  }
  // The stretch must follow the last button: it takes the spare height and keeps the buttons
  // together at the top.
  layout->addStretch();
  // A longest description of 7 characters gives 14 * 7 + 37 = 135 px and one of 18 gives 289 px;
  // from 19 on the width is 300. Below 7 the width that the frame came with stays.
  if (longest >= kShortestGrowing && longest <= kLongestGrowing) {
    GetHostControl()->setFixedWidth(kWidthPerCharacter * longest + kWidthBesideText);
  } else if (longest > kLongestGrowing) {
    GetHostControl()->setFixedWidth(kWidestWidget);
  }
}

// The action is stored before the checks, so the back stage button can close the menu even when
// the labels cannot be fetched.
void CUIStudentLabelController::SetStuUin(long long uin, QWidgetAction* action) {
  m_pAction = action;
  auto* tags = TryFindController<IStudentTagCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, tags, "pStudentTag")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_TopTextLabel, "m_TopTextLabel")) return;
  m_llUin = uin;
  m_TopTextLabel->setText(Tr("   正在同步当前学生标签"));
  // Until the reply comes the marks still show the previous student's labels, and a click would be
  // judged by them.
  EnableOrDisableBtn(false);
  tags->GetStuTagByUin(uin, m_nAid, this, [this, guard = QPointer(this), uin](std::vector<int> labels) {
    // The guard has to be tested before any member is touched, since the captured this may be gone
    // by now.
    if (!guard) return;
    // If the menu goes from student A to student B before A's reply arrives, m_llUin is already B
    // and A's labels are dropped. The buttons stay disabled until B's own reply.
    if (!m_pAction || m_llUin != uin) {
      ZUZ_TRACE(ZUZ_LOG_ERROR, "获取标签，但学生已改变，uin{}, current uin{}", uin, m_llUin);
      return;
    }
    EnableOrDisableBtn(true);
    updateMenuSelectUI(std::move(labels));
  });
}

void CUIStudentLabelController::EnableOrDisableBtn(bool enable) {
  for (const QPointer<QPushButton>& button : m_buttons) {
    if (button) button->setEnabled(enable);
  }
}

void CUIStudentLabelController::updateMenuSelectUI(std::vector<int> labels) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_TopTextLabel, "m_TopTextLabel")) return;
  // Zeros in the list do not count as labels: {3, 0, 7} shows 2 chosen.
  const auto chosen = std::count_if(labels.begin(), labels.end(), [](int label) { return label != 0; });
  m_TopTextLabel->setText(Tr("   选择标签(已选") + QString::number(chosen) + Tr("个)"));
  for (const QPointer<QPushButton>& button : m_buttons) {
    if (!button) continue;
    const bool checked = std::find(labels.begin(), labels.end(), button->objectName().toInt()) != labels.end();
    button->setProperty(kChecked, checked);
    button->setIcon(QIcon(checked ? kCheckedMark : kUncheckedMark));
  }
}

// The marks are not changed here: they follow the list that the next binding fetches.
void CUIStudentLabelController::OnLabelClicked(QPointer<QPushButton> button) {
  auto* tags = TryFindController<IStudentTagCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, tags, "pStudentTag")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, button, "button")) return;
  const int label = button->objectName().toInt();
  const bool checked = button->property(kChecked).toBool();
  std::vector<int> labels;
  // The change is made on the list that the tag controller holds, not on one rebuilt from the
  // buttons, so labels without a button survive. From {3, 7}, clicking the unmarked 5 sends {3, 7,
  // 5}, and clicking the marked 3 sends {7}. When mark and list disagree, the mismatch is logged
  // and the list goes out unchanged.
  tags->StudentHasGotTag(m_llUin, labels);
  const auto found = std::find(labels.begin(), labels.end(), label);
  if (checked) {
    if (found != labels.end()) {
      labels.erase(found);
    } else {
      ZUZ_TRACE(ZUZ_LOG_ERROR, "点击设置学生标签之前选中了，但不在vector里，不对吧，uin{}， index:{}", m_llUin, label);
    }
  } else if (found != labels.end()) {
    ZUZ_TRACE(ZUZ_LOG_ERROR, "点击设置学生标签之前没被选中，但在vector里，不对吧，uin{}， index:{}", m_llUin, label);
  } else {
    labels.push_back(label);
  }
  // The menu closes once the answer is in, whether or not it reports success.
  tags->SetStuTagByUin(m_llUin, m_nAid, std::move(labels), this, [guard = QPointer(this)](bool) {
    if (guard) guard->TriggerKeptAction();
  });
  Zuz::DataReport::CReportToSpecifiedGravikTable report;
  report.m_action = "click";
  report.m_page = "Live_StudentList";
  report.m_module = "AddTag";
  report.Submit(this);
}

void CUIStudentLabelController::OnBackStageClicked() {
  Zuz::Misc::OpenUrl(Zuz::CourseSiteUrl("/admin/index.html#/v2/student_tag"));
  TriggerKeptAction();
}

void CUIStudentLabelController::TriggerKeptAction() {
  // The member is cleared before the trigger, so a handler that comes back here finds no action
  // and cannot trigger it twice. The local QPointer shows afterwards whether the trigger destroyed
  // the action.
  const QPointer<QWidgetAction> action = m_pAction;
  m_pAction = nullptr;
  if (!ZUZ_CHECK_AS(SafePointerCheck, action, "m_pAction")) return;
  action->trigger();
  // A menu closes by itself only on a click on one of its items; this choice was made inside the widget.
  if (!action) return;
  for (QWidget* widget : action->associatedWidgets()) {
    // Climbs from the menu that holds the widget through the parent menus, so that a submenu does
    // not leave its outer menus open.
    for (auto* menu = qobject_cast<QMenu*>(widget); menu; menu = qobject_cast<QMenu*>(menu->parentWidget()))
      menu->close();
  }
}
