/*
 * Runs a microphone test on a small strip, showing the captured sound as a level bar and playing
 * it back. StartMicTest creates a reader and a writer and joins them by signals, so each block
 * reaches OnLevel as a peak and the writer as bytes. StopMicTest releases both and returns the
 * strip to idle. Both pointers are set while a test runs and null while it is idle, which the
 * requirements that open these two methods rely on.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/mic_test.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/util/QtMicTester/QtAudio/audio_reader.h"
#include "lite/application/Brisa/util/QtMicTester/QtAudio/audio_writer.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/util/ui_service.h"
#include "platform/sound/devices.h"

namespace {

constexpr char kDescription[] = ":/util/QtMicTester/UIMicTestController.ui";
const QColor kLevelColour(0x21, 0x96, 0xF3);

}  // namespace

class CUIMicTestController : public CUIClassControllerBase, public IUIMicTestController {
  Q_OBJECT

 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void StopMicTest() override;
  void StartMicTest() override;
  bool IsMicTestStarted() override { return m_audioReader && m_pushButtonStop && m_pushButtonStop->isVisible(); }

  void OnHostFrameWillFirstShow(QWidget* host) override;
  void OnInitController() override;
  // A change to 0 leaves a running test alone; any other teacher ends it.
  void OnClassRoomTeacherChange(unsigned long long teacherUin) override {
    if (teacherUin != 0 && IsMicTestStarted()) StopMicTest();
  }

 private:
  void OnLevel(double level);
  void OnError(int error);

  QPointer<QAbstractButton> m_pushButtonStop;
  QPointer<QAbstractButton> m_pushButtonStart;
  QPointer<QLabel> m_labelError;
  QPointer<QWidget> m_widgetLevel;
  double m_level = 0;
  QPointer<AudioReader> m_audioReader;
  QPointer<AudioWriter> m_audioWriter;
};

void CUIMicTestController::OnHostFrameWillFirstShow(QWidget* host) {
  if (!host) return;
  auto* layout = new QVBoxLayout(host);
  layout->setContentsMargins(0, 0, 0, 0);
  QWidget* strip = nullptr;
  Zuz::Core::CreateGFObjectInContext(GetContextID(), kDescription, &strip);
  if (!ZUZ_CHECK_AS(RequireCheck, strip, "widgetMicTester")) return;
  layout->addWidget(strip);
  GetElementByNameFromHost("pushButtonStart ZuzSmallBtn", m_pushButtonStart);
  GetElementByNameFromHost("pushButtonStop ZuzSmallBtn", m_pushButtonStop);
  GetElementByNameFromHost("MicTester_labelError", m_labelError);
  GetElementByNameFromHost("widgetLevel", m_widgetLevel);
  // All four are dereferenced below without further tests.
  ZUZ_REQUIRE(m_pushButtonStart && m_pushButtonStop && m_labelError && m_widgetLevel);
  m_labelError->hide();
  m_widgetLevel->hide();
  m_pushButtonStop->hide();
  ZUZ_CHECK_AS(FaultCheck, connect(m_pushButtonStart, &QAbstractButton::clicked, this, [this] { StartMicTest(); }),
               "connection");
  ZUZ_CHECK_AS(FaultCheck, connect(m_pushButtonStop, &QAbstractButton::clicked, this, [this] { StopMicTest(); }),
               "connection");
  // The bar is drawn from the widget's own paint event, the time when a painter may work on it. A
  // level of 0.5 on a strip 200 wide fills 100 pixels over the grey ground. The result is false so
  // that the event is not consumed.
  m_eventFilter.InstallEventFilter(m_widgetLevel, [this](QObject*, QEvent* event) {
    if (event->type() != QEvent::Paint || !m_widgetLevel) return false;
    QPainter painter(m_widgetLevel);
    painter.fillRect(m_widgetLevel->rect(), Qt::lightGray);
    painter.fillRect(QRect(0, 0, int(m_level * m_widgetLevel->width()), m_widgetLevel->height()), kLevelColour);
    return false;
  });
}

void CUIMicTestController::OnInitController() {
  Listen<IVideoRoomCoreController::Evt_MicSelChange>([this] {
    // The restart is posted rather than run inside the event, and whether a test is running is
    // asked only then, as it may have stopped in the meantime. StartMicTest reads the selected
    // name afresh.
    BaseLib::Base::PostDelayInMainThread(this, 0, [this] {
      if (!IsMicTestStarted()) return;
      StopMicTest();
      StartMicTest();
    });
  });
}

void CUIMicTestController::StartMicTest() {
  ZUZ_REQUIRE(!m_audioReader && !m_audioWriter);
  if (m_pushButtonStart) m_pushButtonStart->hide();
  if (m_pushButtonStop) m_pushButtonStop->show();
  if (m_widgetLevel) m_widgetLevel->show();
  auto* reader = new AudioReader(this);
  // Both connections are made before Start, so that a device that fails to open is reported to
  // OnError.
  ZUZ_CHECK_AS(FaultCheck, connect(reader, &AudioReader::levelUpdated, this, [this](double level) { OnLevel(level); }),
               "connection");
  ZUZ_CHECK_AS(FaultCheck, connect(reader, &AudioReader::errorOccurred, this, [this](int error) { OnError(error); }),
               "connection");
  auto* video = FindController<IVideoRoomCoreController>();
  if (!ZUZ_CHECK_AS(RequireCheck, video, "pVideo")) {
    // Nothing started: back to idle rather than a test that can neither run nor stop.
    delete reader;
    if (m_pushButtonStart) m_pushButtonStart->show();
    if (m_pushButtonStop) m_pushButtonStop->hide();
    if (m_widgetLevel) m_widgetLevel->hide();
    return;
  }
  // Stored only after the video room was found. On the path above the pointer stays null, so
  // IsMicTestStarted is false and another start is accepted.
  m_audioReader = reader;
  const QString microphone = video->GetSDKOperatorNN()->GetSelectedMicName();
  // The SDK names a microphone by its description; the toolkit's audio input by the sound server's name.
  m_audioReader->Start(QString::fromStdString(platform::sound::InputNameOf(microphone.toStdString())));
  BaseLib::UIUtil::BaseShowToast(zuzSprintfSafeFmt("开始测试设备:{}，您可以佩戴耳机听到自己的声音。", microphone));
  m_audioWriter = new AudioWriter(this);
  // Qt ends this connection when either object is deleted, so StopMicTest does not have to
  // disconnect it.
  ZUZ_CHECK_AS(FaultCheck, connect(m_audioReader, &AudioReader::dataUpdated, m_audioWriter, &AudioWriter::writeData),
               "connection");
}

void CUIMicTestController::StopMicTest() {
  ZUZ_REQUIRE(m_audioReader && m_audioWriter);
  ZUZ_REQUIRE(m_pushButtonStart && m_pushButtonStop && m_widgetLevel);
  m_pushButtonStart->show();
  m_pushButtonStop->hide();
  if (m_labelError) {
    m_labelError->clear();
    m_labelError->hide();
  }
  m_audioReader->deleteLater();
  m_audioWriter->deleteLater();
  // Cleared by hand, because deleteLater leaves the objects alive until the event loop runs, while
  // a restart calls StartMicTest at once and requires both pointers to be null.
  m_audioReader = nullptr;
  m_audioWriter = nullptr;
  // Without this the next test would open with the last level still on the bar.
  m_level = 0;
  m_widgetLevel->update();
  m_widgetLevel->hide();
}

void CUIMicTestController::OnLevel(double level) {
  m_level = level;
  if (ZUZ_CHECK_AS(SafePointerCheck, m_widgetLevel, "m_widgetLevel")) m_widgetLevel->update();
}

// Shows the failure but does not end the test: the reader, the writer and the stop button remain
// until StopMicTest, which also clears this text.
void CUIMicTestController::OnError(int error) {
  const QString text = zuzSprintfSafeFmt("麦克风打开失败(错误码:{})", error);
  if (ZUZ_CHECK_AS(RequireCheck, m_labelError, "m_labelError")) {
    m_labelError->setText(text);
    m_labelError->show();
  }
  if (ZUZ_CHECK_AS(RequireCheck, m_widgetLevel, "m_widgetLevel")) m_widgetLevel->hide();
  BaseLib::Debug::TraceToErrorCollectorRaw(ZUZ_LOG_ERROR, zuzSprintfSafeFmt("CUIMicTestController:{}", text));
}

// Makes the class creatable by its interface's name, as the strip's test does. The moc include
// below is needed because a class with Q_OBJECT is declared in a .cpp file.
ZUZ_REGISTER_CONTROLLER(CUIMicTestController, IUIMicTestController);

#include "mic_test_controller.moc"
