// The advanced beauty panel: loads the beauty plug-in, builds its sliders, runs every camera frame through it and
// watches what that costs.
//
// Main thread, but for the frame callback on the video thread. The callback reads the plug-in object and writes the
// cost; both are atomics. The callback runs under the video layer's lock, so an object is replaced or destroyed only
// after the callback has been removed, which waits for a running one.

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLibrary>
#include <QSlider>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <span>
#include <vector>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/plugin_manage.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/ui/ui_util.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/PIPAndBeautify/AdvancedBeautify/beauty_options.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/PIPAndBeautify/AdvancedBeautify/quarn_meiyan_plugin.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/pip_and_beautify.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/color/color_convert.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/util/string_format.h"

// Shared by the whole process: 0 at first, 1 once effects were cut back for performance, 2 once
// the notice about it has been requested. A later cutback sets it to 1 again.
int g_isCPUHightAndCloseMeiYanEffect = 0;

namespace {

using VideoRoom = IVideoRoomCoreController;
using Option = AdvancedBeautifyOption;

constexpr int kCameraStream = 1;
constexpr int kPerfIntervalMs = 2000;
constexpr int kCostSampleFrames = 10;
// Counted in ticks of the performance timer: 10 ticks of 2000 ms make a usage record every 20
// seconds.
constexpr int kUsageRecordTicks = 10;
constexpr int kLagLimit = 1000;
// Puts a long pause between tips. At 20 points a tick it takes 1051 ticks, about 35 minutes, to
// climb from here past kLagLimit again, against 51 ticks from a score of 0.
constexpr int kLagScoreAfterTip = -20000;
constexpr int kLagTipMs = 400000;
constexpr int kLagTipArrow = 2;
constexpr int kWarningsBeforeReduction = 4;
constexpr int kResetsPerReduction = 3;
constexpr int kLogEveryFailures = 100;
constexpr char kTag[] = "meiyan";
constexpr int kOkButton = 0x100000;
constexpr unsigned kNoticeCountDownMs = 1800000;

// Factories of the last library loaded, shared by every panel.
CreateQuarnMeiyanPluginFunc pfnCreateQuarnMeiyanPlugin = nullptr;
// May be null when the library lacks the function, so it is tested before each call.
DistoryQuarnMeiyanPluginFunc pfnDistoryQuarnMeiyanPlugin = nullptr;
// Counts the failed frames of all panels together; atomic, as the counting happens in frame
// callbacks.
std::atomic<unsigned> s_logLimiter = 0;

QString Tr(const char* text) { return QObject::tr(text); }

// The table's rows, without its end mark.
std::span<const Option> Options() { return {s_AdvancedBeautifyUIConfig, std::size(s_AdvancedBeautifyUIConfig) - 1}; }

// Enables a widget tree; sliders and tool buttons are enabled whole, without a look inside.
void fnEnable(QObject* object, bool enable) {
  for (QObject* child : object->children()) {
    if (auto* widget = qobject_cast<QWidget*>(child)) widget->setEnabled(enable);
    if (!qobject_cast<QSlider*>(child) && !qobject_cast<QToolButton*>(child)) fnEnable(child, enable);
  }
}

// The rating of a frame's average cost in milliseconds, and what it does to the sluggishness score.
struct Rating {
  int below;
  const char* text;
  int scoreChange;
  bool onlyAboveTen;  // The score falls only while it stays above 10.
};
// Ordered by rising bound, and the first row whose bound lies above the cost applies. A cost of 10
// ms is therefore not in the second row but in the third. The INT_MAX row takes everything from 27
// ms up.
constexpr Rating kRatings[] = {
    {1, "<font style = 'font-size:12px;'>微</font>", -10, true},
    {10, "<font style = 'font-size:12px; color:#3B3;'>低</font>", -5, true},
    {18, "<font style = 'font-size:12px; color:DarkOrange;'>中</font>", -2, true},
    {27, "<font style = 'font-size:12px; color:red;'>高</font>", 2, false},
    {INT_MAX, "<font style = 'font-size:12px; color:red;'>非常高</font>", 20, false},
};

}  // namespace

class CUIAdvancedBeautifyController : public CUIClassControllerBase, public IUIAdvancedBeautifyController {
 public:
  explicit CUIAdvancedBeautifyController(QWidget* host, QObject* parent = nullptr)
      : CUIClassControllerBase(host, parent) {}
  ~CUIAdvancedBeautifyController() override;

  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  void OnHostFrameDestory() override;
  void EnableAdvancedBeautify(bool enable) override;
  void CheckPluginStateCallbackIfSuccess(CZuzFunction<void()> onLoaded) override;
  bool HasUsedBeauty() override;

