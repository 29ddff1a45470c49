// The camera settings panel of the teacher's classroom window: beauty levels, the platform's controls and the
// virtual background, without components and with the segmentation stand-in of tests/components.

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTimer>
#include <set>

#include "lite/application/Brisa/module/core/VideoRoom/AVVirtualBkg/virtual_bk_vqn_filters.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/pip_and_beautify.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_head_pip.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

namespace fs = std::filesystem;
using test_support::WaitFor;
using Panel = IUIPIPAndBeautifyBtnController;
using Room = IVideoRoomCoreController;

// Root of the components the build supplies. InstallComponents reads just its virtual_bk
// subfolder, and the model files are written by the test itself.
const fs::path kBuiltComponents = TEST_COMPONENTS_DIR;
constexpr char kMissingFilesToast[] = "[Toast][虚拟背景/大头贴]资源文件缺失，如需使用该功能，请重新安装客户端";

// The window is built under this platform type; the test's own is 4, as on the product's.
struct PlatformType {
  // The type is process-wide, so it has to be in place before the window is built and has to be
  // put back afterwards. The destructor sets the fixed ZUZ_PLATFORM_MAC rather than the value it
  // found, so nested uses would not unwind to the outer type.
  explicit PlatformType(ZUZ_PLATFORM_TYPE type) { BaseLib::Base::Privite::SetPlatformType(type); }
  ~PlatformType() { BaseLib::Base::Privite::SetPlatformType(ZUZ_PLATFORM_MAC); }
};

// Tests drive the panel from two sides: through its widgets, found by object name, and through the
// camera events and frames handed to the controller. They read the outcome from the recorded room
// calls, the traces and the stored settings.
class PanelTest : public HandsTest {
 protected:
  // Throws instead of asserting, because gtest's ASSERT macros return from the function and cannot
  // be used in a constructor. Waiting for the first all-zero Beauty call keeps that late
  // synchronisation from landing in the middle of a test and becoming its last recorded level.
  PanelTest() {
    panel_ = classroom->FindController<Panel>();
    if (!panel_) throw std::runtime_error("the classroom window made no camera panel");
    // The stored settings reach the camera a second after the window.
    if (!WaitFor([&] { return Called("Beauty 0 0 0 0"); })) throw std::runtime_error("no synchronisation");
  }
  // The folders are set through a static function and would otherwise outlive the test, so the
  // next one, which may need the components to be absent, would still be pointed at this home.
  ~PanelTest() override { CZuzVirtualBKVqnFilters::SetInstallFolders({}); }

  QWidget& PanelWindow() { return Find<QWidget>("PIPAndBeautifyRootWidget"); }
  QSlider& Slider(const char* name) { return Find<QSlider>(name); }
  QCheckBox& Switch() { return Find<QCheckBox>("Beautify_Open_CheckBox ZuzOnOffCheckBtn"); }
  QComboBox& Backgrounds() { return Find<QComboBox>("VirtualBkg_comboBox"); }
  // Searches from the newest call backwards, since several changes can each leave a call and just
  // the final state matters. Empty when no Beauty call was recorded since the list was last
  // cleared.
  std::string LastBeauty() {
    for (auto call = room.calls.rbegin(); call != room.calls.rend(); ++call)
      if (call->starts_with("Beauty")) return *call;
    return {};
  }
  // Fires the event the panel listens to and then lets the event loop run, so reactions that were
  // queued have happened before the caller checks anything.
  void CameraReport(bool open) {
    Room::Evt_CameraOrPIPOpenStateChange event;
    event.open = open;
    controller->FireEvent(event);
    test_support::ProcessEvents();
  }
  // Selects by visible text. Qt signals an index change only when the index differs, so choosing
  // the item that is already current triggers nothing. A missing item ends just this helper, as
  // ASSERT returns from it, and the test goes on.
  void Choose(const QString& item) {
    const int index = Backgrounds().findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    Backgrounds().setCurrentIndex(index);
    test_support::ProcessEvents();
  }
  // Toasts queue up and show one after another, also into the next test, so they are awaited, not counted.
  bool AwaitTrace(const QString& text) {
    return WaitFor([&] { return Traced(text) > 0; });
  }
  // The modes the tests see are 0 for off, 1 for the built-in picture, 2 for blur and 3 for a
  // chosen file; -1 means nothing is stored.
  static int StoredMode() { return BaseLib::Base::IntConfigOr("CameraVirtaulBkgMode", -1, true); }

