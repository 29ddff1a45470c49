/*
 * Builds the teacher's toolbar from a table of tools, places them in the main row, a folder grid
 * or the right-hand area, and decides which of them show. InitTools filters the rows,
 * InsertToolItem stores a copy in m_mapToolItems and OnItemCreate makes and wires the widget;
 * UpdateToolsLayout and UpdateButtonsShowState then work from that map. The order number is the
 * map key and fixes both a tool's group and its place there. Showing or hiding a folder tool runs
 * the layout again. The containers and folder windows have to exist before InitTools runs.
 */
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QToolButton>

#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/TeacherToolbar/TopTeacherToolbarControlle/top_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/partner_school.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_tabs.h"
#include "lite/framework/edubase/context/class_factory.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/settings/settings.h"

ZUZ_REGISTER_CONTROLLER(CUITopTeacherToolbarControlle, IUITopTeacherToolbarControlle);

namespace {

using Tabs = IUIClassRoomTabControllerForTeacher;
using Item = IUITopTeacherToolbarControlle::TeaToolBarItem;

// Situations in which a tool shows.
enum ShowFlag : int {
  // Each value is a single bit, so nShowFlags can join several with | and UpdateButtonsShowState
  // can test for any overlap with the mask of the current situation.
  kAlways = 0x2,
  kD12Only = 0x4,
  kNotD12 = 0x8,
  kScreenSharing = 0x10,
  kCoursewareSharing = 0x20,
  kMediaSharing = 0x80,
  kCameraSharing = 0x100,
  kPipNotComposited = 0x200,
  kRollCallAvailable = 0x1000,
};

// A block of order numbers with both ends included: 19999 still belongs to the teaching tools,
// while 20000 belongs to no block.
struct Range {
  unsigned first;
  unsigned last;
  bool Holds(unsigned order) const { return order >= first && order <= last; }
};
// The order number alone picks the group. UpdateToolsLayout gives no place to a tool whose order
// lies outside these four blocks, for example 0 or 30000.
constexpr Range kTeachingTools{10001, 19999};
constexpr Range kSmallTools{20001, 29999};
constexpr Range kMarketingTools{30001, 39999};
// Tools in this block go to the right-hand container whatever their bInMainBar says.
constexpr Range kRightArea{40001, 49999};
constexpr int kTeachingColumns = 3;
constexpr int kSmallColumns = 2;
constexpr int kMarketingColumns = 3;
constexpr int kSmallToolsMargin = 9;
constexpr QSize kToolButtonSize{54, 48};
constexpr int kToolFontPixels = 12;
constexpr int kClickLockMs = 2000;
constexpr QSize kSeparatorSize{1, 35};
const QColor kDisabledVeil(235, 235, 235, 120);

// The first argument is the translation context, the key under which Qt looks up the text. It has
// to match the context in the translation files, so it must not change merely because the class is
// renamed. Without a translation Qt returns the text itself.
QString Tr(const char* text) { return QCoreApplication::translate("CUITopTeacherToolbarControlle", text); }

// Tolerates a null widget or layout, and a widget that is not in the layout, so the caller can try
// one widget against several layouts without knowing where it sits. The widget keeps its parent.
void TakeOutOfLayout(QWidget* widget, QLayout* layout) {
  if (widget && layout) layout->removeWidget(widget);
}

}  // namespace

CUITopTeacherToolbarControlle::~CUITopTeacherToolbarControlle() {
  // The QPointer is null once the window has been destroyed elsewhere, so the window is not
  // deleted twice.
  if (m_TopInScreenToolbarWin) m_TopInScreenToolbarWin->deleteLater();
}