 private:
  // Runs for each state the plug-in manager reports. Only a ready state loads the library, swaps
  // the object in and calls onLoaded; a state that is not ready returns true with nothing changed.
  bool OnPluginState(ZuzPluginState state, int code, const QString& message, const CZuzFunction<void()>& onLoaded);
  void GenerateCommonUI();
  void AddGroupTitle(const char* title);
  void AddOptionUI(const char* label, const QString& sliderName, const QString& settingsKey, int defaultValue,
                   int maximum, int effectId);
  void OnPresetChanged(int index);
  // Must be reached through a slider's signal, since it finds the slider with sender().
  void OnSliderValueChanged(int value);
  void OnTimerUpdatePerfInfo();
  bool CloseSomeEffectWhenCpuHigh();
  std::vector<std::pair<std::string, int>> GetMeiyanUsageDetails() const;
  void OnCameraOrPIPOpenStateChangeEvt(const VideoRoom::Evt_CameraOrPIPOpenStateChange& event);
  void OnFrame(void* data, bool isNV12, int width, int height, int streamType);
  void StartPerfTimer();
  QSlider* SliderOf(const Option& option) const;
  void SetEffectLevel(int effectId, int level);
  // Puts `plugin` in place of the held object, destroying that one, while no frame runs through either.
  void ReplacePlugin(IQuarnMeiyanPlugin* plugin);
  void RegisterFrameCallback();

  QTimer* m_pPerfTimer = nullptr;
  // Owned by this panel, but made and destroyed by the library's own functions, never by delete.
  std::atomic<IQuarnMeiyanPlugin*> m_pQuarnMeiyanImp = nullptr;
  bool m_bCommonUIGenerated = false;
  // Scratch space for frames that arrive as I420. Only the frame callback touches it, as is the
  // case with m_frameCounter and m_costStart, so these need no lock.
  std::vector<uint8_t> m_nv12Buffer;
  QPointer<QLabel> m_PerfLabel;
  // In whole milliseconds. Zero stands for no average yet, and the next sample then seeds it.
  std::atomic<uint64_t> m_meiyanCostMeanMs = 0;
  // Rises with costly ticks and falls with cheap ones; passing kLagLimit shows the tip.
  int m_lagScore = 0;
  int m_lagWarningCount = 0;
  uint64_t m_frameCounter = 0;
  std::chrono::steady_clock::time_point m_costStart;
  QPointer<QGridLayout> m_BeautifyParentGridLayout;
  QPointer<QComboBox> m_PreinstallCombox;
  // Up while a preset moves the sliders, so that those moves are not taken for the user's own.
  bool m_bApplyingPreset = false;
  bool m_bCameraOpen = false;
  int m_perfTickCounter = 0;
  // Where the frame callback is registered, and the video room that owns it.
  CAVVideoDrawLayer* m_pFrameLayer = nullptr;
  // Turns null when the room is destroyed. m_pFrameLayer is a plain pointer and would dangle then,
  // so it is used only while this one is set.
  QPointer<QObject> m_pFrameLayerOwner;
};

ZUZ_REGISTER_CONTROLLER(CUIAdvancedBeautifyController, IUIAdvancedBeautifyController);

using Controller = CUIAdvancedBeautifyController;

Controller::~CUIAdvancedBeautifyController() {
  BaseLib::Base::EraseTimer(m_pPerfTimer);
  // The callback and the plug-in object both have to go here, before the members they use are
  // destroyed.
  ReplacePlugin(nullptr);
}

void Controller::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  Listen(&Controller::OnCameraOrPIPOpenStateChangeEvt);
  if (!ZUZ_CHECK_AS(AssertCheck, TryFindController<VideoRoom>(), "IVideoRoomCoreController")) return;
  // The plug-in may not be loaded yet. OnFrame copes with a null object by leaving the picture as
  // it is.
  RegisterFrameCallback();
}

