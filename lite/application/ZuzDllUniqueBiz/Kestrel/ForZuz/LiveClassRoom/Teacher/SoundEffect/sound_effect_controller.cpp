/*
 * Lists the built-in and the teacher's own sound effects in a table window and plays them through
 * the audio operator of the video room. Once the host frame exists, the window is docked and the
 * table filled, first from a constant array and then from the saved list of paths, where a row
 * waits for the player to tell the file's duration. A row has no model behind it: its path and
 * duration live in the captures of its handlers, and the path identifies the effect to the player.
 * A click starts or stops the effect, and a delayed check releases the button after the end.
 */
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTime>
#include <QToolButton>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/ui/behaviours/docking.h"
#include "lite/application/Brisa/util/ui/menu_bar.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/sound_effects.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

// Relative to the resource folder. The closing slash matters, as the file name is appended to it
// with a plain +.
constexpr char kBuiltInFolder[] = "LocalWeb/UIWebUIControllerRes/BizForZuz/SoundEffectRes/";
constexpr char kCustomFilesKey[] = "SoundEffectCustomFiles";
constexpr char kSavePathKey[] = "SoundEffectSavePath";
constexpr char kDockedKey[] = "SoundEffectWndDockedToHost";
// Qt's own dialog matches nothing in a filter whose patterns are separated by ";".
constexpr char kFileFilter[] = "音频文件(*.mp3 *.aac *.m4a *.wav)";
constexpr int kRowHeight = 32;
// The play button's 22 pixels plus the 10 pixel margin on either side of it, so the three numbers
// have to change together.
constexpr int kPlayCellWidth = 42;
constexpr int kPlayButtonSide = 22;
// Used twice: as the wait after the nominal end before the check runs, and as the distance from
// the end at which an effect counts as finished.
constexpr int kEndCheckMarginMs = 1000;
constexpr int kRootWinStyle = 1;
constexpr QSize kMinimumSize(200, 130);

struct BuiltIn {
  const char* file;
  const char* name;
  uint32_t durationMs;
};
// The durations are nominal values that feed both the text of the row and the time of the end
// check, so replacing a sound means adjusting its number here.
constexpr BuiltIn kBuiltIns[] = {{"classbell.mp3", "上课铃声", 3000},
                                 {"answerwrong.mp3", "回答错误", 1000},
                                 {"answercorrect.mp3", "回答正确", 1000},
                                 {"cheers.mp3", "欢呼喝彩", 4000},
                                 {"applause.mp3", "掌声鼓励", 3000}};

// 1 to 999 ms count as one second; the time wraps after a day.
std::pair<QString, int> DurationText(uint32_t durationMs) {
  // Zero stands for an unknown duration and gives an empty text. The second value of the pair is
  // the minimum width of the label, which grows with the format.
  if (durationMs == 0) return {{}, 10};
  // Fractions are cut off: 59999 ms gives "59s", 65000 ms gives "1:05" and 3725000 ms gives
  // "1:02:05".
  const int seconds = std::max<int>(1, static_cast<int>(durationMs / 1000));
  const QTime time = QTime(0, 0).addSecs(seconds);
  if (seconds < 60) return {QString("%1s").arg(time.second()), 30};
  if (seconds < 3600) return {time.toString("m:ss"), 40};
  return {time.toString("h:mm:ss"), 55};
}

// Read from the settings on each call, with no copy kept here; callers change the returned list
// and write it back with SetCustomFiles. A missing setting gives an invalid QVariant and so an
// empty list.
QStringList CustomFiles() {
  QVariant stored;
  BaseLib::Base::GetConfig(kCustomFilesKey, stored, true);
  return stored.toStringList();
}

void SetCustomFiles(const QStringList& files) { BaseLib::Base::SetConfig(kCustomFilesKey, QVariant(files), true); }