// Goes through the table row by row: drops what this client does not want or cannot serve, stores
// the rest and binds controllers to their buttons. Layout and visibility are worked out once at
// the end. It can run again, since rows are matched by name against the tools that already stand.
void CUITopTeacherToolbarControlle::InitTools() {
  auto* video = TryFindController<IVideoRoomCoreController>();
  // Without a video room controller this is false, and the sound effect tool is left out.
  const bool wavo = video && video->IsUseingWavoSDK();
  const bool lite = Zuz::Core::IsAppSubTypeForLite();
  const auto self = this;

  // One line of the table. An item is created only if wanted is true and both named controllers,
  // where given, are registered. The two names differ in effect: boundTo is also instantiated on
  // the button, while needs is only a condition.
  struct Row {
    Item item;
    QString boundTo;  // The controller that drives the button, if any.
    bool wanted = true;
    QString needs;  // The controller that the tool's action opens, if any.
  };
  const auto button = [](unsigned order, const char* name, QString text, const char* icon, bool main, int flags) {
    Item item;
    item.nOrder = order;
    item.strName = name;
    item.strText = std::move(text);
    item.strIcon = icon;
    item.bInMainBar = main;
    item.nShowFlags = flags;
    return item;
  };
  const auto checkBox = [](Item item, bool savedState) {
    // Runs inside InsertToolItem, before OnItemCreate. Since a widget then exists already,
    // OnItemCreate skips making a tool button and only wires the check box.
    item.funcCreator = [savedState](Item& made, CCoreControllerBase*) -> QWidget* {
      auto* box = new QCheckBox(made.strText);
      box->setObjectName(made.strName);
      // The tool's name doubles as the settings key, so renaming such a tool loses the user's
      // saved choice. A missing entry counts as 0, unchecked. setChecked does not emit clicked, so
      // restoring the state does not run the tool's action.
      if (savedState) box->setChecked(BaseLib::Base::IntConfigOr(made.strName, 0, true) != 0);
      return box;
    };
    return item;
  };
  const auto checkable = [](Item item) {
    item.nCheckable = 1;
    return item;
  };
  const auto click = [](Item item, std::function<void(QWidget*)> action) {
    item.funcClick = [action = std::move(action)](QWidget* pressed, CCoreControllerBase*) { action(pressed); };
    return item;
  };
  const auto webPage = [self](const char* id, const char* path, const char* title, QSize size) {
    // Captures the bare char pointers, which stay valid because the callers pass string literals.
    // Pass nothing here that dies before the button does.
    return [=](QWidget*) { self->OpenCourseWebPage(id, path, title, size); };
  };
  const bool zuz = Zuz::Core::IsAppForZuz();
  // Smart and partner schools have member managers of their own.
  auto* school = Zuz::Core::FindGlobalController<IThirdPartySchoolInfoCoreController>();
  const bool smartSchool = school && school->IsSmartSchool();
  const bool partnerSchool = school && !smartSchool && school->IsCorvaleSchool();

  // Position on screen comes from the order number, not from the sequence of the rows: 20200
  // stands above 11100 here, yet the map sorts it after. The names are used as lookup keys
  // elsewhere, for instance "handsUp" in UpdateButtonsShowState and "cameraPip" in
  // StartPipShareFromUI.
  std::vector<Row> rows = {
      {click(button(10100, "signIn", Tr("签到"), ":/res/pic/TeacherToolBars/sign_in.svg", true, kAlways),
             [self](QWidget*) { self->OnSigninClicked(); }),
       {},
       true,
       "IUIAttendSignInWndForFerlinController"},
      {click(button(10140, "handsUp", Tr("举手"), ":/res/pic/TeacherToolBars/hands_up.svg", true, kAlways),
             [self](QWidget* b) { self->OnHandsUpClicked(b); }),
       {},
       true,
       "IUIHandsupV2RaiseHandsWebWinController"},
      {click(button(10150, "handsUpv2", Tr("点名"), ":/res/pic/TeacherToolBars/pickUserHandsup.svg", lite,
                    kRollCallAvailable),
             [self](QWidget*) { self->OnHandsUpV2Clicked(); }),
       {},
       true,
       "IUIHandsupV2PickUserWebWinController"},
      {button(10160, "answerSheet", Tr("答题卡"), ":/res/pic/TeacherToolBars/answer_sheet.svg", false, kAlways),
       "IUIAnswerSheetBtnController"},
      {checkBox(button(20200, "previewStream", Tr("预览画面"), "", false, kAlways), false),
       "IUIPreviewLocalVideoController"},
      {checkBox(button(20300, "screenWboardTools", Tr("画板工具"), "", false, kScreenSharing), false)},
      {click(checkBox(button(20400, "ZuzShareScreenTools_TrackKeyboard", Tr("显示按键"), "", false, kScreenSharing),
                      true),
             [self](QWidget* b) { self->OnShowKeyboardOperatorBtnClick(b); }),
       {},
       true,
       "IUIScreenSharingToolsController"},
      {checkBox(button(20500, "ZuzShareScreenTools_TrackMouse", Tr("指针增强"), "", false, kScreenSharing), true),
       {},
       true,
       "IUIScreenSharingToolsController"},
      {click(checkable(
                 button(11100, "cameraPip", Tr("画中画"), ":/res/pic/TeacherToolBars/pip_icon.svg", false, kAlways)),
             [self](QWidget* b) { self->OnPipBtnClick(b); }),
       {},
       true,
       "IUIPIPWndController"},
      {button(11400, "screenHeadPic", "大头贴", ":/res/pic/TeacherToolBars/head_pic2.svg", false, kAlways),
       "IUIScreenHeadPipButtonController"},
      {button(11500, "ClassBreakClock", Tr("计时器"), ":/res/pic/TeacherToolBars/timer_tool.svg", false, kAlways),
       "IUIClassBreakClockBtnController"},
      {button(11600, "SoundEffect", Tr("音效"), ":/res/pic/TeacherToolBars/sound_effect.svg", false, kAlways),
       {},
       wavo,
       "IUIClassSoundEffectWndController"},
      {button(19999, "classing_tools", "教学工具", ":/res/pic/TeacherToolBars/classing_tools.svg", true, kAlways)},
      {button(30001, "separator", "", "", true, kAlways), {}, !lite},
      {click(button(30050, "shoppingcart", "购物车", ":/res/pic/TeacherToolBars/shelf.svg", true, kAlways),
             webPage("ZuzShoppingcartWebWnd", "/teacher-client/issuingMarket.html", "购物车", {694, 822})),
       {},
       !lite},
      {button(30100, "lottery", "抽奖", ":/res/pic/TeacherToolBars/lottery_btn.svg", true, kAlways),
       "IUILotteryBtnController", !lite},
      {click(button(30300, "add_friend", "加好友", ":/res/pic/TeacherToolBars/add_friend.svg", true, kAlways),
             webPage("ZuzAddFriendWebWnd", "/teacher-client/issuingAddFriend.html", "加好友", {584, 468})),
       {},
       !lite},
      {button(30400, "sticker", "贴纸", ":/res/pic/TeacherToolBars/fix_pic.svg", false, kScreenSharing),
       {},
       !lite,
       "IUIStickerForTeaController"},
      {click(button(30500, "add_marketLesson", "营销课程", ":/res/pic/TeacherToolBars/add_market_lesson.svg", false,
                    kAlways),
             [self](QWidget*) { self->OnAddMarketLessonClicked(); }),
       {},
       !lite,
       "IUINoticesController"},
      {click(button(30550, "activeatmosphere", "互动氛围", ":/res/pic/TeacherToolBars/activeatmosphere_btn.svg", true,
                    kAlways),
             webPage("ZuzActiveatmosphereWebWnd", "/teacher-client/issuingAtmosphere.html", "互动氛围", {584, 364})),
       {},
       !lite},
      {click(button(30600, "enter_ticket", "试听票", ":/res/pic/TeacherToolBars/enter_ticket.svg", true, kAlways),
             [self](QWidget*) { self->ShowEnterTicketWin(); }),
       {},
       !lite,
       "IUIWindowTitleController"},
      {click(button(40100, "invite", "邀约", ":/res/pic/TeacherToolBars/invite.svg", true, kAlways),
             [self](QWidget*) { self->ShowShareWin(); })},
      {click(button(40200, "private_message", "私信", ":/res/pic/TeacherToolBars/private_message.svg", true, kAlways),
             [self](QWidget*) { self->ShowPrivateMessageWin(); }),
       {},
       !lite && zuz,
       "IUIPrivateMessageWndController"},
      {button(40300, "member_management", smartSchool ? "成员管理" : "权限管理",
              smartSchool || partnerSchool ? ":/res/pic/TeacherToolBars/memberManagerForSmartSchool.svg"
                                           : ":/res/pic/TeacherToolBars/member_management_normal.svg",
              true, kNotD12),
       smartSchool     ? "IUIMemberManagerForSmartSchoolController"
       : partnerSchool ? "IUIMemberManagerRadioGroupForCorvaleController"
                       : "IUIMemberManagerForBrambleNormalController",
       lite},
  };

  for (Row& row : rows) {
    // Every entry into the room builds the table; a row that stands already stays as it is.
    if (!row.wanted || GetToolItemByNameQuietly(row.item.strName)) continue;
    // The separator is a plain line and not a button, so it bypasses OnItemCreate with its click
    // wiring.
    if (row.item.strName == "separator") {
      AddSpliter(row.item);
      continue;
    }
    // A tool whose controller this client does not have yet is left out.
    if (!row.boundTo.isEmpty() && !BaseLib::DynamicCreateClass::IsRegistered(row.boundTo)) continue;
    if (!row.needs.isEmpty() && !BaseLib::DynamicCreateClass::IsRegistered(row.needs)) continue;
    InsertToolItem(&row.item);
    // Has to follow InsertToolItem, which writes the new widget back into row.item; the controller
    // is created with that widget as its host.
    if (!row.boundTo.isEmpty()) BindController(row.item, row.boundTo);
  }
  // Layout comes first because it gives the new widgets their parents. Calling setVisible(true) on
  // a widget without a parent would open it as a window of its own. New folder tools are still
  // hidden in this pass; they get their cells when the next call shows them and the event filter
  // runs the layout again.
  UpdateToolsLayout();
  UpdateButtonsShowState();
}

