/*
 * Finds the sheet's widgets in the host window, connects their clicks, and builds the statistics
 * grid in code. InitUIObjects has to run first: the other methods reach widgets through the
 * members it fills or by object name, and do nothing where a widget is missing. Clicks on the
 * question page end up in m_dwOptionsCount and m_dwSelectedTimeBtnIndex. The result page works in
 * two steps: ResetResultOptions sizes and empties it for a number of options, then
 * UpdateResultDetails overwrites the counts and appends the names.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>

#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/ui/properties.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/AnswerSheet/answer_sheet_wnd_controller.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

// The views of the teacher's answer sheet: the question set-up, the statistics and names, and the window's place.
namespace {

// Also the largest count that still gets the narrow window in Resize, and the lowest maximum that
// ShowMaxOptionAnswerBtn accepts.
constexpr unsigned kDefaultAnswerOptionsCount = 4;
constexpr unsigned kMaxOptionsNum = 6;
constexpr unsigned kMinOptionsNum = 2;
constexpr unsigned kTimeButtons = 4;
constexpr int kExtraTopHeight = 91;
constexpr int kBarWidth = 300;
// The name table keeps this many rows even when fewer students have answered, so a new sheet shows
// an empty grid rather than bare headers.
constexpr int kLeastRows = 6;
// No class holds this many students: a larger count in a result is the server's error, and the name table would try
// to allocate a row for each.
constexpr unsigned kMostRows = 10000;
constexpr int kLeastSectionWidth = 100;
constexpr QSize kFewOptionsSize{530, 430};
constexpr QSize kManyOptionsSize{640, 430};
constexpr QRect kDefaultClassroom{0, 0, 800, 600};
// The right part of the classroom window that the sheet keeps clear of, for the chat.
constexpr int kChatWidth = 180;
// In a classroom window narrower than this the chat strip is not subtracted, and the sheet is
// centred over the whole width.
constexpr int kNarrowClassroom = 400;

// The context is given by hand because a free function has none of its own; texts are looked up
// under the controller's class name.
QString Tr(const char* text) { return QCoreApplication::translate("CUIAnswerSheetWndController", text); }
// Index 0 gives A and index 5, the last option, gives F.
QString Letter(unsigned index) { return QString(QChar('A' + static_cast<int>(index))); }
QString People(unsigned count) { return Tr("(%1人)").arg(count); }

}  // namespace

void CUIAnswerSheetWndController::InitUIObjects() {
  // One window is set up once: a second pass would connect the clicks again and each click would
  // run twice. The QPointer turns null when the window is destroyed, so a later window is set up
  // afresh.
  if (m_wndAnswerSheet) return;
  m_wndAnswerSheet = qobject_cast<CZuzRootWindowWidget*>(GetHostControl());
  if (!ZUZ_CHECK_POINTER(m_wndAnswerSheet)) return;
  m_wndAnswerSheet->setAttribute(Qt::WA_DeleteOnClose);
  m_wndAnswerSheet->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_CornerClose);
  m_wndAnswerSheet->SetHideOnClose(true);
  m_wndAnswerSheet->SetRootWinExtraTopAreaBackgroundHeight(kExtraTopHeight);

  GetElementByNameFromHost("frm_answerSheet", m_frmAnswerSheet);
  GetElementByNameFromHost("frm_question", m_frmQuestion);
  GetElementByNameFromHost("frm_result", m_frmResult);
  GetElementByNameFromHost("btn_answerStart ZuzSmallBtn", m_btnStart);
  if (m_btnStart) connect(m_btnStart, &QAbstractButton::clicked, this, [this] { OnBtnStartClick(); });

  if (ZUZ_CHECK_POINTER(m_frmQuestion)) {
    // The page owns the group. The ids 0 to 3 given below are the same indices that
    // ChangeTimeBtnState and m_mapTimeBtnIndexToSeconds use, so a button that is missing leaves a
    // gap instead of shifting the others.
    m_btnGroupTime = new QButtonGroup(m_frmQuestion);
    m_btnGroupTime->setExclusive(true);
    for (int i = 0; i < static_cast<int>(kTimeButtons); ++i) {
      auto* button = m_frmQuestion->findChild<QAbstractButton*>(QString("as_btn_time_%1").arg(i));
      if (!ZUZ_CHECK_AS(AssertCheck, button, "spButton")) continue;
      m_btnGroupTime->addButton(button, i);
      button->setProperty("TimeSelectBtnIndex", i);
      connect(button, &QAbstractButton::clicked, this, [this, i] {
        // Stored before the call because ChangeTimeBtnState may put the member back to 0 when the
        // index has no time option behind it.
        m_dwSelectedTimeBtnIndex = static_cast<unsigned>(i);
        ChangeTimeBtnState(m_dwSelectedTimeBtnIndex);
      });
    }
    if (QAbstractButton* first = m_btnGroupTime->button(0)) first->setChecked(true);
    for (int i = 0; i < static_cast<int>(kMaxOptionsNum); ++i) {
      // The lambda keeps the raw button pointer, which is valid for as long as it can run: the
      // button is also the sender, and the connection ends with it.
      if (QAbstractButton* button = GetAnswerSelectBtn(i)) {
        connect(button, &QAbstractButton::clicked, this, [this, button] { OnBtnAnswerSelectSwitch(button); });
      }
    }
  }

  if (ZUZ_CHECK_POINTER(m_frmResult)) {
    GetElementByNameFromHost("btn_tabAnswerStatistics", m_pBtnTabAnswerStatistics);
    GetElementByNameFromHost("btn_tabAnswerDetails", m_pBtnTabAnswerDetails);
    auto* tabs = new QButtonGroup(m_frmResult);
    tabs->setExclusive(true);
    for (QAbstractButton* tab : {m_pBtnTabAnswerStatistics.data(), m_pBtnTabAnswerDetails.data()}) {
      if (!ZUZ_CHECK_AS(AssertCheck, tab, "m_pBtnTabAnswerStatistics")) continue;
      tab->setProperty(Zuz::QTProperty::NoPushBackgroundWhenHover, true);
      tab->setProperty(Zuz::QTProperty::NoIconLighterWhenHover, true);
      tab->setCheckable(true);
      tabs->addButton(tab);
    }
    if (m_pBtnTabAnswerStatistics) m_pBtnTabAnswerStatistics->setChecked(true);
    // qOverload picks the signal that carries the button. It is emitted for clicks by the user and
    // not for setChecked, so code that changes the tab itself must also change the page, as
    // SwitchFrameAndUpdateAnswerSheetWndSize does.
    connect(tabs, qOverload<QAbstractButton*>(&QButtonGroup::buttonClicked), this, [this](QAbstractButton* tab) {
      ZUZ_LOG("AnswerSheet答题卡", "OnBtnTabAnswerStatisticsClick");
      if (!ZUZ_CHECK_POINTER(m_frmResultContentStackWidget)) return;
      // The page pointers are read at click time, which is why they may be looked up after this
      // connection is made.
      QWidget* page = tab == m_pBtnTabAnswerStatistics ? m_frmResultStatistics.data() : m_frmResultDetails.data();
      if (page) m_frmResultContentStackWidget->setCurrentWidget(page);
    });
  }
  GetElementByNameFromHost("frm_result_content", m_frmResultContentStackWidget);
  GetElementByNameFromHost("frm_result_statistics", m_frmResultStatistics);
  if (ZUZ_CHECK_POINTER(m_frmResultStatistics)) {
    auto* grid = new QGridLayout(m_frmResultStatistics);
    grid->setContentsMargins(0, 50, 0, 0);
    grid->setHorizontalSpacing(15);
    grid->setVerticalSpacing(20);
    // This stretching column and its twin in column 4 share the spare width, which keeps the
    // letter, bar and count columns together in the middle.
    grid->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Fixed), 0, 0);
    const Qt::Alignment aligned = Qt::AlignLeft | Qt::AlignVCenter;
    // Rows for all six options are made here once; ResetResultOptions later hides those past the
    // current count instead of building the grid anew.
    for (unsigned i = 0; i < kMaxOptionsNum; ++i) {
      auto* letter = new QLabel(Letter(i), m_frmResultStatistics);
      // The object names are the only way back to these widgets, since no member holds them. The
      // patterns must match the ones in ResetResultOptions and UpdateResultDetails.
      letter->setObjectName(QString("as_sta_select_%1").arg(i));
      auto* bar = new QProgressBar(m_frmResultStatistics);
      bar->setObjectName(QString("as_prog_percent_%1").arg(i));
      // A new progress bar has no value yet and would show no text; the explicit zero makes it
      // read 0%.
      bar->setValue(0);
      bar->setTextVisible(true);
      bar->setFixedWidth(kBarWidth);
      auto* count = new QLabel(People(0), m_frmResultStatistics);
      count->setObjectName(QString("as_sta_personNum_%1").arg(i));
      grid->addWidget(letter, static_cast<int>(i), 1, aligned);
      grid->addWidget(bar, static_cast<int>(i), 2, aligned);
      grid->addWidget(count, static_cast<int>(i), 3, aligned);
    }
    grid->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Fixed), 0, 4);
    // Takes row 6, just below the last option, and absorbs the spare height so that the rows stay
    // at the top.
    grid->addItem(new QSpacerItem(1, 1, QSizePolicy::Fixed, QSizePolicy::Expanding), kMaxOptionsNum, 0);
  }
  GetElementByNameFromHost("frm_result_details", m_frmResultDetails);
  GetElementByNameFromHost("frm_resultDetailTable", m_stpNameListContainer);
  if (ZUZ_CHECK_POINTER(m_stpNameListContainer)) {
    // Together with the two settings below this makes the table display only: no focus, no
    // selection, no editing of names.
    m_stpNameListContainer->setFocusPolicy(Qt::NoFocus);
    m_stpNameListContainer->setSelectionMode(QAbstractItemView::NoSelection);
    m_stpNameListContainer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_stpNameListContainer->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_stpNameListContainer->horizontalHeader()->setMinimumSectionSize(kLeastSectionWidth);
    m_stpNameListContainer->verticalScrollBar()->setStyleSheet("QScrollBar:vertical{margin-top:40px;}");
  }
  GetElementByNameFromHost("btn_answerRestart ZuzSmallBtn", m_btnRestart);
  GetElementByNameFromHost("btn_answerFinish ZuzSmallBtn", m_btnFinish);
  if (m_btnRestart) connect(m_btnRestart, &QAbstractButton::clicked, this, [this] { OnBtnRestartClick(); });
  if (m_btnFinish) connect(m_btnFinish, &QAbstractButton::clicked, this, [this] { OnBtnFinishClick(); });
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, m_wndAnswerSheet, false);
}

// Returns null after a failed check when the page or the button is missing, so callers have to
// test the result.
QAbstractButton* CUIAnswerSheetWndController::GetAnswerSelectBtn(int index) const {
  auto* button =
      m_frmQuestion ? m_frmQuestion->findChild<QAbstractButton*>(QString("as_btn_select_%1").arg(index)) : nullptr;
  ZUZ_CHECK_AS(AssertCheck, button, "spBtn");
  return button;
}

void CUIAnswerSheetWndController::InitAnswerSelectBtn(int index) {
  if (QAbstractButton* button = GetAnswerSelectBtn(index)) {
    // The number of options if this letter is the last one: C has index 2 and stores 3.
    // OnBtnAnswerSelectSwitch reads it back on a click.
    button->setProperty("AnswerSelectBtnNumForClick", index + 1);
    button->setProperty("AnswerSelectBtnNumForEnterLeave", index);
  }
}

void CUIAnswerSheetWndController::ShowMaxOptionAnswerBtn(unsigned max) {
  if (!ZUZ_CHECK_AS(AssertCheck, max >= kDefaultAnswerOptionsCount && max <= kMaxOptionsNum,
                    "dwMaxOption >= kDefaultAnswerOptionsCount && dwMaxOption <= kMaxOptionsNum"))
    return;
  // Starts at B, leaving A as it is, and only shows buttons, hiding none: a maximum of 5 shows B
  // to E.
  for (unsigned i = 1; i < max; ++i) {
    if (QAbstractButton* button = GetAnswerSelectBtn(static_cast<int>(i))) button->show();
  }
}

void CUIAnswerSheetWndController::SetAnswerSelectBtn(unsigned count) {
  if (!ZUZ_CHECK_AS(AssertCheck, count >= kMinOptionsNum && count <= kMaxOptionsNum,
                    "dwSelectBtnNum > 1 && dwSelectBtnNum <= kMaxOptionsNum"))
    return;
  for (unsigned i = 0; i < kMaxOptionsNum; ++i) {
    // The options are always the first letters without gaps: a count of 3 checks A, B and C and
    // clears D to F. This also overrides the toggle that the click itself made on its button.
    // setChecked emits no clicked signal, so OnBtnAnswerSelectSwitch is not entered again.
    if (QAbstractButton* button = GetAnswerSelectBtn(static_cast<int>(i))) button->setChecked(i < count);
  }
}

void CUIAnswerSheetWndController::SetAnswerSelectBtnNum(unsigned count) {
  auto* label = m_frmQuestion ? m_frmQuestion->findChild<QLabel*>("sta_selectItemCount") : nullptr;
  if (ZUZ_CHECK_AS(AssertCheck, label, "spStatic")) label->setText(QString::number(count));
}

// A click on a letter sets the count to it, A and B both giving two.
void CUIAnswerSheetWndController::OnBtnAnswerSelectSwitch(QAbstractButton* sender) {
  if (!ZUZ_CHECK_AS(AssertCheck, sender, "spElement")) return;
  const unsigned clicked = sender->property("AnswerSelectBtnNumForClick").toUInt();
  // A click on D stores 4, so A to D end up checked and the label reads 4. A button without the
  // property reads as 0 and is raised to the minimum.
  m_dwOptionsCount = std::max(clicked, kMinOptionsNum);
  SetAnswerSelectBtn(m_dwOptionsCount);
  SetAnswerSelectBtnNum(m_dwOptionsCount);
}

bool CUIAnswerSheetWndController::IsMultiChoice() const {
  auto* box = m_frmQuestion ? m_frmQuestion->findChild<QAbstractButton*>("btn_multiChoice ZuzOnOffCheckBtn") : nullptr;
  // A missing box counts as single choice.
  return ZUZ_CHECK_AS(AssertCheck, box, "spBtn") && box->isChecked();
}

void CUIAnswerSheetWndController::InitTimeOptionsBtn() {
  if (!ZUZ_CHECK_AS(AssertCheck, !m_cfgTimeOptions.empty(), "!m_cfgTimeOptions.empty()")) return;
  // The texts come first because this call sets m_dwTimeBtnCount, against which ChangeTimeBtnState
  // then checks the selected index.
  SetAnswerTimeBtnText(m_cfgTimeOptions);
  ChangeTimeBtnState(m_dwSelectedTimeBtnIndex);
}

void CUIAnswerSheetWndController::SetAnswerTimeBtnText(const std::vector<unsigned>& options) {
  // Options beyond the four buttons are dropped: with five configured times the first four are
  // used. The map below is filled even for an index whose button is missing.
  m_dwTimeBtnCount = std::min<unsigned>(kTimeButtons, static_cast<unsigned>(options.size()));
  for (unsigned i = 0; i < m_dwTimeBtnCount; ++i) {
    if (QAbstractButton* button = m_btnGroupTime ? m_btnGroupTime->button(static_cast<int>(i)) : nullptr) {
      button->setText(GetAnswerTimeBtnText(options[i]));
      button->show();
    }
    m_mapTimeBtnIndexToSeconds[i] = options[i];
  }
}

QString CUIAnswerSheetWndController::GetAnswerTimeBtnText(unsigned seconds) {
  constexpr unsigned kHour = 3600;
  constexpr unsigned kMinute = 60;
  // Zero has to be tested first, since it is also divisible by an hour and would read 0h.
  if (seconds == 0) return "Zuz_AnswerTimeBtnText_UnLimit";
  if (seconds % kHour == 0) return QString("%1h").arg(seconds / kHour);
  // Only whole hours use h and only whole minutes use min: 7200 gives 2h, 5400 gives 90min, and 90
  // stays 90s.
  if (seconds % kMinute != 0) return QString("%1s").arg(seconds);
  return QString("%1min").arg(seconds / kMinute);
}

void CUIAnswerSheetWndController::ChangeTimeBtnState(unsigned index) {
  // An index without an option falls back to the first button, and the member follows: with two
  // options, index 3 gives 2 < 4 and becomes 0. Before any options are set the count is 0, so the
  // index becomes 0 and the loop below does nothing.
  if (m_dwTimeBtnCount < index + 1) m_dwSelectedTimeBtnIndex = index = 0;
  for (unsigned i = 0; i < m_dwTimeBtnCount; ++i) {
    QAbstractButton* button = m_btnGroupTime ? m_btnGroupTime->button(static_cast<int>(i)) : nullptr;
    // In an exclusive group Qt ignores unchecking the button that is checked; it is checking the
    // chosen one that clears the previous one.
    if (ZUZ_CHECK_AS(AssertCheck, button, "spButton")) button->setChecked(i == index);
  }
}

// Switches pages only; the window's size is changed by Resize. Going to the result page also
// returns it to the statistics tab, whichever tab was open before.
void CUIAnswerSheetWndController::SwitchFrameAndUpdateAnswerSheetWndSize(bool question) {
  if (!ZUZ_CHECK_POINTER(m_frmAnswerSheet)) return;
  if (question) return m_frmAnswerSheet->setCurrentWidget(m_frmQuestion);
  m_frmAnswerSheet->setCurrentWidget(m_frmResult);
  if (m_pBtnTabAnswerStatistics) m_pBtnTabAnswerStatistics->setChecked(true);
  if (m_frmResultContentStackWidget && m_frmResultStatistics)
    m_frmResultContentStackWidget->setCurrentWidget(m_frmResultStatistics);
}

void CUIAnswerSheetWndController::Resize(unsigned count) {
  if (!m_wndAnswerSheet) return;
  // Two to four options get the narrow window, five and six the wide one; any other count leaves
  // the size as it is.
  if (count >= kMinOptionsNum && count <= kDefaultAnswerOptionsCount) m_wndAnswerSheet->resize(kFewOptionsSize);
  if (count > kDefaultAnswerOptionsCount && count <= kMaxOptionsNum) m_wndAnswerSheet->resize(kManyOptionsSize);
}

// Prepares the result page for a new answer and must run before UpdateResultDetails, which relies
// on the columns and row counters made here. With a count of 3, rows A to C are shown and zeroed,
// D to F are hidden, and the table gets three columns.
void CUIAnswerSheetWndController::ResetResultOptions(unsigned count) {
  Resize(count);
  if (count < kMinOptionsNum || count > kMaxOptionsNum) return;
  if (!ZUZ_CHECK_POINTER(m_stpNameListContainer) || !m_frmResultStatistics) return;
  for (unsigned i = 0; i < kMaxOptionsNum; ++i) {
    const bool hidden = i >= count;
    for (const char* pattern : {"as_sta_select_%1", "as_prog_percent_%1", "as_sta_personNum_%1"}) {
      if (auto* widget = m_frmResultStatistics->findChild<QWidget*>(QString(pattern).arg(i))) widget->setHidden(hidden);
    }
    if (auto* bar = m_frmResultStatistics->findChild<QProgressBar*>(QString("as_prog_percent_%1").arg(i)))
      bar->setValue(0);
    if (auto* label = m_frmResultStatistics->findChild<QLabel*>(QString("as_sta_personNum_%1").arg(i)))
      label->setText(People(0));
  }
  // Cleared together with the row counters and the table, so that nothing from the previous answer
  // is carried into the new one.
  m_setAnsweredUin.clear();
  m_vecNameListRowCount.assign(count, 0);
  QStringList headers;
  for (unsigned j = 0; j < count; ++j) headers << Letter(j) + People(0);
  m_stpNameListContainer->clearContents();
  // The columns must exist before the labels are set, as Qt labels only existing columns. Setting
  // the row count afterwards drops rows that a longer earlier list had added.
  m_stpNameListContainer->setColumnCount(static_cast<int>(count));
  m_stpNameListContainer->setRowCount(kLeastRows);
  m_stpNameListContainer->setHorizontalHeaderLabels(headers);
}

// Counts and names are treated differently: the counts replace what was shown, while the names are
// added below those already there. The lists must therefore hold only names not passed since the
// last reset, or they appear twice.
void CUIAnswerSheetWndController::UpdateResultDetails(unsigned valid, const std::vector<unsigned>& counts,
                                                      const std::vector<std::vector<QString>>& lists) {
  if (!m_frmResultStatistics || !ZUZ_CHECK_POINTER(m_stpNameListContainer)) return;
  QStringList headers;
  unsigned rows = kLeastRows;
  for (unsigned i = 0; i < counts.size(); ++i) {
    auto* bar = m_frmResultStatistics->findChild<QProgressBar*>(QString("as_prog_percent_%1").arg(i));
    auto* label = m_frmResultStatistics->findChild<QLabel*>(QString("as_sta_personNum_%1").arg(i));
    if (!ZUZ_CHECK_AS(AssertCheck, bar && label, "spResultFrame")) continue;
    const unsigned count = counts[i];
    label->setText(People(count));
    headers << Letter(i) + People(count);
    bar->setRange(0, 100);
    // The share of valid answers, rounded down: 7 of 20 gives 700 / 20 = 35, and 1 of 3 gives 33,
    // so the bars need not add up to 100. With no valid answers the division is skipped.
    bar->setValue(valid == 0 ? 0 : static_cast<int>(static_cast<quint32>(count * 100) / valid));
    // The longest column decides the height: counts of 3, 12 and 8 ask for 12 rows, while 1 and 2
    // stay at the six set above.
    rows = std::max(rows, std::min(count, kMostRows));
  }
  m_stpNameListContainer->setHorizontalHeaderLabels(headers);
  // The table only grows here, because shrinking it would delete rows that already hold names.
  if (m_stpNameListContainer->rowCount() < static_cast<int>(rows))
    m_stpNameListContainer->setRowCount(static_cast<int>(rows));
  for (unsigned j = 0; j < lists.size(); ++j) {
    // The counters have one entry per option of the last reset; a list beyond them has no column
    // and is skipped.
    if (!ZUZ_CHECK_AS(AssertCheck, j < m_vecNameListRowCount.size(), "j < m_vecNameListRowCount.size()")) continue;
    for (const QString& name : lists[j]) {
      if (name.isEmpty()) continue;
      auto* item = new QTableWidgetItem(name);
      item->setTextAlignment(Qt::AlignCenter);
      item->setToolTip(name);
      // The counter is the next free row of this column, and empty names do not use one up.
      // Columns fill independently, so A may be at row 9 while B is at row 2.
      const int row = static_cast<int>(m_vecNameListRowCount[j]++);
      // The names can outnumber the rows derived from the counts, and an item set outside the
      // table would not be shown.
      if (m_stpNameListContainer->rowCount() <= row) m_stpNameListContainer->setRowCount(row + 1);
      // The table takes ownership of the item.
      m_stpNameListContainer->setItem(row, static_cast<int>(j), item);
    }
  }
}

void CUIAnswerSheetWndController::UpdateCountDownText(unsigned seconds) {
  if (!ZUZ_CHECK_POINTER(m_btnFinish)) return;
  // Zero drops the seconds and leaves the plain caption; 45 adds (45s).
  m_btnFinish->setText(seconds == 0 ? Tr("结束答题") : Tr("结束答题 (%1s)").arg(seconds));
}

// Centres the sheet in the classroom window left of the chat. It uses the sheet's present size, so
// a resize has to come first. With the default 800 by 600 area and the narrow sheet, 620 is
// available: x is (620 - 530) / 2 = 45 and y is (600 - 430) / 2 = 85.
void CUIAnswerSheetWndController::UpdateAnswerSheetLocation() {
  if (!m_wndAnswerSheet) return;
  auto* classroom = TryFindController<IUIClassRoomWindowController>();
  const QRect area = classroom && classroom->GetWindow() ? classroom->GetWindow()->geometry() : kDefaultClassroom;
  const int available = area.width() < kNarrowClassroom ? area.width() : area.width() - kChatWidth;
  m_wndAnswerSheet->move(area.left() + (available - m_wndAnswerSheet->width()) / 2,
                         area.top() + (area.height() - m_wndAnswerSheet->height()) / 2);
}