// Runs a function for the events of one object and lets every event pass.
class EventHook : public QObject {
 public:
  // The hook is a child of the object it watches and dies with it, so the caller need not keep the
  // pointer, and the function may use the watched object without a null test.
  EventHook(QObject* watched, std::function<void(QEvent*)> onEvent) : QObject(watched), onEvent_(std::move(onEvent)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    onEvent_(event);
    return false;
  }

 private:
  std::function<void(QEvent*)> onEvent_;
};

}  // namespace

// The effects of the list play through the room's music player, mixed into the teacher's published audio; a row's
// play button is its only play state. Main thread.
class CUIClassSoundEffectWndController : public CUIClassControllerBase, public IUIClassSoundEffectWndController {
 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void ShowWnd() override;

 private:
  void CreateTableItem(const QString& path, const QString& name, uint32_t durationMs, bool builtIn);
  void GetDurationAndCreateItem(const QString& path);
  void StopPlayMusic(const QString& path);
  void OnAddCustomSound();
  void RemoveCustomSound(QLabel* nameLabel, const QString& path);
  void OnPlayToggled(const QString& path, uint32_t durationMs, const QPointer<QPushButton>& button, bool play);
  void OnDeviceOpenStateChange(const IVideoRoomCoreController::Evt_DeviceOpenStateChange& event);
  CAVSdkOperator* Operator() const;

  // Turns null when the window is closed and deleted, which the handlers and late duration replies
  // test for.
  QPointer<QTableWidget> m_soundTable;
};

ZUZ_REGISTER_CONTROLLER(CUIClassSoundEffectWndController, IUIClassSoundEffectWndController);

void CUIClassSoundEffectWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (!ZUZ_CHECK_AS(AssertCheck, root, "GetZuzRootWindow()")) return;
  root->setMinimumSize(kMinimumSize);
  // Closing deletes the window with its rows, and the destroyed play buttons then stop their
  // effects.
  root->setAttribute(Qt::WA_DeleteOnClose);
  root->SetRootWinStyle(static_cast<CZuzRootWindowWidget::ZuzRootWinStyle>(kRootWinStyle));
  auto* classRoomWindow = TryFindController<IUIClassRoomWindowController>();
  if (!ZUZ_CHECK_AS(AssertCheck, classRoomWindow, "pClassRoomWnd")) return;
  Zuz::UIUtil::SetWindowDockToTargetAndSetTopMost(root, classRoomWindow->GetClassWndMainMsgPanelDockContainer(),
                                                  kDockedKey, false);
  Zuz::Core::ZuzScreenCapture::AddScreenExcludeWindow(this, root, false);

  QPointer<QToolButton> add;
  if (GetElementByNameFromHost("addCustomSoundToolButton", add))
    connect(add, &QToolButton::clicked, this, [this] { OnAddCustomSound(); });
  if (!ZUZ_CHECK_AS(AssertCheck, GetElementByNameFromHost("soundEffectTableWidget", m_soundTable), "m_soundTable"))
    return;
  m_soundTable->setShowGrid(false);
  m_soundTable->setAlternatingRowColors(false);
  m_soundTable->setSelectionMode(QAbstractItemView::NoSelection);
  m_soundTable->setFocusPolicy(Qt::NoFocus);
  m_soundTable->verticalHeader()->hide();
  QHeaderView* header = m_soundTable->horizontalHeader();
  // The name takes whatever width the other two columns leave, which is why its label has to
  // shorten its text on each resize.
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  header->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  header->setHighlightSections(false);

  const QString folder = QDir(BaseLib::PlatformUtil::GetResPath()).absoluteFilePath(kBuiltInFolder);
  // Each row is inserted at the top, so the built-in effects stand in the reverse order of the
  // array, with the applause first, and the custom files come above them.
  for (const auto& [file, name, duration] : kBuiltIns) CreateTableItem(folder + file, name, duration, true);
  // A row is inserted when the player answers for its file, so the custom rows follow the order of
  // the answers and not necessarily that of the saved list.
  for (const QString& path : CustomFiles()) GetDurationAndCreateItem(path);

  // The end of the class closes the window, and with it any effect that is still playing.
  Listen<IUIClassRoomController::Evt_RequestClassOverOK>([this] {
    if (CZuzRootWindowWidget* window = GetZuzRootWindow(); ZUZ_CHECK_AS(AssertCheck, window, "GetZuzRootWindow()"))
      window->close();
  });
  Listen<IVideoRoomCoreController::Evt_DeviceOpenStateChange>(
      &CUIClassSoundEffectWndController::OnDeviceOpenStateChange);
}

