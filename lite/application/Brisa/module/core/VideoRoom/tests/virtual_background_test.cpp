// The virtual-background filters against the segmentation stand-in of tests/components, installed in the test's
// home so that markers and missing files concern this test alone.

#include <gmock/gmock.h>

#include <QLibrary>
#include <filesystem>

#include "lite/application/Brisa/module/core/VideoRoom/AVVirtualBkg/virtual_bk_vqn_filters.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "tests/support/home.h"

namespace {

namespace fs = std::filesystem;
using Filters = CZuzVirtualBKVqnFilters;

const fs::path kBuiltComponents = TEST_COMPONENTS_DIR;

// The stand-in's libraries and model files in the home, in place of the bundle's.
class VirtualBackground : public ClientTest {
 protected:
  VirtualBackground() : ClientTest(0) { Install("virtual_bk"); }
  ~VirtualBackground() override { Filters::SetInstallFolders({}); }

  void Install(const std::string& set) {
    const fs::path libraries = test_support::Home() / "components" / set;
    fs::create_directories(libraries);
    for (const auto& library : fs::directory_iterator(kBuiltComponents / set))
      fs::copy_file(library.path(), libraries / library.path().filename(), fs::copy_options::overwrite_existing);
    for (const char* file : {"config.json", "model.bin", "model.json.en"})
      test_support::WriteFile(models_ / file, "{}");
    Filters::SetInstallFolders({QString::fromStdString(libraries.string()), QString::fromStdString(models_.string())});
    libraries_ = libraries;
  }
  // An export of the stand-in's libraries, which the filters have loaded.
  int Read(const char* library, const char* function) const {
    QLibrary loaded(QString::fromStdString((libraries_ / library).string()));
    auto* read = reinterpret_cast<int (*)()>(loaded.resolve(function));
    return read ? read() : -1;
  }