void Controller::RegisterFrameCallback() {
  // A window built before its video room registers when the plug-in loads.
  if (!m_pFrameLayerOwner) {
    auto* room = TryFindController<VideoRoom>();
    if (!room) return;
    m_pFrameLayer = room->GetVideoLayerForCameraOnlyNN();
    // The room is reached through an interface, so the cast goes by its runtime type. If it yields
    // null, nothing is registered.
    m_pFrameLayerOwner = dynamic_cast<QObject*>(room);
  }
  if (!m_pFrameLayer || !m_pFrameLayerOwner) return;
  // this is also the key under which ReplacePlugin removes the callback.
  m_pFrameLayer->SetVideoPretreatCallback_CallInSubThrad(
      this, true, {this, [this](void* data, bool isNV12, int width, int height, int streamType) {
                     OnFrame(data, isNV12, width, height, streamType);
                   }});
}

void Controller::ReplacePlugin(IQuarnMeiyanPlugin* plugin) {
  // The video room, and with it the layer, may be gone before the panel.
  const bool registered = m_pFrameLayer && m_pFrameLayerOwner;
  // Must come first: once it returns, no frame still runs through the old object, and that object
  // can be destroyed.
  if (registered) m_pFrameLayer->RemoveVideoPretreatCallback(this);
  IQuarnMeiyanPlugin* old = m_pQuarnMeiyanImp.exchange(plugin, std::memory_order_acq_rel);
  if (old && old != plugin && pfnDistoryQuarnMeiyanPlugin) pfnDistoryQuarnMeiyanPlugin(old);
  // The callback goes back only after the new object is in place. With null it stays removed,
  // which is what the destructor relies on.
  if (plugin) RegisterFrameCallback();
}

void Controller::CheckPluginStateCallbackIfSuccess(CZuzFunction<void()> onLoaded) {
  if (!ZUZ_CHECK_AS(AssertCheck, onLoaded.IsCallable(), "onLoaded")) return;
  auto* plugins = Zuz::Core::FindGlobalController<IPluginManageCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, plugins, "ptrPluginMgr")) return;
  // onLoaded is captured by copy, because the manager may report after this call has returned.
  IPluginManageCoreController::PluginCallBack continuation{
      this, [this, onLoaded](ZuzPluginState state, const QString&, int code, const QString& message) {
        return OnPluginState(state, code, message, onLoaded);
      }};
  plugins->CheckAndDownloadPluginIfNeed(continuation, kAdvancedBeautifyPluginName, false, nullptr);
}

bool Controller::OnPluginState(ZuzPluginState state, int code, const QString& message,
                               const CZuzFunction<void()>& onLoaded) {
  ZUZ_LOG(kTag, "AdvancedBeautify Plugin CallBack, state:{}, errCode:{}, errMsg:{}", int{state}, code, message);
  auto* plugins = Zuz::Core::FindGlobalController<IPluginManageCoreController>();
  if (!ZUZ_CHECK_AS(AssertCheck, plugins, "ptrPluginMgr")) return false;
  if (!plugins->IsPluginReady(state)) return true;
  const QString folder = plugins->GetPluginDir(kAdvancedBeautifyPluginName, true);
  // Never unloaded: objects made by it may still be held.
  auto* library = new QLibrary(folder + kAdvancedBeautifyLibrary, this);
  if (!ZUZ_CHECK_AS(AssertCheck, library->load(), "lib.load()")) {
    ZUZ_TRACE(ZUZ_LOG_ERROR, "[meiyan] load AdvancedBeautify.dll failed errstr:{},dllPath:{}", library->errorString(),
              library->fileName());
    return false;
  }
  pfnCreateQuarnMeiyanPlugin =
      reinterpret_cast<CreateQuarnMeiyanPluginFunc>(library->resolve("CreateQuarnMeiyanPlugin"));
  pfnDistoryQuarnMeiyanPlugin =
      reinterpret_cast<DistoryQuarnMeiyanPluginFunc>(library->resolve("DistoryQuarnMeiyanPlugin"));
  if (!ZUZ_CHECK_AS(AssertCheck, pfnCreateQuarnMeiyanPlugin, "pfnCreateQuarnMeiyanPlugin")) {
    ZUZ_TRACE(ZUZ_LOG_ERROR, "[meiyan] get func CreateQuarnMeiyanPlugin failed errstr:{}", library->errorString());
    return false;
  }
  // Held in a local until Init succeeds, so a failure leaves the object in use untouched and still
  // working.
  IQuarnMeiyanPlugin* plugin = pfnCreateQuarnMeiyanPlugin();
  if (!ZUZ_CHECK_AS(AssertCheck, plugin, "m_pQuarnMeiyanImp")) return false;

  // The path is handed over in native form with a closing backslash and in GBK: C:/a/b becomes
  // C:\a\b\.
  QString init = QString(folder).replace('/', '\\');
  if (!init.endsWith('\\')) init += '\\';
  const std::string gbk = zuzQStrToGBK(init);
  ZUZ_LOG(kTag, "strPluginPath:{}, pluginPath:{}", gbk, folder);
  if (!ZUZ_CHECK_AS(AssertCheck, plugin->Init(gbk.c_str()), "Init")) {
    // An object that is not ready gets no frames: it goes at once.
    if (pfnDistoryQuarnMeiyanPlugin) pfnDistoryQuarnMeiyanPlugin(plugin);
    return false;
  }
  // Must come before the sliders are built, since AddOptionUI sends each stored level to the held
  // object.
  ReplacePlugin(plugin);

  // The ready state can be reported more than once; the flag keeps the rows from being added
  // twice.
  if (!m_bCommonUIGenerated) {
    m_bCommonUIGenerated = true;
    GenerateCommonUI();
    const char* group = nullptr;
    for (const Option& option : Options()) {
      // Compares only with the row before, so the rows of a group must stand together in the
      // table, or the title would appear again.
      if (!group || std::strcmp(group, option.group) != 0) AddGroupTitle(option.group);
      group = option.group;
      AddOptionUI(option.label, option.sliderName, option.settingsKey, option.defaultValue, option.maximum,
                  option.effectId);
    }
  }
  if (ZUZ_CHECK_AS(AssertCheck, onLoaded.IsCallable(), "onLoaded")) onLoaded();
  return true;
}