// Creates the controller by class name with the tool's widget as host, initializes it and only
// then tells it that the host frame exists. An object that is not a CCoreControllerBase is deleted
// at once; if nothing was made, the delete of a null pointer does nothing. A controller without
// the UI base stays initialized but gets no host call.
void CUITopTeacherToolbarControlle::BindController(const TeaToolBarItem& item, const QString& interfaceName) {
  QObject* made = BaseLib::DynamicCreateClass::NewInstance(interfaceName, item.ptrGFFrame, nullptr);
  auto* controller = dynamic_cast<CCoreControllerBase*>(made);
  if (!ZUZ_CHECK_AS(RequireCheck, controller, "pInst")) return delete made;
  controller->InitController(GetZuzContext(), interfaceName, {}, false);
  auto* ui = dynamic_cast<__CUIControllerBaseImpl__*>(controller);
  if (ZUZ_CHECK_AS(FaultCheck, ui, "pUIControllse")) ui->OnHostFrameCreatedButChildFrameMaybeNotCreated();
}

// Unlike InsertToolItem, this refuses a taken order number and returns false instead of moving on
// to the next one.
bool CUITopTeacherToolbarControlle::AddSpliter(const TeaToolBarItem& separator) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_ptrToolBarContainer, "m_ptrToolBarContainer && separator")) return false;
  if (m_mapToolItems.contains(separator.nOrder)) return false;
  auto* line = new QWidget;
  line->setFixedSize(kSeparatorSize);
  line->setStyleSheet("background-color:#BEBEBE;");
  line->setObjectName("TopTeacherToolbarSpliter");
  TeaToolBarItem stored = separator;
  // With its widget stored in the map, the line is laid out and shown like a tool: bInMainBar puts
  // it in the main row and kAlways keeps it visible.
  stored.ptrGFFrame = line;
  m_mapToolItems.emplace(separator.nOrder, std::move(stored));
  return true;
}