  // The stand-in and its model files, in the home.
  fs::path InstallComponents() {
    // Call this once per home: copy_file without options throws when the target exists. The
    // folders are announced last, when the files are already in place. The library folder is
    // returned so that a test can drop marker files into it that make the components fail.
    const fs::path libraries = test_support::Home() / "components/virtual_bk";
    fs::create_directories(libraries);
    for (const auto& library : fs::directory_iterator(kBuiltComponents / "virtual_bk"))
      fs::copy_file(library.path(), libraries / library.path().filename());
    const fs::path models = test_support::Home() / "components/model";
    for (const char* file : {"config.json", "model.bin", "model.json.en"}) test_support::WriteFile(models / file, "{}");
    CZuzVirtualBKVqnFilters::SetInstallFolders(
        {QString::fromStdString(libraries.string()), QString::fromStdString(models.string())});
    return libraries;
  }

  // Set in the constructor, which throws when there is no panel, so test bodies can use it without
  // a check.
  Panel* panel_ = nullptr;
};

TEST_F(PanelTest, LevelsAreOffUntilSwitchedOnAndThenComeBackFromTheSettings) {
  for (const char* name : {"Beautify_Withen_Slider", "Beautify_Smooth_Slider", "Beautify_LessYellow_Slider"})
    EXPECT_FALSE(Slider(name).isEnabled()) << name;
  EXPECT_FALSE(Switch().isChecked());
  // The platform type is 4: no contrast, colour enhancement or advanced beauty, but a virtual background.
  EXPECT_TRUE(Find<QWidget>("ContrastBtnContainer").isHidden());
  EXPECT_TRUE(Find<QWidget>("ColorEnhance_Checkbox").isHidden());
  EXPECT_TRUE(Find<QWidget>("AdvancedBeautifyBtn").isHidden());
  EXPECT_FALSE(Find<QWidget>("VirtaulBkgBtnContainer").isHidden());
  EXPECT_TRUE(Find<QWidget>("LutComboBox").isHidden()) << "no picture style is configured";

  // click() runs the connected slots before it returns, so the recorded call can be read at once
  // without waiting.
  Switch().click();
  EXPECT_EQ(LastBeauty(), "Beauty 0 5 5 2") << "smoothing, whitening, less yellow by default";
  EXPECT_EQ(Slider("Beautify_Withen_Slider").value(), 5);
  EXPECT_EQ(Slider("Beautify_LessYellow_Slider").value(), 2);
  EXPECT_TRUE(Slider("Beautify_Smooth_Slider").isEnabled());
  EXPECT_EQ(BaseLib::Base::IntConfigOr("gloabl_int_meiYanOpenFlag", 0, false), 1);

  // Both levels start at 5, so different values are needed to tell their places in the call apart:
  // smoothing 7 comes second and whitening 9 third, giving "0 7 9 2".
  Slider("Beautify_Withen_Slider").setValue(9);
  Slider("Beautify_Smooth_Slider").setValue(7);
  EXPECT_EQ(LastBeauty(), "Beauty 0 7 9 2");
  EXPECT_EQ(BaseLib::Base::IntConfigOr("gloabl_int_meiYanSkinWhiteLeve", 0, false), 9);
  Screenshot(PanelWindow(), "camera_panel");

  Switch().click();
  EXPECT_EQ(LastBeauty(), "Beauty 0 0 0 0");
  EXPECT_FALSE(Slider("Beautify_Withen_Slider").isEnabled());
  EXPECT_EQ(BaseLib::Base::IntConfigOr("gloabl_int_meiYanSkinWhiteLeve", 0, false), 9) << "kept for the next time";

  // A camera that opens gets the stored state again.
  room.calls.clear();
  // The flag is written straight to the settings, past the switch, so a checked switch and
  // restored levels afterwards can only come from the panel reading the settings when the camera
  // reports itself open.
  BaseLib::Base::SetIntConfig("gloabl_int_meiYanOpenFlag", 1, false);
  CameraReport(true);
  EXPECT_EQ(LastBeauty(), "Beauty 0 7 9 2");
  EXPECT_TRUE(Switch().isChecked());
}