void Controller::GenerateCommonUI() {
  if (m_BeautifyParentGridLayout) return;
  QWidget* host = GetHostControl();
  if (!ZUZ_CHECK_AS(AssertCheck, host, "GetHostControl()")) return;
  auto* grid = new QGridLayout(host);
  // Lets the panel's size follow its contents as the rows are added.
  grid->setSizeConstraint(QLayout::SetFixedSize);
  grid->setObjectName("Beautify_Parent_Layout");
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(5);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  m_BeautifyParentGridLayout = grid;

  auto* label = new QLabel(Tr("性能消耗:微"), host);
  label->setObjectName("Beautify_Perf_Label");
  label->setFixedHeight(20);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setMaximumWidth(150);
  m_PerfLabel = label;
  grid->addWidget(label, 0, 0);

  auto* presets = new QComboBox(host);
  // The position is what counts: 0 to 2 select a column in OnPresetChanged, and 3 means custom
  // values.
  for (int i = 0; const char* name : {"恢复默认", "清水芙蓉", "沉鱼落雁", "自定义"}) presets->addItem(Tr(name), i++);
  presets->setFixedSize(80, 20);
  // Set before the signal is connected; otherwise opening the panel would show the toast for
  // custom values.
  presets->setCurrentIndex(3);
  connect(presets, qOverload<int>(&QComboBox::currentIndexChanged), this, &Controller::OnPresetChanged);
  grid->addWidget(presets, 0, 1, 1, 1, Qt::AlignRight | Qt::AlignVCenter);
  m_PreinstallCombox = presets;
}

namespace {

// The grid's next free cell, two to a row.
void AddToGrid(QGridLayout& grid, QWidget* widget) {
  // Works from the number of items already in the grid. The label and the preset box take row 0,
  // so the next item, with a count of 2, lands in row 1, column 0. Each item must fill one cell,
  // and none may be left out.
  const int at = grid.count();
  grid.addWidget(widget, at / 2, at % 2);
}

}  // namespace

void Controller::AddGroupTitle(const char* title) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_BeautifyParentGridLayout, "m_BeautifyParentGridLayout")) return;
  auto* label = new QLabel("<font style='font-size:12px; color:#999;'>[" + Tr(title) + "]:</font>", GetHostControl());
  AddToGrid(*m_BeautifyParentGridLayout, label);
  // An empty widget fills the row when the title leaves the count odd, so the group's first slider
  // begins a new row. From a count of 2 the title goes to (1, 0), the filler to (1, 1) and the
  // slider to (2, 0).
  if (m_BeautifyParentGridLayout->count() % 2 == 1)
    AddToGrid(*m_BeautifyParentGridLayout, new QWidget(GetHostControl()));
}