// Copies the item into the map and reports back through pItem: afterwards the caller's item holds
// the order number really used and the widget. Later changes to the caller's item do not reach the
// stored copy.
void CUITopTeacherToolbarControlle::InsertToolItem(TeaToolBarItem* pItem) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_ptrToolBarContainer && pItem, "m_ptrToolBarContainer && pItem")) return;
  // A taken number is raised until a free one is found, so a second tool with 10100 becomes 10101
  // and sits right behind the first. Raising it before the copy keeps the stored nOrder equal to
  // the map key.
  while (m_mapToolItems.contains(pItem->nOrder)) {
    ZUZ_FAULT();
    ++pItem->nOrder;
  }
  // References to std::map elements survive later insertions, so the stored item can be handed on
  // by address.
  TeaToolBarItem& stored = m_mapToolItems.emplace(pItem->nOrder, *pItem).first->second;
  if (pItem->funcCreator) stored.ptrGFFrame = pItem->funcCreator(*pItem, this);
  OnItemCreate(&stored);
  pItem->ptrGFFrame = stored.ptrGFFrame;
}

// Makes a tool button if the item has no widget yet, then wires whatever widget it has.
// InsertToolItem calls it for new items, and UpdateToolsLayout for a stored item that lacks a
// widget.
void CUITopTeacherToolbarControlle::OnItemCreate(TeaToolBarItem* pItem) {
  if (!ZUZ_CHECK_AS(RequireCheck, pItem, "pItem")) return;
  if (!pItem->ptrGFFrame) {
    auto* tool = new QToolButton;
    tool->setObjectName(pItem->strName);
    tool->setText(pItem->strText);
    tool->setIcon(QIcon(pItem->strIcon));
    const QSize natural = QImageReader(pItem->strIcon).size();
    // With an empty or unreadable icon path the size is invalid and the button keeps its default
    // icon size.
    if (natural.isValid()) tool->setIconSize(natural);
    tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tool->setFixedSize(kToolButtonSize);
    tool->setCursor(Qt::PointingHandCursor);
    Zuz::UIUtil::Font::SetFontPixelSize(tool, kToolFontPixels);
    pItem->ptrGFFrame = tool;
  }
  QWidget* widget = pItem->ptrGFFrame;
  // The window is looked at only now, while the button is being made. If it did not exist yet,
  // this button would never open the teaching tools window.
  if (pItem->strName == "classing_tools" && m_ptrClassingToolsWinFrame) {
    Zuz::UIUtil::AutoShow::ShowWhen(widget, m_ptrClassingToolsWinFrame, Zuz::UIUtil::AutoShow::ShowOnPressOrEnter,
                                    {this, [this](QWidget* button, QWidget*, bool shown) {
                                       if (shown) ShowClassingFloatWin(button);
                                     }});
  }
  if (!pItem->bInMainBar) {
    // Folder grids close up when one of their tools shows or hides.
    m_eventFilter.InstallEventFilter(widget, [this](QObject*, QEvent* event) {
      // These two events also arrive while the folder window itself is closed, because they tell
      // of the widget's own state relative to its parent. The grid is therefore already in order
      // when the folder opens.
      if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) UpdateToolsLayout();
      return false;
    });
  }
  widget->setProperty("ForgroundColorWhenDisable", kDisabledVeil);
  auto* button = qobject_cast<QAbstractButton*>(widget);
  if (!ZUZ_CHECK_AS(FaultCheck, button, "pBtn")) return;
  // 0 and 1 set the state outright; any other value keeps what the widget came with, which for a
  // QCheckBox is checkable.
  if (pItem->nCheckable == 0 || pItem->nCheckable == 1) button->setCheckable(pItem->nCheckable == 1);
  ZUZ_CHECK_AS(FaultCheck,
               QObject::connect(button, &QAbstractButton::clicked, this, [this, button] { OnToolClicked(button); }),
               "connection");
}

