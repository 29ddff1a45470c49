// Which items a member's menu offers, in which order, and in which state.

#include <json/json.h>
#include <QCoreApplication>
#include <QProxyStyle>
#include <QWidgetAction>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/interfaces/speak_mode.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/AppStyle/coloured_styles.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberListCoreController/MemberContextMenu/member_context_menu_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberListCoreController/MemberContextMenu/stage.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/course_info.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/permission_setting.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_label.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kGuestUidType = 1001;
// The limit itself is still allowed: 200 members can be called, 201 cannot.
constexpr unsigned kMostMembersForCalls = 200;
constexpr unsigned kFreeCourseType = 1;
constexpr unsigned kPellorAccount = 2;
constexpr int kLabelIconSize = 20;

// The rights that the server's role list gives by number.
constexpr Zuz::RoleRight::RightType kRightLookOverInfo = 13;
constexpr Zuz::RoleRight::RightType kRightVideoCall = 14;
constexpr Zuz::RoleRight::RightType kRightTempChat = 17;
constexpr Zuz::RoleRight::RightType kRightLabels = 20;
constexpr Zuz::RoleRight::RightType kRightRemark = 22;

// While this is off, members on a mobile login get no blacklist item, neither to add nor to
// remove.
constexpr char kAllowBlackListToMobile[] = "AllowAllBlackListToMobile";
// While this is off, the item that bans a member from speaking in this course is left out.
constexpr char kAllowForbidTalk[] = "AllowForbidTalk";

QString Tr(const char* text) { return QCoreApplication::translate("CMemberContextMenuCoreController", text); }

// A key counts as on only when it reads "1"; a missing key is on.
bool IsOn(const char* key) {
  QString value = "1";
  Zuz::CSC::GetCommonPairValue(key, value);
  // Any other text, such as "0", "true" or an empty value, turns the key off.
  return value == "1";
}

// Mobile members are not offered the video roll call, and get the blacklist item only if the
// configuration allows it.
bool IsMobile(int loginType) { return loginType == 1 || loginType == 2; }

// What the page may add to a member: a sale mode with its private-message callback and two more callbacks.
struct Extra {
  bool sale = false;
  QString privateMessageCallback;
  QString detailsCallback;
  QString setLabelCallback;
};

// Turns the page's JSON text into an Extra. Empty text is normal and gives the defaults silently;
// text that does not parse, or parses to null, gives them with a failed check.
Extra ReadExtra(const QString& text) {
  Extra extra;
  if (text.isEmpty()) return extra;
  Json::Value root;
  Json::CharReaderBuilder builder;
  const std::string bytes = text.toStdString();
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // A failed parse may leave part of a value behind, so root is reset to null for the check below
  // to catch it.
  if (!reader->parse(bytes.data(), bytes.data() + bytes.size(), &root, nullptr)) root = Json::nullValue;
  if (!ZUZ_CHECK_AS(AssertCheck, !root.isNull(), "extra information")) return extra;
  // Looking up a key in an array or a number is an error in JsonCpp, so only an object goes
  // further.
  if (!root.isObject()) return extra;
  // Gives nothing for a missing key and for a value that is not a string. A sale given as the
  // number 1 therefore does not count; it has to be the string "1".
  const auto text_of = [&](const char* key) -> std::optional<QString> {
    if (!root[key].isString()) return std::nullopt;
    return QString::fromStdString(root[key].asString());
  };
  if (text_of("sale") == "1") {
    // Sale mode needs its callback as well: {"sale":"1"} alone leaves sale false, so the
    // private-message item never appears without something to call.
    if (auto callback = text_of("saleSendPMCallback")) {
      extra.sale = true;
      extra.privateMessageCallback = *callback;
    }
  }
  extra.detailsCallback = text_of("viewStuDetailsCallback").value_or(QString());
  extra.setLabelCallback = text_of("setLabelCallback").value_or(QString());
  return extra;
}

}  // namespace

// The label sub-menu's icons, the check marks, are larger than a menu's own.
class CZuzMemberContextMenuStyle : public QProxyStyle {
 public:
  // The proxy style takes ownership of the style it is given.
  CZuzMemberContextMenuStyle() : QProxyStyle(new CDefaultStyle) {}
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_SmallIconSize) return kLabelIconSize;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

ZUZ_REGISTER_CORE_CONTROLLER(CMemberContextMenuCoreController, IMemberContextMenuCoreController);