TEST_F(PanelTest, ThePanelOpensAboveItsButtonAndStaysThereWhenClickedAgain) {
  auto& button = Find<QAbstractButton>("CT_IUIPIPAndBeautifyBtnController");
  ASSERT_TRUE(button.isVisible());
  for (int click = 0; click < 2; ++click) {
    button.click();
    ASSERT_TRUE(WaitFor([&] { return PanelWindow().isVisible(); }));
    const QPoint corner = button.mapToGlobal(QPoint(0, 0));
    // QRect's bottom is the last row inside the rectangle, hence the added pixel: a panel at top
    // 100 with height 290 has its bottom at 389, and 390 is the button's top edge.
    EXPECT_EQ(PanelWindow().geometry().bottomLeft() + QPoint(0, 1), corner);
  }
  EXPECT_EQ(PanelWindow().size(), QSize(164, 290));
}

TEST_F(PanelTest, WithoutComponentsABackgroundFallsBackToOffWithOneToastAndNoHeadStickerStarts) {
  CameraReport(true);
  Choose("背景虚化");
  EXPECT_TRUE(AwaitTrace(kMissingFilesToast));
  EXPECT_EQ(Backgrounds().currentText(), "关闭") << "without a second try";
  // What is shown and what is stored differ here on purpose: the box falls back to off while the
  // setting keeps blur.
  EXPECT_EQ(StoredMode(), 2) << "the choice is kept for when the components are there";

  auto* head = classroom->FindController<IUIScreenHeadPipButtonController>();
  ASSERT_TRUE(head);
  // Cleared so that the check for StartPreview concerns this attempt alone.
  room.calls.clear();
  EXPECT_FALSE(head->StartOrStopHeadPic(true, true));
  EXPECT_FALSE(Called("StartPreview"));
}

// A frame of a person-sized bright disc on a striped wall, as I420.
struct Picture {
  // Both sides must be even, because I420 stores one chroma sample for each 2 by 2 pixels.
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 240;
  // Holds the three planes back to back: 320 * 240 = 76800 bytes of Y, then 19200 each of U and V,
  // 115200 in all. Copies of a Picture own their pixels, so one can be changed without touching
  // the other.
  std::vector<uint8_t> i420 = std::vector<uint8_t>(kWidth * kHeight * 3 / 2);

  // A new QImage is uninitialised, so the two kinds of stripe together have to cover the full
  // width. The disc reaches from x 100 to 220 and from y 40 to 200: row 5 is pure wall and (160,
  // 120) is well inside the person, which the tests rely on.
  Picture() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    QPainter painter(&image);
    for (int x = 0; x < kWidth; x += 20) painter.fillRect(x, 0, 10, kHeight, QColor(40, 60, 160));
    painter.fillRect(10, 0, 10, kHeight, QColor(230, 230, 230));
    for (int x = 10; x < kWidth; x += 20) painter.fillRect(x, 0, 10, kHeight, QColor(230, 230, 230));
    painter.setBrush(QColor(240, 190, 150));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(kWidth / 2, kHeight / 2), 60, 80);
    painter.end();
    libyuv::ARGBToI420(image.constBits(), image.bytesPerLine(), Y(), kWidth, U(), kWidth / 2, V(), kWidth / 2, kWidth,
                       kHeight);
  }
  uint8_t* Y() { return i420.data(); }
  // U starts at offset 76800 and V at 96000.
  uint8_t* U() { return Y() + kWidth * kHeight; }
  uint8_t* V() { return U() + kWidth * kHeight / 4; }
  // No range check: x must stay below 320 and y below 240, or the index runs into the next row or
  // the chroma planes.
  uint8_t Luma(int x, int y) const { return i420[size_t(y) * kWidth + x]; }
  QImage ToImage() {
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    libyuv::I420ToARGB(Y(), kWidth, U(), kWidth / 2, V(), kWidth / 2, image.bits(), image.bytesPerLine(), kWidth,
                       kHeight);
    return image;
  }
};