  fs::path libraries_;
  const fs::path models_ = test_support::Home() / "model";
};

constexpr int kWidth = 64;
constexpr int kHeight = 48;

std::vector<uint8_t> GreyNV12() {
  std::vector<uint8_t> frame(kWidth * kHeight * 3 / 2, 128);
  std::fill_n(frame.begin(), kWidth * kHeight, 100);
  return frame;
}

TEST_F(VirtualBackground, APictureReplacesTheBackgroundAroundThePersonAndStaysInstalled) {
  Filters filters;
  const std::string red(4 * 4 * 3, '\0');
  std::string picture = red;
  for (size_t i = 0; i < picture.size(); i += 3) picture[i] = char(255);
  filters.SetVirtualBKRgb(picture.data(), 4, 4);
  ASSERT_EQ(filters.VQN_InitIfNotAndSetBkg(), 0);

  std::vector<uint8_t> frame = GreyNV12();
  ASSERT_EQ(filters.VQN_InitIfNotAndBlur(frame.data(), kWidth, kHeight, nullptr), 0);
  const size_t centre = kHeight / 2 * kWidth + kWidth / 2;
  EXPECT_EQ(frame[centre], 100) << "the person";
  // Pure red in BT.601: Y 82, U 90, V 240.
  EXPECT_EQ(frame[0], 82);
  EXPECT_EQ(frame[kWidth * kHeight], 90);
  EXPECT_EQ(frame[kWidth * kHeight + 1], 240);

  std::vector<float> mask(kWidth * kHeight + 10, -1);
  ASSERT_EQ(filters.VQN_InitIfNotAndBlur(frame.data(), kWidth, kHeight, mask.data()), 0);
  EXPECT_EQ(mask[centre], 1.0f);
  EXPECT_EQ(mask[0], 0.0f);

  // A background was used: switching off keeps the segmentation for the next time.
  EXPECT_EQ(filters.UnInitVQNEnvIfNotUsed(), 0);
  EXPECT_EQ(Read("libvqn.so", "VqnDoubleLiveSegments"), 1);
  EXPECT_EQ(Traced("[VQN_RENDER]level:3, buff:segmentation stand-in: context made"), 1);
  EXPECT_EQ(Traced("a quiet line"), 0) << "levels up to 2 stay out of the log";
}

TEST_F(VirtualBackground, BlurAveragesTheBackgroundAndANewFrameSizeSetsTheBackgroundAgain) {
  Filters filters;
  std::vector<uint8_t> frame = GreyNV12();
  for (int x = 0; x < kWidth; x += 2) frame[x] = 0;  // The first block's row alternates 0 and 100.
  ASSERT_EQ(filters.VQN_InitIfNotAndBlur(frame.data(), kWidth, kHeight, nullptr), 0);
  EXPECT_EQ(frame[0], (8 * 0 + 248 * 100) / 256);
  EXPECT_EQ(frame[1], frame[0]);
  const int sets = Read("libvqn.so", "VqnDoubleBackgroundSets");

  std::vector<uint8_t> small(32 * 24 * 3 / 2, 128);
  ASSERT_EQ(filters.VQN_InitIfNotAndBlur(small.data(), 32, 24, nullptr), 0);
  EXPECT_EQ(Read("libvqn.so", "VqnDoubleBackgroundSets"), sets + 1);
  ASSERT_EQ(filters.VQN_InitIfNotAndBlur(small.data(), 32, 24, nullptr), 0);
  EXPECT_EQ(Read("libvqn.so", "VqnDoubleBackgroundSets"), sets + 1);

  // Filters that never set a background release the segmentation when switched off; these set one for each size.
  EXPECT_EQ(filters.UnInitVQNEnvIfNotUsed(), 0);
  EXPECT_EQ(Read("libvqn.so", "VqnDoubleLiveSegments"), 1);
  Filters unused;
  ASSERT_EQ(unused.LoadAndInitVQN(), 0);
  EXPECT_EQ(Read("libvqn.so", "VqnDoubleLiveSegments"), 2);
  EXPECT_EQ(unused.UnInitVQNEnvIfNotUsed(), 0);
  EXPECT_EQ(Read("libvqn.so", "VqnDoubleLiveSegments"), 1);
  EXPECT_EQ(Read("libvqn_core.so", "VqnDoubleLiveContexts"), 1);
}

TEST_F(VirtualBackground, FiltersThatUsedABackgroundReleaseTheSegmentationAndTheContextWhenDestroyed) {
  {
    Filters filters;
    const std::string picture(4 * 4 * 3, '\x40');
    filters.SetVirtualBKRgb(picture.data(), 4, 4);
    ASSERT_EQ(filters.VQN_InitIfNotAndSetBkg(), 0);
    EXPECT_EQ(filters.UnInitVQNEnvIfNotUsed(), 0);
    EXPECT_EQ(Read("libvqn.so", "VqnDoubleLiveSegments"), 1);
  }
  EXPECT_EQ(Read("libvqn.so", "VqnDoubleLiveSegments"), 0);
  EXPECT_EQ(Read("libvqn_core.so", "VqnDoubleLiveContexts"), 0);
}

TEST_F(VirtualBackground, MissingLibrariesAndExportsAreReportedAndAPartialLoadNeverCountsAsLoaded) {
  {
    fs::remove(libraries_ / "libvqn_media.so");
    Filters filters;
    EXPECT_EQ(filters.LoadVqnDll(), Filters::kLibraryMissing);
    EXPECT_EQ(filters.LoadVqnDll(), Filters::kLibraryMissing) << "the other two alone are not enough";
    EXPECT_EQ(filters.LoadAndInitVQN(), Filters::kLibraryMissing);
    EXPECT_EQ(Traced("虚拟背景相关程序文件加载失败!"), 3);
  }
  Install("virtual_bk_incomplete");
  Filters filters;
  EXPECT_EQ(filters.LoadVqnDll(), 0);
  EXPECT_EQ(filters.LoadAndInitVQN(), Filters::kEntryPointMissing);
  EXPECT_EQ(filters.VQN_InitIfNotAndSetBkg(), Filters::kEntryPointMissing);
  EXPECT_EQ(Traced("GetProcAddress fail!"), 1) << "the status is remembered";
}

TEST_F(VirtualBackground, AFailedInitialisationIsRememberedUntilReleasedAndAnUnsupportedEngineIs100) {
  Filters filters;
  fs::remove(models_ / "model.bin");
  EXPECT_EQ(filters.LoadAndInitVQN(), Filters::kSegmentCreateFailed);
  test_support::WriteFile(models_ / "model.bin", "{}");
  EXPECT_EQ(filters.LoadAndInitVQN(), Filters::kSegmentCreateFailed) << "not tried again";
  EXPECT_EQ(Traced("VQNHumanSegmentCreate fail, errcode:6"), 1);
  EXPECT_EQ(Read("libvqn_core.so", "VqnDoubleLiveContexts"), 0) << "the context went with the failure";
  EXPECT_EQ(filters.UnInitVQNEnvIfNotUsed(), 0);
  EXPECT_EQ(filters.LoadAndInitVQN(), 0);
  EXPECT_EQ(filters.UnInitVQNEnvIfNotUsed(), 0);

  test_support::WriteFile(libraries_ / "unsupported", "");
  EXPECT_EQ(filters.LoadAndInitVQN(), Filters::kCpuUnsupported);
  test_support::WriteFile(libraries_ / "fail_background", "");
  fs::remove(libraries_ / "unsupported");
  EXPECT_EQ(filters.UnInitVQNEnvIfNotUsed(), 0);
  EXPECT_EQ(filters.VQN_InitIfNotAndSetBkg(), Filters::kSetBackgroundFailed);
}

}  // namespace
