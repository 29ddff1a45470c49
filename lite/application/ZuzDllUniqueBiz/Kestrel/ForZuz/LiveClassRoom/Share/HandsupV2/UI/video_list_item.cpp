// The tile of one user in the list of users on stage, and what its buttons do.

#include <QBoxLayout>

#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/debug/debug_util.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/behaviours/auto_show.h"
#include "lite/application/Brisa/util/ui/behaviours/docking.h"
#include "lite/application/Brisa/util/ui/widgets/drawing.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/Brisa/util/ui/widgets/text.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/UI/video_list_window_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/handsup_v2_core_controller.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/trace.h"

namespace {

using namespace zuz_handup;
using Dock = Zuz::UIUtil::Layout::DockFlag;

// QColor::fromRgba reads this as alpha, red, green, blue, so the leading FF makes the light grey
// opaque.
constexpr quint32 kItemBackground = 0xFFEEEEEE;
constexpr quint32 kOperatorBackground = 0x99000000;
constexpr QSize kItemSizeAtCreation{186, 140};
constexpr QSize kHeadSize{60, 60};
constexpr QSize kMicIcon{20, 20};
constexpr QSize kOperatorIcon{40, 40};
constexpr QSize kInviteButton{80, 40};
constexpr int kMuteButtonPauseMs = 5000;
constexpr int kHandsDownPauseMs = 4000;
const IWaveDelegateInterface::Images kMicImages{":/res/pic/ClassRoom/mic-open_empty.svg",
                                                ":/res/pic/ClassRoom/mic-open.svg"};

// QToolButton declares none of these names, so they become dynamic properties. They have an effect
// only through code that looks them up, and a misspelt name would fail silently.
void MarkFlat(QWidget* button, bool noSelectEffect = false) {
  button->setProperty("NoPushBackgroundWhenHover", true);
  button->setProperty("NoIconLighterWhenHover", true);
  button->setProperty("NoBlendForgroundWhenDisable", true);
  if (noSelectEffect) button->setProperty("NoIconSelectIconEffect", true);
}

// Users are keyed either by the decimal id or by its MD5 form, so both have to be compared to
// recognise the user's own tile.
bool IsOwn(const QString& key) {
  const quint64 self = Zuz::Core::GetSelfTinyID();
  return key == QString::number(self) || key == ZuzHandupV2::getUinMd5(self);
}

}  // namespace

// Call this only for an item that has no tile yet: each call adds a new root to the list and
// points the item at it, whereas InitItemOnce fills an item only once.
void CUIHandsUpV2VideoListWinController::InitHandupItemWin(Item& item, const QString& key) {
  QPointer<QWidget> list;
  GetElementByNameFromHost("VideoParent", list);
  if (!ZUZ_CHECK_AS(RequireCheck, list, "VideoParent")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, list->layout(), "VideoParent layout")) return;
  auto* column = qobject_cast<QVBoxLayout*>(list->layout());
  if (!ZUZ_CHECK_AS(AssertCheck, column, "VideoParent vertical layout")) return;

  auto* root = new QWidget(list);
  root->setObjectName("VideoItemRoot");
  root->resize(kItemSizeAtCreation);
  auto* layout = new QVBoxLayout(root);
  layout->setSpacing(1);
  Zuz::Debug::SetFrameBKColor(root, kItemBackground);
  // The user's own tile goes to the top of the list, and its 2 px margins leave the blue root
  // visible around the content as a border. Other tiles are appended without a margin.
  if (IsOwn(key)) {
    layout->setContentsMargins(2, 2, 2, 2);
    root->setStyleSheet("QWidget#VideoItemRoot{background-color:#23B8FF;}");
    column->insertWidget(0, root);
  } else {
    layout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(root);
  }
  // The root must be set before InitItemOnce, which builds the content inside it and gives up
  // without it.
  item.m_ptrRoot = root;
  ZUZ_INFO("[HandsUpV2List] 0 init Item uid:{}", key);
  item.InitItemOnce(key, this);
}