void CUIClassSoundEffectWndController::ShowWnd() {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (!ZUZ_CHECK_AS(AssertCheck, root, "GetZuzRootWindow()")) return;
  // A floating window has no parent widget. A docked one is left where it is, since centring it
  // would make no sense inside its container.
  if (root->parentWidget()) return;  // Docked.
  root->MoveRootWinToScreenCenter();
  root->showNormal();
  root->raise();
}

// Looked up at each use and not kept, because the room controller may be absent; every caller has
// to handle null.
CAVSdkOperator* CUIClassSoundEffectWndController::Operator() const {
  auto* videoRoom = TryFindController<IVideoRoomCoreController>();
  return videoRoom ? videoRoom->GetSDKOperatorNN() : nullptr;
}

void CUIClassSoundEffectWndController::CreateTableItem(const QString& path, const QString& name, uint32_t durationMs,
                                                       bool builtIn) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_soundTable, "m_soundTable")) return;
  // Inserting at the top shifts all earlier rows down by one, so handlers must not remember a row
  // number. They capture the label, the button or the path instead.
  m_soundTable->insertRow(0);

  auto* nameLabel = new QLabel;
  nameLabel->setObjectName("SoundEffectNameLabel");
  nameLabel->setToolTip(name);
  nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Custom names are file names; without this QLabel could take one such as "<b>a</b>.mp3" for
  // rich text and hide part of it.
  nameLabel->setTextFormat(Qt::PlainText);
  const QString shown = "   " + name;
  // Shortens the full captured text and not the label's current one, so that a wider window brings
  // back the letters cut before.
  auto elide = [nameLabel, shown] {
    nameLabel->setText(nameLabel->fontMetrics().elidedText(shown, Qt::ElideRight, nameLabel->width()));
  };
  // Built-in rows react to resizing but offer no menu, so they cannot be deleted. The event type
  // is tested before the cast to QMouseEvent.
  new EventHook(nameLabel, [this, nameLabel, path, builtIn, elide](QEvent* event) {
    if (event->type() == QEvent::Resize) return elide();
    if (builtIn || event->type() != QEvent::MouseButtonPress) return;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) return;
    QMenu* menu = Zuz::UIUtil::ZuzWidget::CreateZuzMenu(nameLabel, true);
    menu->addAction("删除");
    // The action is recognised by its text, so the word here and the one given to addAction must
    // stay the same.
    connect(menu, &QMenu::triggered, this, [this, nameLabel, path](QAction* action) {
      if (action->text() == "删除") RemoveCustomSound(nameLabel, path);
    });
    menu->popup(QCursor::pos());
  });
  // The label has no laid-out width yet. The full text stands until the table sizes the cell and
  // the resize event shortens it.
  nameLabel->setText(shown);
  m_soundTable->setCellWidget(0, 0, nameLabel);

  const auto [text, minimumWidth] = DurationText(durationMs);
  auto* durationLabel = new QLabel(text);
  durationLabel->setObjectName("SoundEffectDurationLabel");
  durationLabel->setMinimumWidth(minimumWidth);
  durationLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_soundTable->setCellWidget(0, 1, durationLabel);

  auto* cell = new QWidget;
  cell->setFixedSize(kPlayCellWidth, kRowHeight);
  auto* layout = new QHBoxLayout(cell);
  layout->setContentsMargins(10, 0, 10, 0);
  auto* play = new QPushButton(cell);
  play->setObjectName("SoundEffectPlayOrPauseBtn");
  play->setCheckable(true);
  play->setFixedSize(kPlayButtonSide, kPlayButtonSide);
  play->setCursor(Qt::PointingHandCursor);
  play->setToolTip("播放");
  play->setProperty("path", path);
  layout->addWidget(play, 0, Qt::AlignLeft | Qt::AlignVCenter);
  layout->addStretch();
  // Bound to clicked and not to toggled: setChecked from code emits no clicked, so releasing the
  // button at the end of an effect does not run OnPlayToggled again.
  connect(play, &QPushButton::clicked, this, [this, path, durationMs, button = QPointer(play)](bool checked) {
    OnPlayToggled(path, durationMs, button, checked);
  });
  // A removed row or a closed window stops its effect.
  connect(play, &QObject::destroyed, this, [this, path] { StopPlayMusic(path); });
  m_soundTable->setCellWidget(0, 2, cell);
  m_soundTable->setRowHeight(0, kRowHeight);
}