TEST_F(PanelTest, TheInstalledComponentsReplaceOrBlurTheBackgroundOfTheOutgoingCamera) {
  InstallComponents();
  CameraReport(true);
  uint64_t stamp = 1;
  // The controller changes the frame in place, so each call draws a fresh one and returns it after
  // processing. The stamp grows with each frame, as a running camera's would.
  const auto send = [&] {
    Picture frame;
    controller->OnSDKPreEncodeFrame(frame.i420.data(), Picture::kWidth, Picture::kHeight, Zuz::VideoSrc_Camera, stamp++,
                                    false);
    return frame;
  };
  // Never passes through the controller and serves as the reference for the others.
  const Picture original;
  // The lumas of the first block of 16 pixels of a row of the wall, which crosses a stripe.
  const auto wall = [](const Picture& frame) {
    // Pixels 0 to 9 lie on the dark stripe and 10 to 15 on the pale one, so an untouched wall
    // gives two lumas.
    std::set<uint8_t> lumas;
    for (int x = 0; x < 16; ++x) lumas.insert(frame.Luma(x, 5));
    return lumas;
  };
  ASSERT_EQ(wall(original).size(), 2u);
  EXPECT_EQ(wall(send()), wall(original)) << "no background before one is chosen";

  Choose("默认背景");
  // The container is disabled while the picture loads, so a frame sent earlier might still go out
  // unchanged.
  ASSERT_TRUE(WaitFor([&] { return Find<QWidget>("VirtaulBkgBtnContainer").isEnabled(); })) << "the picture loads";
  EXPECT_EQ(StoredMode(), 1);
  Picture replaced = send();
  EXPECT_EQ(replaced.Luma(160, 120), original.Luma(160, 120)) << "the person stays";
  EXPECT_NE(wall(replaced), wall(original));
  // Pixel 5 lies on a dark stripe with a luma of about 72, so 200 cannot come from the original
  // wall.
  EXPECT_GE(replaced.Luma(5, 5), 200) << "the built-in picture's pale wall";
  replaced.ToImage().save(QString::fromStdString((test_support::Home() / "replaced.png").string()));
  if (const QString folder = qEnvironmentVariable("SCREENSHOTS"); !folder.isEmpty()) {
    // Copied first because ToImage is not const.
    Picture(original).ToImage().save(folder + "/virtual_background_off.png");
    replaced.ToImage().save(folder + "/virtual_background_default.png");
  }

  Choose("背景虚化");
  Picture blurred = send();
  ASSERT_EQ(wall(blurred).size(), 1u) << "one block's average across the stripes";
  // Ten pixels of about 72 and six of about 214 average to roughly 125. The limits exclude both
  // stripe colours, so a block merely filled with one of them would fail.
  EXPECT_GT(*wall(blurred).begin(), 100);
  EXPECT_LT(*wall(blurred).begin(), 160);
  EXPECT_EQ(blurred.Luma(160, 120), original.Luma(160, 120));
  if (const QString folder = qEnvironmentVariable("SCREENSHOTS"); !folder.isEmpty())
    blurred.ToImage().save(folder + "/virtual_background_blur.png");

  Choose("关闭");
  EXPECT_EQ(wall(send()), wall(original));
  EXPECT_EQ(StoredMode(), 0);

  // With the components the head sticker cuts the person out of the camera's preview.
  auto* head = classroom->FindController<IUIScreenHeadPipButtonController>();
  ASSERT_TRUE(head);
  ASSERT_TRUE(head->StartOrStopHeadPic(true, true));
  EXPECT_TRUE(Called("StartPreview"));
}