// Returns true only when the content was built by this call. False can mean a failed check, but
// also a tile that already existed; in that case the host and key are still updated and the name
// is refreshed.
bool CUIHandsUpV2VideoListWinController::HandsListItemData::InitItemOnce(
    const QString& key, CUIHandsUpV2VideoListWinController* controller) {
  if (!ZUZ_CHECK_AS(RequireCheck, controller, "controller")) return false;
  m_ptrHost = controller;
  m_strUin = key;
  if (m_ptrItemCtrlRoot) {
    // An existing tile without a known nickname shows the general word for a student.
    if (m_details.nickName.isEmpty()) {
      if (m_ptrUserNameStatic) m_ptrUserNameStatic->setText("学员");
    } else {
      SetName(m_details.nickName);
    }
    return false;
  }
  if (!ZUZ_CHECK_AS(FaultCheck, m_ptrRoot && m_ptrRoot->layout(), "VideoItemRoot layout")) return false;

  auto* content = new QWidget(m_ptrRoot);
  content->setObjectName("ZuzVideoHandsupListViewItem");
  Zuz::UIUtil::SetWidgetBackground(content, QColor::fromRgba(kItemBackground));
  m_ptrRoot->layout()->addWidget(content);
  // This pointer marks the tile as built, and SetName, called further down, needs it for the
  // available width.
  m_ptrItemCtrlRoot = content;

  auto* head = new QLabel(content);
  head->setObjectName("HeadBackgroundImageCtrl");
  head->setFixedSize(kHeadSize);
  // Mouse events pass through the head, and likewise through the video and the name strip, to the
  // content below, whose hover brings up the operator frame.
  head->setAttribute(Qt::WA_TransparentForMouseEvents);
  Zuz::UIUtil::Layout::SetDockToTarget(head, content, Dock::DockCenter, {0, -15, 0, 0});
  m_ptrHeadBackgroundImageCtrl = head;
  m_ptrHeadBackgroundImageCtrl_UrlRoundView = new CZuzUrlImageRoundView(head, head);

  // Siblings created later lie on top in Qt, so the creation order is the stacking order: the
  // video covers the head, the name strip covers the video, and the operator frame covers them
  // all. Hiding the video is thus enough to uncover the head.
  auto* renderParent = new QWidget(content);
  renderParent->setObjectName("VideoRenderParent");
  renderParent->setAttribute(Qt::WA_TransparentForMouseEvents);
  (new QVBoxLayout(renderParent))->setContentsMargins(0, 0, 0, 0);
  renderParent->hide();
  Zuz::UIUtil::Layout::SetDockToTarget(renderParent, content, Dock::DockFill);
  m_ptrVideoRenderParent = renderParent;

  auto* strip = new QWidget(content);
  strip->setObjectName("UserInfoStackPanel");
  strip->setStyleSheet("QWidget#UserInfoStackPanel{background-color:transparent;}");
  strip->setAttribute(Qt::WA_TransparentForMouseEvents);
  strip->setFixedHeight(20);
  strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* stripLayout = new QHBoxLayout(strip);
  stripLayout->setContentsMargins(0, 0, 0, 0);
  auto* inner = new QWidget(strip);
  // The leading dot limits the rule to plain QWidget objects, so the label and the button inside
  // do not paint the half-transparent background a second time.
  inner->setStyleSheet(".QWidget{background-color:rgba(0,0,0,70);}");
  auto* innerLayout = new QHBoxLayout(inner);
  innerLayout->setContentsMargins(3, 0, 6, 0);
  innerLayout->setSpacing(3);
  stripLayout->addWidget(inner);
  // The strip stays hidden until ShowOperatorUIItems shows it.
  strip->hide();
  Zuz::UIUtil::Layout::SetDockToTarget(strip, content, Dock::DockBottomFill);
  m_ptrUserInfoStackPanel = strip;

  auto* mic = new QToolButton(inner);
  mic->setObjectName("MicButton");
  mic->setAttribute(Qt::WA_TransparentForMouseEvents);
  mic->setFixedSize(kMicIcon);
  mic->setCheckable(true);
  // The icon starts in the open state, in step with the wave delegate below; SetMuteState later
  // changes both together.
  mic->setChecked(true);
  MarkFlat(mic);
  innerLayout->addWidget(mic, 0, Qt::AlignLeft | Qt::AlignVCenter);
  m_ptrUserMicStateCtrl = mic;
  auto* wave = new CWaveDelegate(mic, kMicImages, kMicImages, IWaveDelegateInterface::AnimationType_VerticalFill);
  // As a child of the button, the delegate is deleted together with it.
  wave->setParent(mic);
  wave->SetOpenState(true);
  m_ptrUserMicStateCtrl_Delegate = wave;

  auto* name = new QLabel(inner);
  name->setObjectName("UserNameStatic");
  // Nicknames are free text: without this, Qt would guess the format and could render markup in a
  // name.
  name->setTextFormat(Qt::PlainText);
  name->setAttribute(Qt::WA_TransparentForMouseEvents);
  name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  innerLayout->addWidget(name);
  m_ptrUserNameStatic = name;
  // The name can be set only now, because SetName checks for the content, the strip with its
  // layout, and the label.
  SetName(m_details.nickName);
  stripLayout->addStretch();

  const bool right = controller->IsSelfHaveTeacherRight();
  auto* frame = new QWidget(content);
  frame->setObjectName("OperatorFrame");
  Zuz::Debug::SetFrameBKColor(frame, kOperatorBackground);
  auto* frameLayout = new QHBoxLayout(frame);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  frameLayout->setSpacing(24);
  Zuz::UIUtil::Layout::SetDockToTarget(frame, content, Dock::DockFill);
  m_ptrOperatorFrame = frame;
  // A user with teacher rights gets the buttons by hovering over a tile, and other users only on
  // their own. On the remaining tiles no hover rule is installed, so the frame stays hidden.
  if (right || IsOwn(key)) {
    frame->hide();
    Zuz::UIUtil::AutoShow::ShowWhen(content, frame, Zuz::UIUtil::AutoShow::ShowOnHover);
  } else {
    frame->hide();
  }

  auto* mute = new QToolButton(frame);
  mute->setObjectName("MuteMicBtn");
  mute->setFixedSize(kOperatorIcon);
  mute->setToolTip(QObject::tr("静音"));
  mute->setCheckable(true);
  // An invited user has no microphone to mute yet; ShowOperatorUIItems shows this button later.
  mute->hide();
  MarkFlat(mute, true);
  m_ptrMuteMicBtn = mute;

  auto* down = new QToolButton(frame);
  down->setObjectName("HandsDownBtn");
  down->setFixedSize(kInviteButton);
  // The button begins as the 80 by 40 text button that cancels an invitation.
  // SetHandsDownBtnUIWithPng later turns the same button into a 40 by 40 icon for leaving the
  // stage, and the click handler stays the same.
  down->setText(QObject::tr("取消邀请"));
  down->setCursor(Qt::PointingHandCursor);
  down->setStyleSheet("QToolButton#HandsDownBtn{color:white}");
  MarkFlat(down);
  if (!right) down->hide();
  m_ptrHandsDownBtn = down;

  // The stretches at both ends keep the buttons centred, whether one or both are visible.
  frameLayout->addStretch();
  frameLayout->addWidget(mute, 0, Qt::AlignCenter);
  frameLayout->addWidget(down, 0, Qt::AlignCenter);
  frameLayout->addStretch();
  if (!right && key != ZuzHandupV2::getUinMd5(Zuz::Core::GetSelfTinyID())) frame->hide();

  // The item is looked up again by its key: the map may have moved on by the time of a click.
  const QPointer<CUIHandsUpV2VideoListWinController> owner = controller;
  ZUZ_CHECK_AS(FaultCheck,
               QObject::connect(mute, &QToolButton::clicked, controller,
                                [owner, key] {
                                  if (!owner) return;
                                  const auto listed = owner->m_mapHandsListItems.find(key);
                                  if (listed != owner->m_mapHandsListItems.end())
                                    listed->second.OnMuteBtnClicked(owner, key);
                                }),
               "mute clicked");
  ZUZ_CHECK_AS(FaultCheck,
               QObject::connect(down, &QToolButton::clicked, controller,
                                [owner, key] {
                                  if (!owner) return;
                                  const auto listed = owner->m_mapHandsListItems.find(key);
                                  if (listed != owner->m_mapHandsListItems.end())
                                    listed->second.OnHandsDownBtnClicked(owner, key);
                                }),
               "hands-down clicked");
  return true;
}

