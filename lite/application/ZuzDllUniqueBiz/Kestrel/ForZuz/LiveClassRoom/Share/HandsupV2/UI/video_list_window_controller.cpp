#include <QBoxLayout>
#include <QLabel>
#include <map>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/handsup_v2_core_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_video_list.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kShortestKey = 2;
constexpr QSize kItemSize{180, 135};
constexpr QSize kRenderMinimum{10, 10};

}  // namespace

// The floating list of the users on stage: a tile for each, with the user's video once it comes, the name and, until
// then, the invitation text. Main thread.
class CUIHandsUpV2VideoListWinController : public CUIClassControllerBase, public IUIHandsUpV2VideoListWinController {
 public:
  struct HandsListItemData {
    QPointer<QWidget> m_ptrRoot;
    QPointer<QWidget> m_ptrVideoRenderParent;
    QPointer<QLabel> m_ptrUserNameStatic;
    QPointer<QLabel> m_ptrInviteText;
    Details m_details;
    bool m_bHasRender = false;
  };

  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override {
    auto* root = qobject_cast<CZuzRootWindowWidget*>(GetHostControl());
    if (!ZUZ_CHECK_AS(RequireCheck, root, "root window")) return;
    root->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NormalTitle);
    GetElementByNameFromHost("VideoParent", m_list);
  }

  bool GetHandDetailInViewByUin(const QString& key, Details& details) override {
    const auto item = m_items.find(key);
    if (item == m_items.end()) return false;
    details = item->second.m_details;
    return true;
  }
  void GetUinSetInHandupViewList(std::set<QString>& keys) override {
    for (const auto& [key, item] : m_items) keys.insert(key);
  }
  bool IsStudentInList(const QString& key) override { return m_items.contains(key); }
  void RemoveHandsupVideoRender(const QString& key, bool force, bool forTeacher, const QString& reason) override;
  void ShowCameraView(quint64 uin, QWidget* frame) override;
  void AddHandsupWhenHasVideoOrAudioOrInvite(const QString& key, const Details& details, bool withRender, bool isSelf,
                                             bool invited, bool show) override;

 private:
  bool IsClassTeacher() const {
    auto* classroom = TryFindController<IUIClassRoomController>();
    return classroom && classroom->GetTeacherUin() == Zuz::Core::GetSelfTinyID();
  }
  void Place(const QString& key, HandsListItemData& item, QWidget* render);
  HandsListItemData& ItemOf(const QString& key);
  void UpdateShowState();

  std::map<QString, HandsListItemData> m_items;
  std::map<QString, QPointer<QWidget>> m_waitingRenders;
  QPointer<QWidget> m_list;
};

ZUZ_REGISTER_CONTROLLER(CUIHandsUpV2VideoListWinController, IUIHandsUpV2VideoListWinController);

CUIHandsUpV2VideoListWinController::HandsListItemData& CUIHandsUpV2VideoListWinController::ItemOf(const QString& key) {
  HandsListItemData& item = m_items[key];
  if (item.m_ptrRoot || !ZUZ_CHECK_AS(AssertCheck, m_list, "VideoParent")) return item;
  auto* root = new QWidget(m_list);
  root->setObjectName("VideoItemRoot");
  root->setFixedSize(kItemSize);
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  item.m_ptrVideoRenderParent = new QWidget(root);
  item.m_ptrVideoRenderParent->setObjectName("VideoRenderParent");
  new QVBoxLayout(item.m_ptrVideoRenderParent);
  item.m_ptrVideoRenderParent->layout()->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(item.m_ptrVideoRenderParent, 1);
  item.m_ptrInviteText = new QLabel(root);
  item.m_ptrInviteText->setObjectName("HandsupInviteText");
  item.m_ptrInviteText->setAlignment(Qt::AlignCenter);
  layout->addWidget(item.m_ptrInviteText);
  item.m_ptrUserNameStatic = new QLabel(root);
  item.m_ptrUserNameStatic->setObjectName("UserNameStatic");
  item.m_ptrUserNameStatic->setTextFormat(Qt::PlainText);
  layout->addWidget(item.m_ptrUserNameStatic);
  m_list->layout()->addWidget(root);
  item.m_ptrRoot = root;
  return item;
}

void CUIHandsUpV2VideoListWinController::AddHandsupWhenHasVideoOrAudioOrInvite(const QString& given,
                                                                               const Details& details,
                                                                               bool /*withRender*/, bool /*isSelf*/,
                                                                               bool /*invited*/, bool /*show*/) {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(RequireCheck, classroom, "IUIClassRoomController")) return;
  const QString key =
      classroom->IsSelfTeacher() ? given : QString::fromStdString(CZuzUID(given.toStdString()).GetUidMd5());
  if (!ZUZ_CHECK_AS(FaultCheck, key.size() >= kShortestKey, "user key")) return;
  HandsListItemData& item = ItemOf(key);
  if (details.uin.size() >= kShortestKey) item.m_details = details;
  QWidget* render = nullptr;
  if (const auto waiting = m_waitingRenders.find(key); waiting != m_waitingRenders.end()) {
    render = waiting->second;
    m_waitingRenders.erase(waiting);
  }
  Place(key, item, render);
}

void CUIHandsUpV2VideoListWinController::Place(const QString& key, HandsListItemData& item, QWidget* render) {
  if (render && item.m_ptrVideoRenderParent) {
    item.m_bHasRender = true;
    render->setMinimumSize(kRenderMinimum);
    Zuz::UIUtil::MoveFrameTo(render, item.m_ptrVideoRenderParent, true);
    render->show();
  }
  const bool self =
      key == QString::number(Zuz::Core::GetSelfTinyID()) || key == ZuzHandupV2::getUinMd5(Zuz::Core::GetSelfTinyID());
  const bool video = item.m_details.cameraOpen;
  if (item.m_ptrVideoRenderParent) item.m_ptrVideoRenderParent->setVisible(video && item.m_bHasRender);
  if (item.m_ptrInviteText) {
    item.m_ptrInviteText->setVisible(!item.m_bHasRender);
    item.m_ptrInviteText->setText(self ? (video ? "[我] 正在视频…" : "[我] 正在语音…")
                                       : (video ? "正在邀请视频…" : "正在邀请语音…"));
  }
  if (item.m_ptrUserNameStatic) item.m_ptrUserNameStatic->setText(item.m_details.nickName);
  UpdateShowState();
}

void CUIHandsUpV2VideoListWinController::ShowCameraView(quint64 uin, QWidget* frame) {
  auto* classroom = TryFindController<IUIClassRoomController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classroom, "IUIClassRoomController")) return;
  const QString key = IsClassTeacher() ? QString::number(uin) : ZuzHandupV2::getUinMd5(uin);
  const auto item = m_items.find(key);
  if (item == m_items.end()) {
    m_waitingRenders[key] = frame;
    return;
  }
  Place(key, item->second, frame);
}

void CUIHandsUpV2VideoListWinController::RemoveHandsupVideoRender(const QString& key, bool /*force*/, bool,
                                                                  const QString& toast) {
  const auto item = m_items.find(key);
  if (item == m_items.end()) return;
  ZUZ_INFO("视频举手 RemoveHandsupVideoRender，将{}从举手列表移除", key);
  if (item->second.m_ptrRoot) item->second.m_ptrRoot->deleteLater();
  m_items.erase(item);
  UpdateShowState();
  if (!toast.isEmpty()) Zuz::UIUtil::ShowToast(toast);
}

void CUIHandsUpV2VideoListWinController::UpdateShowState() {
  QWidget* window = GetHostControl();
  if (!window) return;
  window->setVisible(!m_items.empty());
}