// Finds the item by its widget, offers the click to the event's receivers and runs funcClick only
// if none of them set bHandled. The flag is read as soon as FireEvent returns, so a receiver has
// to set it before returning. A tool without funcClick, such as "answerSheet", gets nothing but
// the click lock and the event.
void CUITopTeacherToolbarControlle::OnToolClicked(QAbstractButton* button) {
  Zuz::UIUtil::DisableAndEnableFrame(this, button, kClickLockMs, true);
  TeaToolBarItem* item = nullptr;
  for (auto& [order, candidate] : m_mapToolItems) {
    if (candidate.ptrGFFrame == button) item = &candidate;
  }
  if (!item) return;
  Evt_ToolBarItemClicked clicked;
  clicked.pItem = item;
  FireEvent(clicked);
  if (!clicked.bHandled && item->funcClick) item->funcClick(button, this);
}

// Rebuilds the whole arrangement: takes the tools out of the layouts, then adds them again in
// ascending order number. Nothing moves if one of the checked containers or layouts is missing.
void CUITopTeacherToolbarControlle::UpdateToolsLayout() {
  if (!ZUZ_CHECK_AS(RequireCheck,
                    m_ptrRightExtraToolsContainer && m_ptrToolBarContainer && m_ptrClassingToolsMiniBtnFolder &&
                        m_ptrClassingToolsFolder && m_ptrMarketToolsFolder,
                    "m_ptrRightExtraToolsContainer && m_ptrToolBarContainer && m_ptrClassingToolsMiniBtnFolder && "
                    "m_ptrClassingToolsFolder && m_ptrMarketToolsFolder"))
    return;
  QLayout* mainRow = m_ptrToolBarContainer->layout();
  QLayout* right = m_ptrRightExtraToolsContainer->layout();
  if (!ZUZ_CHECK_AS(RequireCheck, mainRow && right, "pToolBarContainerLayout && pRightExtraToolsContainerLayout"))
    return;
  // This has to be finished for the whole map before anything is added, because
  // AddWidgetToFloatWinGridLayout derives the next cell from the number of items still in the
  // grid.
  for (auto& [order, item] : m_mapToolItems) {
    for (QLayout* layout : {mainRow, right, static_cast<QLayout*>(m_ptrClassingToolsMiniBtnFolder.data()),
                            static_cast<QLayout*>(m_ptrClassingToolsFolder.data()),
                            static_cast<QLayout*>(m_ptrMarketToolsFolderFolder.data())})
      TakeOutOfLayout(item.ptrGFFrame, layout);
  }
  bool smallToolsUsed = false;
  for (auto& [order, item] : m_mapToolItems) {
    if (!item.ptrGFFrame) {
      ZUZ_FAULT();
      OnItemCreate(&item);
    }
    if (kTeachingTools.Holds(order)) {
      AddWidgetToFloatWinGridLayout(item, m_ptrClassingToolsFolder, kTeachingColumns);
    } else if (kSmallTools.Holds(order)) {
      AddWidgetToFloatWinGridLayout(item, m_ptrClassingToolsMiniBtnFolder, kSmallColumns);
      // Hidden small tools do not count, so the divider and the margins disappear together with
      // the last visible one.
      if (!item.bInMainBar && !item.ptrGFFrame->isHidden()) smallToolsUsed = true;
    } else if (kMarketingTools.Holds(order)) {
      AddWidgetToFloatWinGridLayout(item, m_ptrMarketToolsFolderFolder, kMarketingColumns);
    } else if (kRightArea.Holds(order)) {
      item.ptrGFFrame->setParent(m_ptrRightExtraToolsContainer);
      right->addWidget(item.ptrGFFrame);
    } else {
      ZUZ_FAULT();
    }
  }
  if (ZUZ_CHECK_POINTER(m_ptrClassingToolsSpliter)) m_ptrClassingToolsSpliter->setVisible(smallToolsUsed);
  const int margin = smallToolsUsed ? kSmallToolsMargin : 0;
  m_ptrClassingToolsMiniBtnFolder->setContentsMargins(margin, margin, margin, margin);
}

