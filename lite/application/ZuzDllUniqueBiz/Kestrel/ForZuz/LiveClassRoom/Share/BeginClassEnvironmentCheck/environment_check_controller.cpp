/*
 * Runs the pre-class environment checks in a window and shows each result in a row of two labels.
 * Checking begins when the host frame is created if the video room already has an id, and
 * otherwise half a second after a successful room entry. The first start builds the items from a
 * table and hands them their rows, while later starts run the same items again. Items report back
 * through OnCheckItemComplete, which frees the refresh button once all are done. The window also
 * opens the classroom settings for a camera preview and may offer an install link.
 */
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <memory>
#include <string_view>
#include <vector>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/util/core/app_type.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/misc/system.h"
#include "lite/application/Brisa/util/misc/web_pages.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/BeginClassEnvironmentCheck/check_items.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/classroom_settings.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/environment_check.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using Room = IVideoRoomCoreController;

constexpr int kStartAfterEnterMs = 500;
constexpr int kPreviewAfterShowMs = 500;

// The first start staggers the items by 200 ms, a refresh by 100 ms.
struct ItemRow {
  // Prefix of the row's label names: "WifiCheck" leads to "WifiCheckText" and "WifiCheckImg".
  const char* row;
  std::unique_ptr<CheckItemInterface> (*make)();
  // Delays count from the start of the run, not from the previous item, so the last item begins
  // after 1100 ms on the first run and after 600 ms on a refresh.
  int firstDelayMs;
  int laterDelayMs;
};

// Gives every item class a maker of one common signature, so that a plain function pointer in the
// constant table can create it.
template <class Item>
std::unique_ptr<CheckItemInterface> Make() {
  return std::make_unique<Item>();
}

// The order matters beyond the timing: a refresh takes the delay of m_items[i] from kItems[i], so
// the list of items must stay parallel to this table.
constexpr ItemRow kItems[] = {
    {"CpuAndMemoryCheck", Make<CheckBrain::CCpuAndMemoryCheck>, 100, 100},
    {"WlanIPCheck", Make<CheckBrain::CWlanIPCheck>, 300, 200},
    {"AVServerIPCheck", Make<CheckBrain::CAVServerIP>, 500, 300},
    {"MicAndCameraCheck", Make<CheckBrain::CMicAndCameraCheck>, 700, 400},
    {"ScreenCheck", Make<CheckBrain::CScreenCheck>, 900, 500},
    {"WifiCheck", Make<CheckBrain::CWifiCheck>, 1100, 600},
};

// Adds the kind of server to the row's name for access types 1 and 2. Without a room, or for
// another type, the plain name stands; type 0 is also reported.
QString ServerRowName(Room* room) {
  QString name = "音视频服务器";
  if (!room) return name;
  switch (room->GetVideoRoomAccType()) {
    case 1:
      return name + "(代理机)";
    case 2:
      return name + "(接口机)";
    case 0:
      ZUZ_REPORT(AssertCheck, "accType");
      return name;
    default:
      return name;
  }
}

}  // namespace

// The environment check window. It owns its items, and closing it deletes it with them and their pending steps.
class CUIBeginClassEnviromnmentCheckController : public CUIClassControllerBase,
                                                 public IUIBeginClassEnviromnmentCheckController,
                                                 public CheckItemInterfaceEvent {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;

  void StartCheckEvn() override;
  void ShowWnd() override;
  void OnCheckItemComplete(bool passed, CheckItemInterface* item) override;

 private:
  std::unique_ptr<CZuzEvnCheckItemCtrl> CreateEvnCheckItemCtrl(const QString& row) const;
  void OnRefreshCheckClicked();
  void OnPreviewCameraClicked();
  void OnLinkNodeClick(const QString& link);
  void OnVideoRoomEnter(Room::Evt_ClassVideoRoomEnterResult* event);
  void ShowOrHideSentraTips();

  // Empty until the first start, which fills it in the order of kItems. Being non-empty is what
  // marks a later start as a refresh.
  std::vector<std::unique_ptr<CheckItemInterface>> m_items;
  QPointer<QPushButton> m_RefreshCheckBtn;
};

ZUZ_REGISTER_CONTROLLER(CUIBeginClassEnviromnmentCheckController, IUIBeginClassEnviromnmentCheckController);

// Sets up the window's listeners and buttons, then starts at once if the room has already been
// entered.
void CUIBeginClassEnviromnmentCheckController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  QWidget* host = GetHostControl();
  ZUZ_REQUIRE(host);
  // Qt hides a closed window by default; this attribute makes closing destroy it.
  host->setAttribute(Qt::WA_DeleteOnClose);
  Listen(&CUIBeginClassEnviromnmentCheckController::OnVideoRoomEnter);
  if (GetElementByNameFromHost("RefreshCheck ZuzSmallBtn", m_RefreshCheckBtn))
    connect(m_RefreshCheckBtn, &QPushButton::clicked, this, [this] { OnRefreshCheckClicked(); });
  listenSignal(host, "PreviewCamera ZuzSmallBtn", &QPushButton::clicked, [this] { OnPreviewCameraClicked(); });
  // Until the first start decides, the tip stays out of sight.
  if (QPointer<QLabel> tips; GetElementByNameFromHost("SentraCheck", tips)) tips->hide();
  // A room entered before this window existed will not announce that entry again, so a non-zero
  // room id stands in for the event.
  if (auto* room = TryFindController<Room>(); room && room->GetAVRoomID() != 0) StartCheckEvn();
}

// A failed entry starts nothing. A further successful entry while the window is open runs the
// existing items again, as a refresh does.
void CUIBeginClassEnviromnmentCheckController::OnVideoRoomEnter(Room::Evt_ClassVideoRoomEnterResult* event) {
  if (event->code != 0) return;
  BaseLib::Base::PostDelayInMainThread(this, kStartAfterEnterMs, [this] { StartCheckEvn(); });
}