TEST_F(PanelTest, TheStoredBackgroundComesBackWithEachOpeningOfTheCameraAndGoesWithItsClosing) {
  InstallComponents();
  // Written after the window was built and synchronised, so it takes effect through the camera's
  // report.
  BaseLib::Base::SetIntConfig("CameraVirtaulBkgMode", 2, true);
  // True when two pixels of one 16-pixel block, on different stripes before the call, have the
  // same luma after it. Checking the values before the call rules out a frame that was uniform
  // from the start.
  const auto blurred = [&](uint64_t stamp) {
    Picture frame;
    const uint8_t before[2] = {frame.Luma(0, 5), frame.Luma(15, 5)};
    controller->OnSDKPreEncodeFrame(frame.i420.data(), Picture::kWidth, Picture::kHeight, Zuz::VideoSrc_Camera, stamp,
                                    false);
    return before[0] != before[1] && frame.Luma(0, 5) == frame.Luma(15, 5);
  };
  EXPECT_FALSE(blurred(1)) << "the window alone applies nothing";
  CameraReport(true);
  EXPECT_EQ(Backgrounds().currentText(), "背景虚化");
  EXPECT_TRUE(blurred(2));
  CameraReport(false);
  EXPECT_FALSE(blurred(3));
  EXPECT_EQ(StoredMode(), 2) << "kept for the next opening";
  CameraReport(true);
  EXPECT_TRUE(blurred(4));
}

TEST_F(PanelTest, AChosenPictureIsAnnouncedOnceItIsBehindTheCameraAndAFailedOneIsTriedAgain) {
  InstallComponents();
  CameraReport(true);
  const fs::path file = test_support::Home() / "wall.png";
  // The file exists and has a picture's name, so the dialog accepts it and the failure comes from
  // decoding its content.
  test_support::WriteFile(file, "not a picture");
  const QString path = QString::fromStdString(file.string());
  // Answers the next file dialog with the file, again at each turn until it has closed.
  const auto answerDialog = [&] {
    // Must be started before the choice that opens the dialog: a timer also fires inside a
    // dialog's own event loop, when the test's code is held up. It has no parent and frees itself
    // once the dialog it answered is gone.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, path, answered = false]() mutable {
      QFileDialog* dialog = nullptr;
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<QFileDialog*>(top); found && found->isVisible()) dialog = found;
      if (!dialog) {
        // No visible dialog means either not yet open or already closed, and answered tells the
        // two apart. deleteLater is used because the timer is still emitting the signal that runs
        // this code.
        if (answered) poll->deleteLater(), poll->stop();
        return;
      }
      answered = true;
      EXPECT_EQ(dialog->nameFilters(), QStringList{"图片文件(*.jpg *.jpeg *.png *.bmp)"});
      // The name field is a child of Qt's own file dialog; a native one would have no such widget.
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(path);
      // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
      // file dialog's own version still runs.
      static_cast<QDialog*>(dialog)->accept();
    });
    poll->start(50);
  };

  answerDialog();
  Choose("自定义");
  ASSERT_TRUE(AwaitTrace("[Toast]虚拟背景背景图片读取失败"));
  EXPECT_EQ(Traced("[Toast]设置背景成功"), 0) << "said only once the picture is set";
  // The file gets its entry in the list even though reading it failed.
  EXPECT_EQ(Backgrounds().itemText(3), "wall.png") << "between the built-in picture and the choice";
  EXPECT_EQ(Backgrounds().itemText(4), "自定义");

  QImage green(8, 6, QImage::Format_RGB32);
  green.fill(QColor(0, 200, 0));
  ASSERT_TRUE(green.save(path, "PNG"));
  // Leaves the custom entry first, so that choosing it again is a change and opens the dialog a
  // second time.
  Choose("关闭");
  answerDialog();
  Choose("自定义");
  ASSERT_TRUE(AwaitTrace("[Toast]设置背景成功")) << "the same path, loaded again";
  EXPECT_EQ(StoredMode(), 3);
  QString stored;
  BaseLib::Base::GetStringConfig("CameraVirtaulBkgImage", stored, true);
  EXPECT_EQ(stored, path);
  Picture frame;
  controller->OnSDKPreEncodeFrame(frame.i420.data(), Picture::kWidth, Picture::kHeight, Zuz::VideoSrc_Camera, 7, false);
  // This pixel was dark blue with a green of 60 and a red of 40, so the green limit is what proves
  // the replacement. The limits are loose because the colour passes through YUV and back.
  const QRgb corner = frame.ToImage().pixel(3, 3);
  EXPECT_GT(qGreen(corner), 150);
  EXPECT_LT(qRed(corner), 60);
}