// Puts one tool either into the main row or into the next free cell of the given grid. bInMainBar
// overrides the order block: "signIn" with 10100 is a teaching tool by number but stands in the
// main row.
void CUITopTeacherToolbarControlle::AddWidgetToFloatWinGridLayout(const TeaToolBarItem& item, QGridLayout* layout,
                                                                  int colCount) {
  if (!ZUZ_CHECK_AS(RequireCheck, item.ptrGFFrame && layout && colCount > 0,
                    "item.ptrGFFrame && layout && colCount > 0"))
    return;
  if (item.bInMainBar) {
    QLayout* mainRow = m_ptrToolBarContainer ? m_ptrToolBarContainer->layout() : nullptr;
    if (!ZUZ_CHECK_AS(SafePointerCheck, mainRow, "pToolBarContainerLayout")) return;
    item.ptrGFFrame->setParent(m_ptrToolBarContainer);
    mainRow->addWidget(item.ptrGFFrame);
    return;
  }
  // A hidden tool takes no cell, so the others close up.
  if (item.ptrGFFrame->isHidden()) {
    // The parent is set even though the tool gets no cell, so that a later setVisible(true) shows
    // it inside the folder rather than as a separate window. That show then triggers a new layout,
    // which gives it a cell.
    item.ptrGFFrame->setParent(layout->parentWidget());
    return;
  }
  // The cells fill row by row. With three columns the fifth visible tool finds n = 4 and goes to
  // row 4 / 3 = 1, column 4 % 3 = 1.
  const int n = layout->count();
  layout->addWidget(item.ptrGFFrame, n / colCount, n % colCount);
}