// The object name is what OnMemberMenuItemClicked goes by, so it must match a branch there or the
// item must carry data. The menu owns the action, and clearing the menu deletes it. The result is
// null only for a null menu, so callers that chain setData have to check the menu first.
QAction* CMemberContextMenuCoreController::CreateMenuItemAction(QMenu* menu, const QString& name, const QString& text) {
  if (!ZUZ_CHECK_AS(AssertCheck, menu, "menu")) return nullptr;
  auto* action = new QAction(text, menu);
  action->setObjectName(name);
  menu->addAction(action);
  return action;
}

QMenu* CMemberContextMenuCoreController::PrepareMenu(CUIClassControllerBase& parent) {
  // The pointer is weak and reads as null once the previous menu has deleted itself.
  if (m_pMenuForMemberContext) {
    m_pMenuForMemberContext->hide();
    m_pMenuForMemberContext->clear();
  } else {
    m_pMenuForMemberContext = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(parent.GetHostControl(), true);
    // A QMenu hides its actions' tooltips by default, and those carry the reason why a roll-call
    // item is greyed out.
    if (m_pMenuForMemberContext) m_pMenuForMemberContext->setToolTipsVisible(true);
  }
  return m_pMenuForMemberContext;
}

// Builds the menu from top to bottom and shows it in the very last step, so each early return
// after PrepareMenu leaves nothing on screen. The order of the blocks is the order of the items,
// and the separators are placed by counting them.
void CMemberContextMenuCoreController::ShowContextMenu(CUIClassControllerBase* parent, const QPoint& at,
                                                       unsigned long long uin, int role, int uidType, int loginType,
                                                       int sex, const std::vector<int>& labels, const QString& nickName,
                                                       const QString& remark, const QString& extraText,
                                                       const QVector<MemberContextMenuCustomType>& customItems) {
  if (!ZUZ_CHECK_AS(AssertCheck, parent, "parent")) return;
  ZUZ_LOG("MemberMenu", "[成员列表]右击目标:{},loginType:{};uidType:{};role:{};sex:{}", uin, loginType, uidType, role,
          sex);
  auto* members = TryFindController<IMemberListAndRoleRightCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, members, "IMemberListAndRoleRightCoreController")) return;
  // This is the member's role, not the viewer's. It is tested before PrepareMenu, so a menu that
  // is already open stays as it is.
  if (members->IsManagerOrTeacher(static_cast<Zuz::RoleType>(role))) {
    ZUZ_LOG("MemberMenu", "[成员列表]右击目标是管理员或者老师，不展示菜单");
    return;
  }
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classroom, "IUIClassRoomController")) return;
  // Only reports: the result is not used and the menu is built either way.
  ZUZ_CHECK_AS(AssertCheck, uidType != 0 || uin <= 0xFFFFFFFFull, "uin fits in 32 bits");

  QMenu* menu = PrepareMenu(*parent);
  if (!ZUZ_CHECK_AS(AssertCheck, menu, "m_pMenuForMemberContext")) return;

  const Extra extra = ReadExtra(extraText);
  // Replaced only once a menu is ready, so a call turned away above leaves the target of the open
  // menu alone. A member without labels gets 0 as the first label.
  m_target = {.parent = parent,
              .uin = uin,
              .remark = remark,
              .nickName = nickName,
              .role = role,
              .sex = sex,
              .firstLabel = labels.empty() ? 0 : labels.front(),
              .uidType = uidType,
              .loginType = loginType,
              .chatToPellor = m_target.chatToPellor,
              .setLabelCallback = m_target.setLabelCallback};
  // Viewers get no menu on themselves; one that was open has been hidden and emptied by now.
  if (uin == Zuz::Core::GetSelfTinyID()) return;

  const quint64 self = Zuz::Core::GetSelfTinyID();
  // May be null while the member list does not hold the viewer; the role test below allows for
  // that.
  const Zuz::MemberInfo* selfInfo = members->GetMemberInfo(self);
  auto* permissions = TryFindController<IPermissionSettingCoreController>();
  // Missing permissions or course information only cost the items that depend on them, whereas a
  // missing speak mode controller below ends the call.
  ZUZ_CHECK_AS(AssertCheck, permissions, "IPermissionSettingCoreController");
  auto* courses = TryFindController<ICourseInfoController>();
  ZUZ_CHECK_AS(AssertCheck, courses, "ICourseInfoController");
  ICourseInfoController::tagZuzCourseInfo course;
  // The fields of course mean something only when this is true, so each use of them tests it
  // first.
  const bool haveCourse = courses && courses->GetCurrentCourseInfo(course);
  const bool blackListToMobile = IsOn(kAllowBlackListToMobile);
  const bool forbidTalk = IsOn(kAllowForbidTalk);
  auto* speakModes = TryFindController<ISpeakModeCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, speakModes, "ISpeakModeCoreController")) return;
  const int speakMode = speakModes->GetSpeakMode();

  // Any of three signs is enough: the kind of client, being the class's current teacher, or the
  // viewer's role in the member list.
  const bool teacherOrMgr = IsForTeacherOrMgr() || self == classroom->GetTeacherUin() ||
                            (selfInfo && members->IsManagerOrTeacher(static_cast<Zuz::RoleType>(selfInfo->role)));
  const bool d12 = IsForD12Class();
  const bool lite = Zuz::Core::IsAppSubTypeForLite();
  const bool guest = uidType == kGuestUidType;
  // Asks for the viewer's rights; the member's own rights play no part.
  const auto right = [&](Zuz::RoleRight::RightType type) { return members->IsUinHaveRight(self, type); };

  // These count the actions at the head of the menu and later serve as positions for separators.
  // An item added to either group must raise its counter, and nothing uncounted may come before
  // the end of the second group.
  int firstGroup = 0;
  int secondGroup = 0;
  if (!guest && !d12 && classroom->IsFuncEnabled("ViewStuDetails")) {
    CreateMenuItemAction(menu, "ViewStuDetails", Tr("查看学员详情"))->setData(extra.detailsCallback);
    ++firstGroup;
  }
  if (!d12 && !lite && right(kRightLabels) && (role == Zuz::RT_Invalid || role == Zuz::RT_Student) && teacherOrMgr &&
      !guest) {
    // CreateStudentTagSubMenu may decline to add anything, so the group grows only if the menu
    // did.
    const int before = static_cast<int>(menu->actions().size());
    CreateStudentTagSubMenu(menu, extra.setLabelCallback, static_cast<qint64>(uin));
    if (menu->actions().size() > before) ++firstGroup;
  }
  if (!d12 && right(kRightRemark) && !guest && teacherOrMgr) {
    CreateMenuItemAction(menu, "SyncStuNoteName", Tr("修改备注姓名"));
    ++firstGroup;
  }
  if (uidType == 0 && right(kRightLookOverInfo) && !lite && teacherOrMgr) {
    CreateMenuItemAction(menu, "LookOverInfo", Tr("查看资料"));
    ++firstGroup;
  }

  if (speakMode == ISpeakModeCoreController::SpeakMode_VideoRaiseHands && !d12 && right(kRightVideoCall) &&
      haveCourse && uidType == 0 && !IsMobile(loginType) && course.openVideoHandsUp == 1) {
    QAction* call = CreateMenuItemAction(menu, "VideoCallStudent", Tr("视频点名"));
    const std::optional<Zuz::Stage::State> stage = Zuz::Stage::Of(*this, uin);
    // The item stays visible but greyed out when the stage is unknown or full, when the member is
    // already on it, or when the class does not support hands-up.
    call->setEnabled(stage && !stage->full && !stage->onStage && classroom->IsFuncEnabled("handsUpv2"));
    ++secondGroup;
  }
  if (extra.sale && !d12 && !lite) {
    CreateMenuItemAction(menu, "SendPrivateMessage", Tr("发送私信"))->setData(extra.privateMessageCallback);
    ++secondGroup;
  }
  auto* login = TryFindController<ILoginCoreController>();
  // Checked before any use of the login type; a failure here drops the whole menu although items
  // have already been added.
  if (!ZUZ_CHECK_AS(AssertCheck, login, "ILoginCoreController")) return;
  // In sale mode the temporary chat is offered even to a viewer without the right or a teaching
  // role.
  if (uidType == 0 && !lite && (extra.sale || (right(kRightTempChat) && teacherOrMgr))) {
    // Set before the item is made, because it picks the text here and the reported value when the
    // item is chosen.
    m_target.chatToPellor = login->GetCurrentLoginType() == kPellorAccount;
    CreateMenuItemAction(menu, "SendMessage", m_target.chatToPellor ? Tr("发送Pellor临时会话") : Tr("发送Zoq临时会话"));
    ++secondGroup;
  }

  if (Zuz::FunctionSwitch::IsEnableHandsV2(IsForStudent())) {
    // Voice comes before video. These two are not counted in secondGroup, so firstGroup +
    // secondGroup is the position of whatever follows the second group.
    SetPickStudentMenuStatus(uin, menu, false, uidType);
    SetPickStudentMenuStatus(uin, menu, true, uidType);
    menu->addSeparator();
  }
  bool banAdded = false;
  if (teacherOrMgr && !d12 && forbidTalk && permissions && !guest) {
    QAction* ban = CreateMenuItemAction(menu, "BanSpeak",
                                        permissions->IsSpeakBanned(uin) ? Tr("解除本课程禁言") : Tr("本课程禁言"));
    // A blacklisted member is already silenced throughout the institution, so the ban for a single
    // course cannot be changed meanwhile.
    ban->setEnabled(!permissions->IsUserInBlackList(uin));
    banAdded = true;
  }

  // A position at or past the end adds nothing, which avoids a separator as the last entry and an
  // index out of range.
  const auto separateBefore = [&](int position) {
    const QList<QAction*> actions = menu->actions();
    if (position < actions.size()) menu->insertSeparator(actions[position]);
  };
  if (firstGroup > 0 && secondGroup > 0) {
    // The later separator goes in first, since an insertion shifts everything behind it. With 3
    // and 2 items they go in at 5 and then at 3; the other way round, position 5 would fall before
    // the last item of the second group.
    if (banAdded) separateBefore(firstGroup + secondGroup);
    separateBefore(firstGroup);
  } else if (firstGroup + secondGroup > 0 && banAdded) {
    // With one group empty the sum is simply the size of the other, and a single separator follows
    // it.
    separateBefore(firstGroup + secondGroup);
  }

  if (!d12 && !lite && teacherOrMgr && !guest && (!IsMobile(loginType) || blackListToMobile) && permissions) {
    if (permissions->IsUserInBlackList(uin)) {
      CreateMenuItemAction(menu, "RemoveFromBlackList", Tr("移出机构禁言黑名单"));
    } else {
      CreateMenuItemAction(menu, "AddToBlackList", Tr("加入机构禁言黑名单"));
    }
  }
  // Kicking is limited to courses of the free type and needs the course information to have been
  // read.
  if (haveCourse && course.courseType == kFreeCourseType && teacherOrMgr && !d12)
    CreateMenuItemAction(menu, "KickUserFromFreeClass", Tr("踢人"));
  if (!guest && d12) CreateMenuItemAction(menu, "checkMember", QString::fromUtf8("查看学员信息"));
  // The id becomes the object name, so it must differ from the names and prefixes that
  // OnMemberMenuItemClicked handles itself, or the callback is not called.
  for (const MemberContextMenuCustomType& item : customItems)
    CreateMenuItemAction(menu, item.id, item.text)->setData(item.callback);

  // A menu that is reused is already connected, and a second connection would carry out each
  // choice twice. The pointer is weak, so a new menu at the address of a deleted one is still
  // connected.
  if (m_connectedMenu != menu) {
    connect(menu, &QMenu::triggered, this, &CMemberContextMenuCoreController::OnMemberMenuItemClicked);
    m_connectedMenu = menu;
  }
  // Returns at once; the choice arrives later through the triggered signal.
  menu->popup(at);
}