// An answer of -1, for a file the player cannot read, shows no duration and sets no end check.
void CUIClassSoundEffectWndController::GetDurationAndCreateItem(const QString& path) {
  // Without the operator no duration can be asked for and the row is not created; the path stays
  // in the settings for the next opening of the window.
  CAVSdkOperator* avOperator = Operator();
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "pVideo && pVideo->GetSDKOperatorNN()")) return;
  avOperator->Audio_GetMusicDurationInMS(
      path, {this, [this, path](int durationMs) {
               // The clamp comes before the cast: -1 turned into an unsigned number would be
               // 4294967295 ms, while 0 means unknown to the row.
               CreateTableItem(path, QFileInfo(path).fileName(), static_cast<uint32_t>(std::max(durationMs, 0)), false);
             }});
}

void CUIClassSoundEffectWndController::StopPlayMusic(const QString& path) {
  // A missing operator is passed over without a report, since this also runs while the window is
  // being torn down.
  if (CAVSdkOperator* avOperator = Operator()) avOperator->Audio_StopPlayMusic(path);
}

void CUIClassSoundEffectWndController::OnAddCustomSound() {
  QString start;
  BaseLib::Base::GetStringConfig(kSavePathKey, start, true);
  // The dialog is opened without blocking, so the work is done in the signal handler and the
  // dialog deletes itself on closing. Cancelling emits no fileSelected and changes nothing.
  auto* dialog = new QFileDialog(GetZuzRootWindow(), "选择自定义音效", start, kFileFilter);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
    if (path.isEmpty()) return;
    // Saved before the duplicate test, so the next dialog starts from this choice even if the file
    // was already in the list.
    BaseLib::Base::SetStringConfig(kSavePathKey, path, true);
    QStringList files = CustomFiles();
    // Paths must be unique, because the player and the saved list know an effect by its path
    // alone: stopping or deleting one of two equal rows would affect both.
    if (files.contains(path)) return Zuz::UIUtil::ShowToast("该文件已在列表中");
    GetDurationAndCreateItem(path);
    files << path;
    SetCustomFiles(files);
  });
  dialog->open();
}

void CUIClassSoundEffectWndController::RemoveCustomSound(QLabel* nameLabel, const QString& path) {
  if (!m_soundTable) return;
  // Finds the row from where the label is now, as rows may have moved since it was made. rowAt
  // expects viewport coordinates, hence the two mappings: with rows of 32 pixels and no scrolling,
  // a centre at y = 48 lies in row 1.
  const QPoint centre = m_soundTable->viewport()->mapFromGlobal(nameLabel->mapToGlobal(nameLabel->rect().center()));
  const int row = m_soundTable->rowAt(centre.y());
  QStringList files = CustomFiles();
  files.removeAll(path);
  SetCustomFiles(files);
  // Removing the row also destroys its cell widgets, so nameLabel must not be used after this, and
  // the lost play button stops the effect. rowAt gives -1 when no row lies at that height.
  if (row >= 0) m_soundTable->removeRow(row);
  ZUZ_LOG("SoundEffect", "remove item:{}", path);
}