TEST_F(PanelTest, ComponentsThatFailAreToldInTheUsersWordsButNotWhilePreloading) {
  const fs::path libraries = InstallComponents();
  // The marker file goes in before anything loads the components, so the very first check already
  // meets it.
  test_support::WriteFile(libraries / "unsupported", "");
  CameraReport(true);
  // Preloading hits the same failure as a choice by the user, but leaves a log line with the code.
  panel_->PreLoadVqnPlugin();
  EXPECT_EQ(Traced("[vqn]OnVirtaulBkgError: 虚拟背景/大头贴使用检查: 100"), 1);

  Choose("背景虚化");
  AwaitBox("系统硬件不支持开启虚拟背景/大头贴");
  EXPECT_EQ(Backgrounds().currentText(), "关闭");
  // The user's choice of blur survives the failure, as it does when the components are absent.
  EXPECT_EQ(StoredMode(), 2);
}

TEST_F(PanelTest, ABackgroundTheComponentsRefuseIsAFailureToTryAgainLater) {
  const fs::path libraries = InstallComponents();
  // Here the components load and then refuse the background, which is reported as a toast with the
  // code rather than in a box.
  test_support::WriteFile(libraries / "fail_background", "");
  CameraReport(true);
  Choose("背景虚化");
  EXPECT_TRUE(AwaitTrace("[Toast]虚拟背景开启失败(201)，请稍后重试"));
  EXPECT_EQ(Backgrounds().currentText(), "关闭");
}

// The order of the bases matters: PlatformType is constructed first, so the type is set before
// PanelTest builds the window, and destroyed last, so it is put back after the window is gone.
class PanelOnWindows : private PlatformType, public PanelTest {
 protected:
  PanelOnWindows() : PlatformType(ZUZ_PLATFORM_WINDOWS) {}
};

TEST_F(PanelOnWindows, ColourEnhancementShowsButContrastAndBackgroundNeedAnotherProcessor) {
  auto& enhance = Find<QCheckBox>("ColorEnhance_Checkbox");
  EXPECT_FALSE(enhance.isHidden());
  EXPECT_FALSE(enhance.isEnabled()) << "beautification is off";
  // This processor is not one that the contrast and the segmentation are offered on.
  EXPECT_TRUE(Find<QWidget>("ContrastBtnContainer").isHidden());
  EXPECT_TRUE(Find<QWidget>("VirtaulBkgBtnContainer").isHidden());
  auto& advanced = Find<QAbstractButton>("AdvancedBeautifyBtn");
  EXPECT_FALSE(advanced.isHidden());
  EXPECT_FALSE(advanced.isEnabled());
  EXPECT_EQ(advanced.toolTip(), "设备不支持高级美颜");

  Switch().click();
  ASSERT_TRUE(enhance.isEnabled());
  enhance.click();
  EXPECT_EQ(BaseLib::Base::IntConfigOr("gloabl_int_isEnableCameraColorEnhanceVideoFliter", 0, false), 1);
  // Switching beautification off disables the enhancement box without clearing its stored flag, so
  // it is ticked again when the switch comes back on.
  Switch().click();
  EXPECT_FALSE(enhance.isEnabled());
  Switch().click();
  EXPECT_TRUE(enhance.isChecked()) << "as stored";
}

}  // namespace
