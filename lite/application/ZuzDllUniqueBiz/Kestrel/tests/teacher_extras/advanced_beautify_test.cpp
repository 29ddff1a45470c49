// The advanced beauty panel with the beauty plug-in's stand-in of tests/components, installed by the real plug-in
// manager from the local service.

#include <QComboBox>
#include <QLabel>
#include <QLibrary>
#include <QSlider>

#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/interfaces/plugin_manage.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/pip_and_beautify.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/framework/edubase/settings/settings.h"
#include "tests/service/delivery/plugins.h"

namespace {

namespace fs = std::filesystem;
using test_support::WaitFor;
using Advanced = IUIAdvancedBeautifyController;

const fs::path kBuiltPlugin = fs::path(TEST_COMPONENTS_DIR) / "AdvancedBeautify/AdvancedBeautify.so";
constexpr int kVersion = 12;

class AdvancedBeautifyTest : public HandsTest {
 protected:
  AdvancedBeautifyTest() {
    const fs::path source = test_support::Home() / "plugin-source";
    fs::create_directories(source);
    fs::copy_file(kBuiltPlugin, source / "AdvancedBeautify.so");
    // Zipping from inside the folder puts the library at the archive's root, and the archive is
    // written one level up so that it does not take itself in.
    test_support::OutputOf({"zip", "-qr", "../plugin.zip", "."}, {.directory = source});
    service_.Use<service::Plugins>().Publish("AdvancedBeautify", kVersion,
                                             test_support::ReadFile(test_support::Home() / "plugin.zip"));
    Zuz::Core::GetGoloableController()->FireEvent(IJorumCoreController::Evt_LogIn());
    advanced_ = classroom->FindController<Advanced>();
    if (!advanced_) throw std::runtime_error("the camera panel made no advanced beauty");
    host_ = &Find<QWidget>("CT_IUIAdvancedBeautifyController");
    // The camera panel's first synchronisation, a second after the window, switches the advanced beauty off.
    if (!WaitFor([&] { return Called("Beauty 0 0 0 0"); })) throw std::runtime_error("no synchronisation");
  }

  // Asks for the plug-in and waits until it has been loaded so many times in all.
  bool Load(int times) {
    advanced_->CheckPluginStateCallbackIfSuccess({&guard_, [this] { ++loaded_; }});
    return WaitFor([&] { return loaded_ == times; });
  }
  fs::path Installed() const { return test_support::Home() / "shared/AdvancedBeautify" / std::to_string(kVersion); }
  // An export of the stand-in, which the panel has loaded.
  template <class Result>
  Result Read(const char* function) const {
    // The path is the installed copy, not kBuiltPlugin, so the loader returns the module that the
    // panel already uses, with its counters. QLibrary does not unload when it is destroyed, so a
    // returned const char* stays readable.
    QLibrary library(QString::fromStdString((Installed() / "AdvancedBeautify.so").string()));
    auto* read = reinterpret_cast<Result (*)()>(library.resolve(function));
    if (!read) throw std::runtime_error(std::string("no ") + function);
    return read();
  }
  QSlider& Slider(const char* name) { return Child<QSlider>(*host_, name); }
  QComboBox& Presets() { return *host_->findChild<QComboBox*>(); }
  void CameraReport(bool open) {
    IVideoRoomCoreController::Evt_CameraOrPIPOpenStateChange event;
    event.open = open;
    controller->FireEvent(event);
  }
  // Luma 100 everywhere; the frame goes through the camera-only layer as the camera's processing hands it on.
  std::vector<uint8_t> Frame(bool nv12, int streamType = 1) {
    // Both forms take 32 * 16 * 3 / 2 = 768 bytes: 512 of luma followed by 256 of chroma at 128,
    // which is neutral. They differ only in how the chroma bytes are ordered, so one buffer serves
    // both.
    std::vector<uint8_t> frame(kWidth * kHeight * 3 / 2, 128);
    std::fill_n(frame.begin(), kWidth * kHeight, 100);
    CAVVideoDrawLayer* layer = controller->GetVideoLayerForCameraOnlyNN();
    if (nv12) {
      layer->DrawVideoLayeredViewInNV12Buffer(nullptr, frame.data(), kWidth, kHeight, streamType, ++stamp_);
    } else {
      layer->DrawVideoLayeredView(frame.data(), kWidth, kHeight, streamType, ++stamp_);
    }
    return frame;
  }