// Gathers the current situation into a bit mask and shows the tools whose flags overlap it.
// Outside a D12 class, with a screen share on its tab and roll call available, the mask is 0x2 |
// 0x8 | 0x10 | 0x1000 = 0x101A, so the sticker with 0x10 shows. Without the video room or the tab
// controller it returns early and leaves visibility as it was.
void CUITopTeacherToolbarControlle::UpdateButtonsShowState() {
  auto* video = TryFindController<IVideoRoomCoreController>();
  auto* tabs = TryFindController<Tabs>();
  if (!ZUZ_CHECK_AS(RequireCheck, video && tabs, "pVideo && pTab")) return;
  CAVSdkOperator* av = video->GetSDKOperatorNN();
  int mask = kAlways | (IsForD12Class() ? kD12Only : kNotD12);
  if (av && av->IsPIPStarted_NotCompositedMode()) mask |= kPipNotComposited;
  const bool screen = av && av->IsWindowShareOrScreenShareing();
  // Stays empty on tabs that have no share of their own; the pause button then keeps its present
  // visibility instead of being hidden.
  std::optional<bool> sharing;
  switch (tabs->GetCurrentTab()) {
    case Tabs::TabScreenShare:
      sharing = screen;
      if (screen) mask |= kScreenSharing;
      break;
    // Not expected here, hence the fault, but it is then treated like the courseware tab.
    case Tabs::TabProgramIDE:
      ZUZ_FAULT();
      [[fallthrough]];
    case Tabs::TabPPTShare:
      sharing = screen;
      if (screen) mask |= kCoursewareSharing;
      break;
    case Tabs::TabMediaFileShare:
      sharing = av && av->IsMediaFileShareing();
      if (*sharing) mask |= kMediaSharing;
      break;
    case Tabs::TabCameraShare:
      sharing = av && av->IsCameraShareing();
      if (*sharing) mask |= kCameraSharing;
      break;
    default:
      break;
  }
  if (sharing && ZUZ_CHECK_POINTER(m_ptrPauseAllShareBtn)) m_ptrPauseAllShareBtn->setVisible(*sharing);

  // The roll call shows unless the hands-up controller says that the room hides it.
  auto* handsUp = TryFindController<IHandsUpV2CoreController>();
  zuz_handup::RoomRollCallCfg rollCall;
  // An unknown setting hides the button just like an explicit hide. If there is no controller, or
  // it returns false, the roll call counts as available.
  const bool hidden = handsUp && handsUp->GetHandupV2ButtonStatus(rollCall) &&
                      (rollCall.rollcall_show() == zuz_handup::RollCall_UNKOWN ||
                       rollCall.rollcall_show() == zuz_handup::RollCall_HIDE);
  if (!hidden) mask |= kRollCallAvailable;

  for (auto& [order, item] : m_mapToolItems) {
    if (!ZUZ_CHECK_AS(SafePointerCheck, item.ptrGFFrame, "it->second.ptrGFFrame")) continue;
    bool show = false;
    // A forced state of 1 or 2 beats the flags, including the D12 ones.
    if (item.nShowState == 1) {
      show = true;
    } else if (item.nShowState == 2) {
      // Both D12 flags are tested as exclusions before the overlap test. A tool that joined
      // kNotD12 with another flag would otherwise show in a D12 class through that other bit.
      show = false;
    } else if ((item.nShowFlags & kD12Only) && !IsForD12Class()) {
      show = false;
    } else if ((item.nShowFlags & kNotD12) && IsForD12Class()) {
      show = false;
    } else {
      show = (item.nShowFlags & mask) != 0;
    }
    item.ptrGFFrame->setVisible(show);
  }
  // Comes after the loop so that it has the last word: in a study group the button is hidden even
  // if its nShowState forces it to show.
  if (IsClassRoomTypeStudyGroup()) {
    QWidget* handsUpButton = nullptr;
    GetButtonByName("handsUp", &handsUpButton);
    if (handsUpButton) handsUpButton->hide();
  }
}

const IUITopTeacherToolbarControlle::TeaToolBarItem* CUITopTeacherToolbarControlle::GetToolItemByNameQuietly(
    const QString& name) const {
  for (const auto& [order, item] : m_mapToolItems) {
    if (item.strName == name) return &item;
  }
  return nullptr;
}