void Controller::AddOptionUI(const char* label, const QString& sliderName, const QString& settingsKey, int defaultValue,
                             int maximum, int effectId) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_BeautifyParentGridLayout, "m_BeautifyParentGridLayout")) return;
  auto* container = new QWidget(GetHostControl());
  container->setMaximumWidth(100);
  auto* row = new QHBoxLayout(container);
  row->setContentsMargins(0, 0, 0, 0);
  auto* text = new QLabel(Tr(label), container);
  text->setMaximumHeight(14);
  text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  auto* slider = new QSlider(Qt::Horizontal, container);
  slider->setMinimumHeight(11);
  slider->setMaximumHeight(11);
  slider->setRange(0, maximum);
  slider->setObjectName(sliderName);
  slider->setSingleStep(1);
  slider->setPageStep(1);
  slider->setValue(0);
  slider->setTickPosition(QSlider::NoTicks);
  int value = defaultValue;
  BaseLib::Base::GetIntConfig(settingsKey, value, true);
  slider->setValue(value);
  // The slider is not connected yet, so the level has to be sent by hand. Connecting later also
  // keeps this first value from being written back to the settings or from starting the timer.
  SetEffectLevel(effectId, value);
  connect(slider, &QSlider::valueChanged, this, &Controller::OnSliderValueChanged);
  row->addWidget(text);
  row->addWidget(slider, 0, Qt::AlignLeft | Qt::AlignTop);
  AddToGrid(*m_BeautifyParentGridLayout, container);
}

QSlider* Controller::SliderOf(const Option& option) const {
  QPointer<QSlider> slider;
  GetElementByNameFromHost(option.sliderName, slider);
  return slider;
}

void Controller::SetEffectLevel(int effectId, int level) {
  IQuarnMeiyanPlugin* plugin = m_pQuarnMeiyanImp.load(std::memory_order_acquire);
  if (ZUZ_CHECK_AS(AssertCheck, plugin, "m_pQuarnMeiyanImp")) plugin->SetEffectLevel(effectId, level);
}

void Controller::OnPresetChanged(int index) {
  // The slots run inside setValue, so each of them sees the flag. Without it the first slider
  // moved would switch the box to custom.
  m_bApplyingPreset = true;
  if (index == 3) {
    Zuz::UIUtil::ShowToast(Tr("你可以自定义调节美颜效果"), 0);
  } else if (index < 0 || index > 3) {
    ZUZ_FAULT();
  } else {
    for (const Option& option : Options()) {
      QSlider* slider = SliderOf(option);
      if (!slider) continue;
      // The order must match the first three entries of the preset box: index 1 takes
      // presetQingShuiFuRong, for example. Moving a slider applies and stores its value through
      // OnSliderValueChanged.
      const int values[] = {option.defaultValue, option.presetQingShuiFuRong, option.presetChenYuLuoYan};
      slider->setValue(values[index]);
    }
  }
  m_bApplyingPreset = false;
}

void Controller::OnSliderValueChanged(int value) {
  auto* slider = qobject_cast<QSlider*>(sender());
  if (!ZUZ_CHECK_AS(AssertCheck, TryFindController<VideoRoom>() && slider, "pVideo && pSlider")) return;
  if (!m_bApplyingPreset && m_PreinstallCombox) {
    // A move by hand turns the preset into custom. Blocked signals keep OnPresetChanged from
    // running and showing its toast in the middle of a drag.
    const bool blocked = m_PreinstallCombox->blockSignals(true);
    m_PreinstallCombox->setCurrentIndex(3);
    m_PreinstallCombox->blockSignals(blocked);
  }
  // Each call of Options() makes a new span, but all of them cover the same static table, so the
  // iterators can be compared and outlive the span.
  const auto option = std::find_if(Options().begin(), Options().end(),
                                   [&](const Option& row) { return slider->objectName() == row.sliderName; });
  if (!ZUZ_CHECK_AS(AssertCheck, option != Options().end(), "option")) return;
  SetEffectLevel(option->effectId, value);
  BaseLib::Base::SetIntConfig(option->settingsKey, value, true);
  if (!m_pPerfTimer) StartPerfTimer();
}

void Controller::StartPerfTimer() {
  BaseLib::Base::SetTimer(this, m_pPerfTimer, kPerfIntervalMs, [this] { OnTimerUpdatePerfInfo(); });
}