// Cuts the name to the width that the microphone icon, the margins and the spacing leave. With
// content 186 wide, an icon of 20, no margins and a spacing of 6, that is 160. The width is read
// at the time of the call, so the name must be set again after the tile changes size.
void CUIHandsUpV2VideoListWinController::HandsListItemData::SetName(const QString& name) {
  if (!ZUZ_CHECK_AS(
          RequireCheck,
          m_ptrItemCtrlRoot && m_ptrUserInfoStackPanel && m_ptrUserInfoStackPanel->layout() && m_ptrUserNameStatic,
          "name strip"))
    return;
  const QMargins margins = m_ptrUserInfoStackPanel->contentsMargins();
  const int micWidth = m_ptrUserMicStateCtrl ? m_ptrUserMicStateCtrl->width() : 0;
  const int width = m_ptrItemCtrlRoot->width() - micWidth - margins.left() - margins.right() -
                    m_ptrUserInfoStackPanel->layout()->spacing();
  Zuz::UIUtil::SetElidedText(m_ptrUserNameStatic, name, width);
}

// Keeps the stored flag, the user details, the icon and the mute button in step, so a change of
// mute state should go through here. setChecked does not emit clicked, so updating the button
// sends no new request.
void CUIHandsUpV2VideoListWinController::HandsListItemData::SetMuteState(bool muted) {
  m_bMicMuted = muted;
  m_details.micOpen = !muted;
  if (ZUZ_CHECK_AS(SafePointerCheck, m_ptrUserMicStateCtrl, "MicButton")) m_ptrUserMicStateCtrl->setChecked(!muted);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_ptrUserMicStateCtrl_Delegate, "mic delegate"))
    m_ptrUserMicStateCtrl_Delegate->SetOpenState(!muted);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_ptrMuteMicBtn, "MuteMicBtn")) m_ptrMuteMicBtn->setChecked(muted);
}