// Adds the label sub-menu, whose single entry is a widget that lets the teacher pick a label. A
// class that switches the feature off gets no sub-menu, while a missing classroom controller does
// not prevent it.
void CMemberContextMenuCoreController::CreateStudentTagSubMenu(QMenu* menu, const QString& setLabelCallback,
                                                               qint64 uin) {
  if (auto* classroom = TryFindController<IUIClassRoomController>();
      classroom && !classroom->IsFuncEnabled("MenuItem_StudentTag"))
    return;
  if (!ZUZ_CHECK_AS(AssertCheck, menu, "menu")) return;
  QMenu* labels = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(menu, true);
  if (!ZUZ_CHECK_AS(AssertCheck, labels, "label menu")) return;
  labels->setTitle(Tr("添加标签"));
  labels->setObjectName("MenuItem_StudentTag");
  auto* style = new CZuzMemberContextMenuStyle;
  // QWidget::setStyle does not take ownership, so the style is made a child of the sub-menu and
  // goes away with it.
  style->setParent(labels);
  labels->setStyle(style);
  menu->addMenu(labels);

  auto* container = new QWidgetAction(labels);
  container->setObjectName("SetSutdentTagContainer");
  auto* picker = TryFindController<IUIStudentLabelController>();
  if (!picker) {
    // The picker is created on first need, in this class's context, and then looked up again
    // through its interface.
    Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIStudentLabelController::xtml);
    picker = FindController<IUIStudentLabelController>();
  }
  if (!ZUZ_CHECK_AS(AssertCheck, picker, "IUIStudentLabelController")) return;
  // The picker gets the container action too, so that it can trigger it to close the menu.
  picker->SetStuUin(uin, container);
  // The container takes ownership of the picker's widget, whose life then ends with the action's.
  container->setDefaultWidget(picker->GetHostWgt());
  labels->addAction(container);
  // Kept with the target because the label is set later, and the reply then passes the result to
  // this callback.
  m_target.setLabelCallback = setLabelCallback;
}