  static constexpr int kWidth = 32;
  static constexpr int kHeight = 16;
  Advanced* advanced_ = nullptr;
  QWidget* host_ = nullptr;
  QObject guard_;
  int loaded_ = 0;
  uint64_t stamp_ = 0;
};

TEST_F(AdvancedBeautifyTest, TheInstalledPluginBuildsTheOptionsAtTheirDefaultsAndTakesPresets) {
  EXPECT_FALSE(advanced_->HasUsedBeauty());
  ASSERT_TRUE(Load(1));
  const std::string folder = Read<const char*>("BeautyDoubleLastInitFolder");
  // The plug-in gets its folder with backslashes, a closing one included, and the version number
  // as last part; the next check lets no forward slash through.
  EXPECT_TRUE(folder.ends_with("\\AdvancedBeautify\\12\\")) << folder;
  EXPECT_EQ(folder.find('/'), std::string::npos);

  EXPECT_EQ(host_->findChildren<QSlider*>().size(), 23);
  EXPECT_EQ(Slider("meiYanFaJiXian").maximum(), 20);
  EXPECT_EQ(Slider("meiYanFaJiXian").value(), 10);
  EXPECT_EQ(Slider("meiYanMoPi").value(), 0);
  EXPECT_EQ(Presets().currentText(), "自定义");
  const QStringList titles = [&] {
    QStringList texts;
    for (QLabel* label : host_->findChildren<QLabel*>())
      if (label->text().contains("]:")) texts << label->text();
    return texts;
  }();
  EXPECT_EQ(titles.size(), 4);

  Presets().setCurrentIndex(1);  // "清水芙蓉"
  EXPECT_EQ(Slider("meiYanMoPi").value(), 3);
  EXPECT_EQ(Slider("meiYanHongRun").value(), 4);
  EXPECT_EQ(Slider("meiYanZongHeMeiXing").value(), 5);
  // The -1 is the fallback, so reading 3 shows that choosing the preset also stored the value in
  // the settings and did not just move sliders.
  EXPECT_EQ(BaseLib::Base::IntConfigOr("gloabl_int_meiYanMeiBai", -1, true), 3);
  EXPECT_EQ(Presets().currentIndex(), 1);
  EXPECT_TRUE(advanced_->HasUsedBeauty());
  // One slider moved by hand no longer matches preset 1, so the box goes over to index 3, the
  // custom entry.
  Slider("meiYanDaYan").setValue(7);
  EXPECT_EQ(Presets().currentIndex(), 3) << "moved by hand";

  Presets().setCurrentIndex(0);  // "恢复默认"
  EXPECT_FALSE(advanced_->HasUsedBeauty());
  EXPECT_EQ(Slider("meiYanYanJu").value(), 10);
  Presets().setCurrentIndex(3);
  EXPECT_TRUE(WaitFor([&] { return Traced("[Toast]你可以自定义调节美颜效果") > 0; }));
}

TEST_F(AdvancedBeautifyTest, CameraFramesAreBeautifiedByTheEnabledPluginInEitherForm) {
  ASSERT_TRUE(Load(1));
  advanced_->EnableAdvancedBeautify(true);
  Slider("meiYanMeibai").setValue(5);  // The stand-in brightens by 4 a level.
  // Luma 100 plus 5 levels of 4 gives 120.
  EXPECT_EQ(Frame(true)[0], 120);
  const std::vector<uint8_t> i420 = Frame(false);
  EXPECT_EQ(i420[0], 120);
  // Index 32 * 16 = 512 is the first byte after the luma plane, the first chroma byte.
  EXPECT_EQ(i420[kWidth * kHeight], 128) << "colour stays";
  EXPECT_EQ(Frame(true, 2)[0], 100) << "a share is left alone";
  // Two camera frames went to the plug-in, one in each form; the share, of stream type 2, is not
  // counted.
  EXPECT_EQ(Read<int>("BeautyDoubleFrames"), 2);

  advanced_->EnableAdvancedBeautify(false);
  EXPECT_FALSE(Slider("meiYanMeibai").isEnabled());
  EXPECT_EQ(Frame(true)[0], 100);
  EXPECT_EQ(Child<QLabel>(*host_, "Beautify_Perf_Label").text(),
            "<font style = 'font-size:12px; color:red;'>需打开摄像头调节</font>");
}

TEST_F(AdvancedBeautifyTest, AReplacedOrUnreadyObjectIsDestroyedAndGetsNoFrames) {
  ASSERT_TRUE(Load(1));
  ASSERT_TRUE(Load(2)) << "loaded again, the panel stays";
  EXPECT_EQ(host_->findChildren<QSlider*>().size(), 23);
  EXPECT_EQ(Read<int>("BeautyDoubleLiveObjects"), 1) << "the first object went";

  test_support::WriteFile(Installed() / "fail_init", "");
  advanced_->CheckPluginStateCallbackIfSuccess({&guard_, [this] { ++loaded_; }});
  // One live object is already true before the third load starts, so the wait also asks for the
  // Init trace, which shows that the attempt has been made.
  ASSERT_TRUE(WaitFor([&] { return Traced("Init") > 0 && Read<int>("BeautyDoubleLiveObjects") == 1; }));
  EXPECT_EQ(loaded_, 2) << "no call for a plug-in that is not ready";
  advanced_->EnableAdvancedBeautify(true);
  Slider("meiYanMeibai").setValue(2);
  // 100 + 2 * 4 = 108, from the object of the second load.
  EXPECT_EQ(Frame(true)[0], 108) << "the object that was ready still works";
}

TEST_F(AdvancedBeautifyTest, ASlowPluginRatesVeryHighWhileTheCameraIsOpen) {
  ASSERT_TRUE(Load(1));
  test_support::WriteFile(Installed() / "slow", "");
  CameraReport(true);
  advanced_->EnableAdvancedBeautify(true);
  for (int frame = 0; frame < 20; ++frame) Frame(true);
  auto& label = Child<QLabel>(*host_, "Beautify_Perf_Label");
  ASSERT_TRUE(WaitFor([&] { return label.text().contains("非常高"); })) << label.text().toStdString();
  EXPECT_EQ(Traced("美颜开启情况: ; CPU使用率："), 1) << "the first tick records what is on";
  host_->show();
  host_->window()->setFixedSize(404, 385);
  Screenshot(*host_->window(), "advanced_beauty");
}

}  // namespace