void Controller::OnFrame(void* data, bool isNV12, int width, int height, int streamType) {
  // Other streams and empty frames pass through unchanged and do not count towards the sampling.
  if (streamType != kCameraStream || !data || width <= 0 || height <= 0) return;
  // Only every tenth frame is timed. The measured span includes the conversions as well as the
  // effect itself.
  const bool sample = ++m_frameCounter % kCostSampleFrames == 0;
  if (sample) m_costStart = std::chrono::steady_clock::now();
  IQuarnMeiyanPlugin* plugin = m_pQuarnMeiyanImp.load(std::memory_order_acquire);
  // Stays at -1 without a plug-in, so such frames count as failures too, though they are not
  // logged.
  int result = -1;
  if (plugin && isNV12) {
    result = plugin->ProcessFrame(static_cast<uint8_t*>(data), width, height);
  } else if (plugin) {
    // Both 4:2:0 layouts take one and a half bytes a pixel: 640 x 480 needs 460800. The first
    // factor is widened to size_t so that the product is not computed in int. The buffer only
    // grows, which spares an allocation for each frame.
    const size_t size = size_t(width) * height * 3 / 2;
    if (m_nv12Buffer.size() < size) m_nv12Buffer.resize(size);
    I420_NV12(static_cast<const uint8_t*>(data), m_nv12Buffer.data(), width, height);
    result = plugin->ProcessFrame(m_nv12Buffer.data(), width, height);
    // The plug-in worked on a copy, so the result has to go back into the caller's frame in its
    // own layout.
    NV12_I420(m_nv12Buffer.data(), static_cast<uint8_t*>(data), width, height);
  }
  // The counter moves only on failures, so the 1st, 101st and 201st can be logged rather than
  // every frame of a lasting fault.
  if (result != 0 && ++s_logLimiter % kLogEveryFailures == 1 && plugin)
    ZUZ_TRACE(ZUZ_LOG_ERROR, "RunMeiyan ret {}", result);
  if (!sample) return;
  const auto elapsed = std::chrono::steady_clock::now() - m_costStart;
  const uint64_t cost = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() / 1000000;
  uint64_t mean = m_meiyanCostMeanMs.load(std::memory_order_relaxed);
  if (mean == 0) mean = cost;
  // Each sample weighs half, and older ones fade quickly: an average of 10 and a cost of 20 give
  // 15, and another 20 gives 17 after rounding down.
  m_meiyanCostMeanMs.store((mean + cost) / 2, std::memory_order_relaxed);
}

void Controller::OnTimerUpdatePerfInfo() {
  if (!m_PerfLabel) return;
  if (!m_bCameraOpen) {
    m_PerfLabel->setText("<font style = 'font-size:12px; color:red;'>需打开摄像头调节</font>");
    m_PerfLabel->adjustSize();
    return;
  }
  // The first tick with an open camera records, and setting the counter to 1 makes the next record
  // fall ten ticks later.
  if (m_perfTickCounter++ % kUsageRecordTicks == 0) {
    m_perfTickCounter = 1;
    QStringList pairs;
    for (const auto& [label, value] : GetMeiyanUsageDetails())
      pairs << QString::fromStdString(label) + " " + QString::number(value);
    BaseLib::Debug::TraceToErrorCollectorRaw(ZUZ_LOG_INFO,
                                             "美颜开启情况: " + pairs.join(", ") + "; CPU使用率：" +
                                                 QString::number(BaseLib::PlatformUtil::GetCurrentCPUUsagePrencent()));
  }
  const uint64_t cost = m_meiyanCostMeanMs.load(std::memory_order_relaxed);
  // Dereferenced without an end check, which relies on the INT_MAX row being last.
  const Rating& rating = *std::find_if(std::begin(kRatings), std::end(kRatings),
                                       [cost](const Rating& r) { return cost < uint64_t(r.below); });
  // Cheap ticks stop lowering the score once it is 10 or less: 12 with a change of -10 becomes 2
  // and stays there. After a tip it therefore waits at its low value until costly ticks raise it.
  if (!rating.onlyAboveTen || m_lagScore > 10) m_lagScore += rating.scoreChange;
  m_PerfLabel->setText(Tr("性能消耗: ") + Tr(rating.text));
  m_PerfLabel->adjustSize();
  if (m_lagScore > kLagLimit) {
    m_lagScore = kLagScoreAfterTip;
    ++m_lagWarningCount;
    if (auto* panel = TryFindController<IUIPIPAndBeautifyBtnController>()) {
      Zuz::UIUtil::ShowBubbleTips(panel->GetHostButton(), Tr("画面流畅度偏低，可以考虑减少一些美颜效果提高降流畅度"),
                                  kLagTipMs, kLagTipArrow, true, true);
    }
  }
  // With 4 as the divisor the remainder is 3 at the third warning. The count starts over after
  // that, so the next reduction takes three more tips.
  if (m_lagWarningCount % kWarningsBeforeReduction == kWarningsBeforeReduction - 1 && IsForD12Class()) {
    m_lagWarningCount = 0;
    if (CloseSomeEffectWhenCpuHigh()) Zuz::UIUtil::ShowToast(Tr("【请留意】美颜性能消耗过高，将关闭一些美颜效果"), 0);
  }
}