// Adds the voice or video roll-call item and enables it only if no reason against it is found;
// otherwise it is greyed out with the reason as its tooltip.
void CMemberContextMenuCoreController::SetPickStudentMenuStatus(unsigned long long uin, QMenu* menu, bool video,
                                                                int uidType) {
  auto* classroom = TryFindController<IUIClassRoomController>();
  auto* handsUp = TryFindController<IHandsUpV2CoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classroom && handsUp, "IUIClassRoomController && IHandsUpV2CoreController")) return;
  IHandsUpV2CoreController::User_Handup_State state = zuz_handup::UHS_USER_STATE_UNKONW;
  bool noMic = false;
  bool noCamera = false;
  const bool known = handsUp->GetHandsUpUserInfo(uin, state, noMic, noCamera);
  zuz_handup::RoomRollCallCfg config;
  const bool fetched = handsUp->GetHandupV2ButtonStatus(config);
  if (!fetched &&
      (config.rollcall_show() == zuz_handup::RollCall_UNKOWN || config.rollcall_show() == zuz_handup::RollCall_HIDE)) {
    ZUZ_LOG("MemberMenu", "房间点名配置未拉取成功或者点名不可用");
    return;
  }
  auto* members = TryFindController<IMemberListAndRoleRightCoreController>();
  // Without a member list the class does not count as crowded.
  const bool crowded = members && members->GetTotalMemberCount() > static_cast<int>(kMostMembersForCalls);

  QAction* item =
      CreateMenuItemAction(menu, video ? "VideoPickUser" : "AudioPickUser", video ? Tr("视频点名") : Tr("语音点名"));
  if (!item) return;
  // Sent before the item's state is worked out, so greyed-out items count as shown too.
  Zuz::DataReport::CReport(video ? "exposure_member_video-call" : "exposure_member_voice-call").Submit(this);

  // The first reason that applies is the one shown, so the order runs from the class as a whole to
  // the single student.
  QString refusal;
  if (config.rollcall_show() == zuz_handup::RollCall_DISABLE) {
    // When the server disables roll calls, it also supplies the text to show.
    refusal = QString::fromStdString(config.rollcall_msg());
  } else if (!classroom->IsClassBegin()) {
    refusal = Tr("未上课");
  } else if (classroom->GetTeacherUin() != Zuz::Core::GetSelfTinyID()) {
    // Stricter than the teacher-or-manager test for other items: only the current teacher of the
    // class may call.
    refusal = Tr("只有当前上课老师才能发起点名");
  } else if (crowded) {
    refusal = Tr("当前房间人数过多, 不支持点名");
  } else if (uidType == kGuestUidType) {
    refusal = Tr("游客不支持点名");
  } else if (!known) {
    // Has to come before the device and state tests, whose variables hold just their starting
    // values if the student was not found.
    refusal = Tr("学生状态更新中，请稍候再试");
  } else if (noMic) {
    refusal = Tr("未发现学生麦克风设备");
  } else if (noCamera) {
    refusal = Tr("未发现学生摄像头设备");
  } else if (state == zuz_handup::UHS_WAITING) {
    refusal = Tr("等待学生接受邀请");
  } else if (state == zuz_handup::UHS_SPEAKING) {
    refusal = Tr("学生正在举手");
  } else if (!classroom->IsFuncEnabled("handsUpv2")) {
    refusal = Tr("当前版本不支持点名");
  } else if (!handsUp->CanHandupStu()) {
    refusal = Tr("已超过最大点可名人数");
  } else {
    item->setEnabled(true);
    return;
  }
  item->setEnabled(false);
  item->setToolTip(refusal);
}