// For callers that expect the tool to exist: a missing name raises a fault before null is
// returned. Use GetToolItemByNameQuietly where absence is normal.
IUITopTeacherToolbarControlle::TeaToolBarItem* CUITopTeacherToolbarControlle::GetToolItemByName(const QString& name) {
  for (auto& [order, item] : m_mapToolItems) {
    if (item.strName == name) return &item;
  }
  ZUZ_FAULT();
  return nullptr;
}

// *ptrBtn is written only on a match, so the caller has to set it to null beforehand; otherwise
// the final check would pass on a stale value.
void CUITopTeacherToolbarControlle::GetButtonByName(const QString& name, QWidget** ptrBtn) {
  if (!ZUZ_CHECK_AS(RequireCheck, ptrBtn, "ptrBtn")) return;
  for (auto& [order, item] : m_mapToolItems) {
    if (item.strName == name && item.ptrGFFrame) *ptrBtn = item.ptrGFFrame;
  }
  ZUZ_CHECK_AS(FaultCheck, *ptrBtn, "*ptrBtn");
}

// A tip that is not empty is set in either state. An empty tip clears the old one only when
// enabling; when disabling, the earlier tip stays.
void CUITopTeacherToolbarControlle::SetButtonEnableStateByName(const QString& name, bool enable, const QString& tip) {
  QWidget* button = nullptr;
  GetButtonByName(name, &button);
  if (!ZUZ_CHECK_AS(SafePointerCheck, button, "ptrBtn")) return;
  button->setEnabled(enable);
  if (!tip.isEmpty()) {
    button->setToolTip(tip);
  } else if (enable) {
    button->setToolTip({});
  }
}

// Adds or removes the dot on one tool and returns whether the tool was found, even if the dot was
// already as wanted. With updateFolder it also refreshes the dot on the "marking_tools" button.
bool CUITopTeacherToolbarControlle::SetRedPointStateAtButton(const QString& strBtnName, bool show, bool updateFolder) {
  if (!ZUZ_CHECK_AS(RequireCheck, !strBtnName.isEmpty(), "!strBtnName.isEmpty()")) return false;
  bool found = false;
  for (auto& [order, item] : m_mapToolItems) {
    if (item.strName != strBtnName || !item.ptrGFFrame) continue;
    found = true;
    if (show && !item.ptrRedPoint) {
      item.ptrRedPoint = Zuz::UIUtil::ZuzWidget::CreateRedPointToWidgetTopRight(item.ptrGFFrame);
    } else if (!show && item.ptrRedPoint) {
      item.ptrRedPoint->deleteLater();
      // deleteLater leaves the dot alive until the event loop runs, so the pointer is cleared now;
      // a show that follows at once then creates a new dot.
      item.ptrRedPoint = nullptr;
    }
    break;
  }
  if (updateFolder) {
    // Worked out from the whole marketing folder and not from show: removing one tool's dot must
    // leave the folder marked while another tool in it still has one.
    bool folderDot = false;
    for (auto& [order, item] : m_mapToolItems) {
      if (kMarketingTools.Holds(order) && !item.bInMainBar && item.ptrRedPoint) folderDot = true;
    }
    // Passing false for updateFolder ends the recursion after this one level.
    SetRedPointStateAtButton("marking_tools", folderDot, false);
  }
  return found;
}

// The container becomes the Qt parent and will delete the widget along with itself. A null widget
// is ignored.
void CUITopTeacherToolbarControlle::AppendExtraToolToToolBar(QWidget* widget) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_ptrRightExtraToolsContainer, "m_ptrRightExtraToolsContainer")) return;
  if (widget) widget->setParent(m_ptrRightExtraToolsContainer);
}

// Gives the widget back to the caller: without a parent nobody deletes it automatically, and Qt
// hides it as part of the change.
void CUITopTeacherToolbarControlle::RemoveExtraToolFromToolBar(QWidget* pFrmToRemove) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_ptrRightExtraToolsContainer && pFrmToRemove,
                    "m_ptrRightExtraToolsContainer && pFrmToRemove"))
    return;
  pFrmToRemove->setParent(nullptr);
}