void CUIClassSoundEffectWndController::OnPlayToggled(const QString& path, uint32_t durationMs,
                                                     const QPointer<QPushButton>& button, bool play) {
  if (!ZUZ_CHECK_AS(AssertCheck, button, "pPlayBtn")) return;
  CAVSdkOperator* avOperator = Operator();
  if (!ZUZ_CHECK_AS(AssertCheck, avOperator, "pVideo && pVideo->GetSDKOperatorNN()")) return;
  // Qt has switched the button before it emits clicked, so play is the new state: false means the
  // user has just released it.
  if (!play) {
    StopPlayMusic(path);
    button->setToolTip("播放");
    ZUZ_LOG("SoundEffect", "手动结束播放:{}", path);
    return;
  }
  if (!QFileInfo(path).isFile()) {
    Zuz::UIUtil::ShowToast(QString("音频文件不存在(%1)").arg(path));
    // The click has already checked the button, so a start that fails here has to release it
    // again.
    button->setChecked(false);
    return;
  }
  ZUZ_LOG("SoundEffect", "play item:{},duration:{}", path, durationMs);
  avOperator->Audio_StartPlayMusic(path);
  button->setToolTip("停止");
  // With no known end there is no time to check at, so the button stays pressed until the user
  // clicks it.
  if (durationMs == 0) {
    ZUZ_TRACE(ZUZ_LOG_INFO, "播放音频：{}, 无法获取长度, 不恢复播放按钮了", path);
    return;
  }
  // An effect of 3000 ms is checked 4000 ms after its start. By then the row may be gone, hence
  // the QPointer to the button.
  BaseLib::Base::PostDelayInMainThread(
      QPointer(this), static_cast<int>(durationMs) + kEndCheckMarginMs, [this, path, durationMs, button] {
        CAVSdkOperator* player = Operator();
        if (!button || !player) return;
        const int position = player->Audio_GetMusicCurrentPosInMS(path);
        // A position of 0 or less counts as not playing, and one within a second of the end as
        // finished. Say a 3000 ms effect is stopped and started again after 2500 ms: the first
        // check, at 4000 ms, finds about 1500, and 1500 + 1000 is below 3000, so the button stays
        // pressed. The second start posted its own check, which releases it at 6500 ms.
        if (position <= 0 || position + kEndCheckMarginMs >= static_cast<int>(durationMs)) {
          button->setChecked(false);
          button->setToolTip("播放");
          return;
        }
        ZUZ_LOG("SoundEffect", "到了播放结束时间,但是还没播完,跳过不处理({},duration:{},current pos:{})", path,
                durationMs, position);
      });
}

void CUIClassSoundEffectWndController::OnDeviceOpenStateChange(
    const IVideoRoomCoreController::Evt_DeviceOpenStateChange& event) {
  // Opening a device, or closing one other than the microphone, needs no hint.
  if (event.kind != IVideoRoomCoreController::kMicrophone || event.open) return;
  if (!ZUZ_CHECK_AS(AssertCheck, m_soundTable, "m_soundTable")) return;
  for (int row = 0; row < m_soundTable->rowCount(); ++row) {
    QWidget* cell = m_soundTable->cellWidget(row, 2);
    // Finds the button by the object name that CreateTableItem gives it; the two strings must
    // match or the hint is lost without an error.
    auto* play = cell ? cell->findChild<QPushButton*>("SoundEffectPlayOrPauseBtn") : nullptr;
    // The first pressed button is enough, so several running effects still bring a single toast.
    if (play && play->isChecked()) return Zuz::UIUtil::ShowToast("关闭麦克风后,学生将无法听见音效播放");
  }
}