bool Controller::CloseSomeEffectWhenCpuHigh() {
  int reset = 0;
  // Goes from the end of the table, so later rows lose their effect first. Sliders already at
  // their default do not use up one of the three resets.
  for (auto option = Options().rbegin(); option != Options().rend() && reset < kResetsPerReduction; ++option) {
    QSlider* slider = SliderOf(*option);
    if (!slider) continue;
    ZUZ_TRACE(ZUZ_LOG_WARNING, "[meiyan] close effect when cpu high:{}", option->label);
    // Makes OnHostFrameDestory show the notice when the panel goes.
    g_isCPUHightAndCloseMeiYanEffect = 1;
    if (slider->value() == option->defaultValue) continue;
    slider->setValue(option->defaultValue);
    SetEffectLevel(option->effectId, option->defaultValue);
    BaseLib::Base::SetIntConfig(option->settingsKey, option->defaultValue, true);
    ++reset;
  }
  return reset > 0;
}

std::vector<std::pair<std::string, int>> Controller::GetMeiyanUsageDetails() const {
  std::vector<std::pair<std::string, int>> details;
  for (const Option& option : Options()) {
    // Reports only what differs from the defaults, so untouched sliders leave the record short.
    if (QSlider* slider = SliderOf(option); slider && slider->value() != option.defaultValue)
      details.emplace_back(option.label, slider->value());
  }
  return details;
}

void Controller::EnableAdvancedBeautify(bool enable) {
  if (QWidget* host = GetHostControl()) fnEnable(host, enable);
  if (IQuarnMeiyanPlugin* plugin = m_pQuarnMeiyanImp.load(std::memory_order_acquire);
      ZUZ_CHECK_AS(AssertCheck, plugin, "m_pQuarnMeiyanImp")) {
    plugin->Enable(enable);
  }
  QPointer<QLabel> label;
  GetElementByNameFromHost("Beautify_Perf_Label", label, true);
  if (enable) {
    if (label && !m_pPerfTimer) StartPerfTimer();
    return;
  }
  BaseLib::Base::EraseTimer(m_pPerfTimer);
  // Clears the old average, so that the refresh below does not rate the panel by frames from
  // before it was disabled.
  m_meiyanCostMeanMs = 0;
  // The timer is gone, so the label is brought up to date once by hand.
  OnTimerUpdatePerfInfo();
}

// Reads the settings rather than the sliders, so it answers even before the plug-in is loaded and
// the panel built. One value off its default is enough.
bool Controller::HasUsedBeauty() {
  for (const Option& option : Options()) {
    int value = option.defaultValue;
    BaseLib::Base::GetIntConfig(option.settingsKey, value, true);
    if (value != option.defaultValue) return true;
  }
  return false;
}

void Controller::OnCameraOrPIPOpenStateChangeEvt(const VideoRoom::Evt_CameraOrPIPOpenStateChange& event) {
  m_bCameraOpen = event.open;
}

void Controller::OnHostFrameDestory() {
  if (g_isCPUHightAndCloseMeiYanEffect != 1) return;
  // Set before the box is shown, so that another panel closing does not bring up a second one.
  g_isCPUHightAndCloseMeiYanEffect = 2;
  Zuz::UIUtil::ShowMsgBoxAsync(nullptr,
                               "检测到本次上课性能不足发生美颜功能降级，为了后续更好使用美颜，建议退出所有无关程序或者"
                               "使用更好配置的电脑上课。",
                               "提示", kOkButton, {}, true, {}, {}, {}, 0, kNoticeCountDownMs, false);
}