void CUIHandsUpV2VideoListWinController::HandsListItemData::UpdateShowCameraViewByHandupExtState(bool hasRender) {
  // The video needs both an open camera and a render to show; with just one of them the area would
  // be empty, so the head is shown instead.
  if (m_details.cameraOpen && hasRender) {
    if (ZUZ_CHECK_AS(SafePointerCheck, m_ptrVideoRenderParent, "VideoRenderParent")) m_ptrVideoRenderParent->show();
  } else {
    // An empty address leaves the head image as it is.
    if (!m_details.headUrl.isEmpty() &&
        ZUZ_CHECK_AS(SafePointerCheck, m_ptrHeadBackgroundImageCtrl_UrlRoundView, "head view"))
      m_ptrHeadBackgroundImageCtrl_UrlRoundView->PutUrl(m_ptrHost, m_details.headUrl);
    if (ZUZ_CHECK_AS(SafePointerCheck, m_ptrVideoRenderParent, "VideoRenderParent")) m_ptrVideoRenderParent->hide();
  }
  // Setting the name again fits it to the tile's present width.
  if (!m_details.nickName.isEmpty()) SetName(m_details.nickName);
}

// Turns an invitation tile into that of a user on stage. The mute button sits inside the operator
// frame, so it still appears only while that frame does.
void CUIHandsUpV2VideoListWinController::ShowOperatorUIItems(Item& item) {
  if (ZUZ_CHECK_AS(SafePointerCheck, item.m_ptrMuteMicBtn, "MuteMicBtn")) item.m_ptrMuteMicBtn->show();
  if (ZUZ_CHECK_AS(SafePointerCheck, item.m_ptrUserInfoStackPanel, "UserInfoStackPanel"))
    item.m_ptrUserInfoStackPanel->show();
  // Not every tile has the invitation text, so its absence is not reported.
  if (item.m_ptrInviteText) item.m_ptrInviteText->hide();
  SetHandsDownBtnUIWithPng(item);
}

void CUIHandsUpV2VideoListWinController::SetHandsDownBtnUIWithPng(Item& item) {
  QToolButton* button = item.m_ptrHandsDownBtn;
  if (!ZUZ_CHECK_AS(SafePointerCheck, button, "HandsDownBtn")) return;
  // This also shows the button where InitItemOnce hid it for lack of teacher rights, so that
  // students can leave the stage from their own tile; on the tiles of others the operator frame
  // keeps it out of sight.
  button->show();
  button->setFixedSize(kOperatorIcon);
  button->setToolTip("下台");
  button->setText({});
  button->setIcon(QIcon(IsForStudent() ? ":/res/pic/StuStudentDown.png" : ":/res/pic/StudentDown.png"));
  button->setIconSize(kOperatorIcon);
}

// Deletion is deferred because the removal can follow from a click inside this very tile, whose
// button may still be handling its event.
void CUIHandsUpV2VideoListWinController::HandsListItemData::RemoveItem() {
  if (ZUZ_CHECK_AS(SafePointerCheck, m_ptrItemCtrlRoot, "ZuzVideoHandsupListViewItem"))
    m_ptrItemCtrlRoot->deleteLater();
  if (ZUZ_CHECK_AS(SafePointerCheck, m_ptrRoot, "VideoItemRoot")) {
    // Out of the list at once, so that the sizes that follow leave it out.
    m_ptrRoot->hide();
    if (QWidget* list = m_ptrRoot->parentWidget(); list && list->layout()) list->layout()->removeWidget(m_ptrRoot);
    m_ptrRoot->deleteLater();
  }
  // Clearing the pointers at once makes the item count as unbuilt, though the widgets live on
  // until the event loop deletes them. A late reply then finds no content to enable again.
  m_ptrItemCtrlRoot.clear();
  m_ptrRoot.clear();
}