void CUIBeginClassEnviromnmentCheckController::ShowWnd() {
  QWidget* root = GetHostControlRootWnd();
  ZUZ_REQUIRE(root);
  root->showNormal();
  root->raise();
  // The root's own screen is preferred and the primary one is the fallback. Subtracting the centre
  // of the root's rectangle turns the screen's centre into a top-left corner: centre 960 and half
  // width 200 give x = 760.
  if (const QScreen* screen = root->screen() ? root->screen() : QGuiApplication::primaryScreen())
    root->move(screen->availableGeometry().center() - root->rect().center());
}

// Collects the two labels of a row. The lookups' results are not tested here, so a label that is
// not found goes on as a null pointer.
std::unique_ptr<CZuzEvnCheckItemCtrl> CUIBeginClassEnviromnmentCheckController::CreateEvnCheckItemCtrl(
    const QString& row) const {
  QPointer<QLabel> text;
  QPointer<QLabel> image;
  GetElementByNameFromHost(row + "Text", text);
  GetElementByNameFromHost(row + "Img", image);
  return std::make_unique<CZuzEvnCheckItemCtrl>(text, image);
}

// Starts all checks, either for the first time or again. The refresh button is disabled before any
// item starts, because a completion may enable it again.
void CUIBeginClassEnviromnmentCheckController::StartCheckEvn() {
  if (ZUZ_CHECK_POINTER(m_RefreshCheckBtn)) m_RefreshCheckBtn->setEnabled(false);
  if (!m_items.empty()) {
    // The items received their rows at the first start, so a refresh passes null for the row and
    // only the shorter delays.
    for (size_t i = 0; i < m_items.size(); ++i) m_items[i]->StartCheck(this, this, nullptr, kItems[i].laterDelayMs);
    return;
  }
  for (const ItemRow& item : kItems) {
    auto row = CreateEvnCheckItemCtrl(item.row);
    // This row's title depends on the room, so it is set here. It is a label of its own, named
    // without the "Text" or "Img" suffix, and a refresh leaves it alone.
    if (std::string_view(item.row) == "AVServerIPCheck") {
      QPointer<QLabel> name;
      if (GetElementByNameFromHost("AVServerIPCheck", name)) name->setText(ServerRowName(TryFindController<Room>()));
    }
    // An item may finish at once and ask whether all are done, so it joins the list before it starts.
    CheckItemInterface& added = *m_items.emplace_back(item.make());
    added.StartCheck(this, this, std::move(row), item.firstDelayMs);
  }
  ShowOrHideSentraTips();
}

// The install tip is for the general edition, when the server asks for it and the accelerator is missing.
void CUIBeginClassEnviromnmentCheckController::ShowOrHideSentraTips() {
  QPointer<QLabel> tips;
  if (!GetElementByNameFromHost("SentraCheck", tips)) return;
  const bool wanted = (Zuz::Core::IsAppForZuz() || Zuz::Core::IsAppSubTypeForLite()) &&
                      Zuz::Misc::IsShowSentraInstallTips() && !Zuz::Misc::IsExistSentra();
  tips->setVisible(wanted);
  // StartCheckEvn gets here only on the first start, so the link is connected once and a click is
  // not handled twice.
  if (wanted) connect(tips, &QLabel::linkActivated, this, [this](const QString& link) { OnLinkNodeClick(link); });
}

// The result and the sender are ignored: every completion looks at the done flags of the whole
// list, so the items may finish in any order.
void CUIBeginClassEnviromnmentCheckController::OnCheckItemComplete(bool /*passed*/, CheckItemInterface* /*item*/) {
  const bool allDone = std::ranges::all_of(m_items, [](const auto& item) { return item->done; });
  if (ZUZ_CHECK_POINTER(m_RefreshCheckBtn)) m_RefreshCheckBtn->setEnabled(allDone);
}

void CUIBeginClassEnviromnmentCheckController::OnRefreshCheckClicked() {
  // Written before the items start again, so that a check reading this setting finds 0 and not the
  // value of an earlier run.
  BaseLib::Base::SetIntConfig("CpuBenchMark", 0, false);
  StartCheckEvn();
}

// Opens the settings window, creating it first if this context has none, and starts the preview a
// moment after it is shown.
void CUIBeginClassEnviromnmentCheckController::OnPreviewCameraClicked() {
  auto* settings = TryFindController<IUIClassRoomSettingWndController>();
  if (!settings) {
    Zuz::Core::CreateGFObjectInContext(GetContextID(), IUIClassRoomSettingWndController::xtml);
    settings = TryFindController<IUIClassRoomSettingWndController>();
  }
  ZUZ_REQUIRE(settings);
  settings->ShowWnd(0);
  // The interface pointer cannot tell whether its object still lives. A QPointer to the same
  // object turns null if the window is destroyed during the delay, and the posted step then does
  // nothing.
  const QPointer<QObject> window(dynamic_cast<QObject*>(settings));
  BaseLib::Base::PostDelayInMainThread(this, kPreviewAfterShowMs, [window] {
    if (auto* alive = dynamic_cast<IUIClassRoomSettingWndController*>(window.data())) alive->StartCameraPreview();
  });
}

// The address comes from the configured source and not from the link in the label, so the label's
// text has no say in what opens.
void CUIBeginClassEnviromnmentCheckController::OnLinkNodeClick(const QString& /*link*/) {
  Zuz::Misc::OpenUrlRaw(QUrl(Zuz::Misc::GetSentraUrl()));
  Zuz::DataReport::CReport("Check_Sentra").Submit(this);
}