void CUIHandsUpV2VideoListWinController::HandsListItemData::OnMuteBtnClicked(
    CUIHandsUpV2VideoListWinController* controller, const QString& key) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_ptrOperatorFrame, "OperatorFrame")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_ptrMuteMicBtn, "MuteMicBtn")) return;
  QToolButton* button = m_ptrMuteMicBtn;
  // The pause keeps quick repeated clicks from sending a stream of opposite requests.
  Zuz::UIUtil::DisableAndEnableFrame(controller, button, kMuteButtonPauseMs, false);
  auto* core = controller->TryFindController<IHandsUpV2CoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, core, "IHandsUpV2CoreController")) return;
  // Qt flips a checkable button before it emits clicked, so this is the state that the user now
  // wants and not the one before the click.
  const bool muted = button->isChecked();
  button->setToolTip(muted ? "取消静音" : "静音");
  const bool teacher = controller->IsForTeacherOrMgr();
  if (teacher) {
    const QPointer<CUIHandsUpV2VideoListWinController> owner = controller;
    core->TeacherSetUserHandsStateDetail(
        HO_TEA_MOD_DEVSTATE, {key}, false, false, 0, muted ? DEVOpt_CLOSE : DEVOpt_OPEN, DEVOpt_UNKOWN,
        {controller, [owner, key, muted](int result) {
           // The user may have left the list while the request was under way, so the item is
           // looked up again by key and no reference to it is kept.
           const auto listed = owner->m_mapHandsListItems.find(key);
           if (!ZUZ_CHECK_AS(AssertCheck, listed != owner->m_mapHandsListItems.end(), "listed user")) return;
           // A refused mute must not leave the button looking as if it had worked.
           listed->second.SetMuteState(result == 0 ? muted : listed->second.m_bMicMuted);
           owner->UpdateAllMuteBtnState();
         }});
  } else {
    // Without the teacher's role the click changes the user's own microphone, and its result is
    // not handled here.
    core->StudentSetSelfMicMuiteState(muted, {});
  }
  // The reported value is the microphone state asked for, 0 for muted and 1 for open. It is sent
  // without waiting for the request's result.
  Zuz::DataReport::CReport(teacher ? "click_tea_stage_quiet" : "click_stu_stage_quiet")
      .Val(1, muted ? 0 : 1)
      .Submit(controller);
}

void CUIHandsUpV2VideoListWinController::HandsListItemData::OnHandsDownBtnClicked(
    CUIHandsUpV2VideoListWinController* controller, const QString& key) {
  if (!ZUZ_CHECK_AS(RequireCheck, m_ptrItemCtrlRoot, "ZuzVideoHandsupListViewItem")) return;
  // The whole content is disabled, not just this button, so the mute button cannot be used either
  // while the user is being taken down.
  Zuz::UIUtil::DisableAndEnableFrame(controller, m_ptrItemCtrlRoot, kHandsDownPauseMs, false);
  auto* core = controller->TryFindController<IHandsUpV2CoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, core, "IHandsUpV2CoreController")) return;
  const QPointer<CUIHandsUpV2VideoListWinController> owner = controller;
  // A refused request unlocks the tile before the 4 seconds are over. A missing item or content is
  // normal here, as the user may be gone by then, so nothing is reported.
  const auto enableAgain = [owner, key] {
    const auto listed = owner->m_mapHandsListItems.find(key);
    if (listed != owner->m_mapHandsListItems.end() && listed->second.m_ptrItemCtrlRoot)
      listed->second.m_ptrItemCtrlRoot->setEnabled(true);
  };
  const bool teacher = controller->IsForTeacherOrMgr();
  if (teacher) {
    // Taking a user down closes both devices, whereas the mute request sets the microphone and
    // leaves the other option as DEVOpt_UNKOWN. On success the tile is removed, so it needs no
    // enabling.
    core->TeacherSetUserHandsStateDetail(HO_TEA_DOWN_HAND, {key}, false, false, 0, DEVOpt_CLOSE, DEVOpt_CLOSE,
                                         {controller, [owner, key, enableAgain](int result) {
                                            if (result == 0)
                                              return owner->RemoveHandsupVideoRender(key, true, true, {});
                                            enableAgain();
                                          }});
  } else {
    // A student's successful request changes nothing on the tile here; only a failure is acted on,
    // by unlocking it.
    core->StudentSelfRequestHandsupOrDown(false, {}, {controller, [enableAgain](int result) {
                                                        if (result != 0) enableAgain();
                                                      }});
  }
  Zuz::DataReport::CReport(teacher ? "click_tea_stage_finish" : "click_stu_stage_finish").Submit(controller);
}
