/*
 * Checks the video denoiser and the low-light brightener, both created through the engine
 * interface. Clips has ffmpeg write a clean raw yuv420p picture and derive a noisy and a darkened
 * copy from it; a test loads a copy, feeds it to an engine frame by frame and judges the outcome
 * with LumaPsnr or MeanLuma. Other tests send synthetic frames through both the engine and the
 * implementation class or kernel it should have picked, and require identical bytes. Engines are
 * made from a Context and destroyed while it is still alive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "compute/vqn/api/vqn_api.h"
#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/engine/data_report.h"
#include "compute/vqn/engine/model_engine.h"
#include "compute/vqn/image/denoise/video_denoise_impl.h"
#include "compute/vqn/image/lowlight/low_light.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

// The two model-less image engines through the engine framework, on clips that ffmpeg makes and measures.
namespace vqn {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr size_t kLuma = kWidth * kHeight;
// A yuv420p frame is the luma plane followed by two quarter-size chroma planes, here 76800 + 38400
// = 115200 bytes. Clips are walked in steps of this size.
constexpr size_t kFrame = kLuma * 3 / 2;
const std::string kSize = std::to_string(kWidth) + "x" + std::to_string(kHeight);

struct Context {
  Context() {
    VqnInitParam_* init = nullptr;
    EXPECT_EQ(MISTRA_VqnGetInitParam4CPU(0, &init), VQN_OK);
    init->parallel_task_count = 1;  // one worker, so one filter sees every frame
    EXPECT_EQ(MISTRA_VqnInitialize(init, &handle), VQN_OK);
  }
  ~Context() { EXPECT_EQ(MISTRA_VqnUninitialize(handle), VQN_OK); }
  VqnContext* get() const { return static_cast<VqnContext*>(handle); }

  VqnContextHandle handle = nullptr;
};

// A file that cannot be opened yields an empty vector rather than an error, so callers that depend
// on the content check the size.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary, so it is flushed and closed when this statement ends and ffmpeg can
  // read the whole file right afterwards.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Raw video has no header, so ffmpeg must be told format, pixel layout and size, and these options
// must come before the -i they apply to.
test_support::Command RawInput(const std::filesystem::path& path) {
  return {"-f", "rawvideo", "-pix_fmt", "yuv420p", "-s", kSize, "-i", path.string()};
}

// ffmpeg's test picture: one second of it, and the same with temporal noise on every plane.
struct Clips {
  // The clean clip has to be written first, because the other two are filtered from that file.
  Clips() {
    test_support::OutputOf({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                            "testsrc2=size=" + kSize + ":rate=30:duration=1", "-pix_fmt", "yuv420p", "-f", "rawvideo",
                            clean.string()});
    auto noise = Ffmpeg(clean, "noise=alls=24:allf=t", noisy);
    auto dark = Ffmpeg(clean, "lutyuv=y=val*0.3", darkened);
  }

  static std::string Ffmpeg(const std::filesystem::path& in, const std::string& filter,
                            const std::filesystem::path& out) {
    test_support::Command command = {"ffmpeg", "-v", "error", "-y"};
    auto input = RawInput(in);
    command.insert(command.end(), input.begin(), input.end());
    for (const std::string& arg :
         {std::string("-vf"), filter, std::string("-f"), std::string("rawvideo"), out.string()})
      command.push_back(arg);
    return test_support::OutputOf(command);
  }

  // Members are initialized in declaration order, so the folder must stay above the paths built
  // from it; all of them are ready before the constructor body runs.
  std::filesystem::path folder = test_support::Home();
  std::filesystem::path clean = folder / "clean.yuv", noisy = folder / "noisy.yuv", darkened = folder / "dark.yuv";
};

// The mean luma PSNR of a clip against the clean one, as ffmpeg measures it.
double LumaPsnr(const std::filesystem::path& clip, const std::filesystem::path& reference) {
  // The psnr filter logs its summary at info level, so a quieter setting would leave nothing to
  // parse; -nostats keeps progress lines out of that log.
  test_support::Command command = {"ffmpeg", "-v", "info", "-nostats"};
  for (const auto& path : {clip, reference}) {
    auto input = RawInput(path);
    command.insert(command.end(), input.begin(), input.end());
  }
  for (const char* arg : {"-lavfi", "psnr", "-f", "null", "-"}) command.push_back(arg);
  auto result = test_support::RunCommand(command);
  EXPECT_EQ(result.status, 0) << result.errors;
  std::smatch match;
  // The pattern accepts digits only. For clips with identical luma ffmpeg prints "inf", which does
  // not match, so the expectation fails and 0.0 is returned.
  EXPECT_TRUE(std::regex_search(result.errors, match, std::regex(R"(PSNR y:([0-9.]+))"))) << result.errors;
  return match.empty() ? 0.0 : std::stod(match[1]);
}

// Averages only the luma bytes, skipping the chroma at the end of each frame and ignoring a
// trailing partial frame. The clip must hold at least one whole frame, or the division is 0 / 0.
double MeanLuma(const std::vector<uint8_t>& clip) {
  double total = 0;
  size_t count = 0;
  for (size_t frame = 0; frame + kFrame <= clip.size(); frame += kFrame)
    for (size_t i = 0; i < kLuma; ++i, ++count) total += clip[frame + i];
  return total / static_cast<double>(count);
}

TEST(VideoDenoiseEngine, BothGenerationsRaiseTheLumaPsnrOfANoisyClipAndKeepItsChroma) {
  Clips clips;
  Context context;
  const auto noisy = ReadFile(clips.noisy);
  // One second at 30 frames per second gives 30 frames, or 3456000 bytes. The loop below hands out
  // a pointer per frame step, so a partial last frame would let the engine run past the buffer.
  ASSERT_EQ(noisy.size(), 30 * kFrame);
  const double before = LumaPsnr(clips.noisy, clips.clean);
  for (bool v2 : {false, true})
    for (VqnRunningMode_ mode : {VQNRUNNINGMODE_C, VQNRUNNINGMODE_DEFAULT}) {
      SCOPED_TRACE(::testing::Message() << (v2 ? "second" : "first") << " generation, mode " << mode);
      VqnEngine* engine = nullptr;
      ASSERT_EQ(CreateVqnVideoDenoiseEngine(context.get(), kWidth, kHeight, 3, mode, &engine, v2), VQN_OK);
      // Each of the four combinations gets a new engine and its own copy of the noisy clip, so
      // neither filter history nor filtered pixels carry over.
      auto clip = noisy;
      for (size_t frame = 0; frame < clip.size(); frame += kFrame) {
        void* data[] = {clip.data() + frame};
        ASSERT_EQ(engine->DoProcessInplace(data), VQN_OK);
        // Chroma fills bytes 76800 to 115199 of the frame and must come back bit for bit as it was
        // in the noisy input.
        EXPECT_TRUE(
            std::equal(clip.begin() + frame + kLuma, clip.begin() + frame + kFrame, noisy.begin() + frame + kLuma));
      }
      auto denoised = clips.folder / "denoised.yuv";
      WriteFile(denoised, clip);
      double after = LumaPsnr(denoised, clips.clean);
      // The noise filter touches all planes, but only luma is denoised, so the gain of more than 2
      // dB is asked of the luma figure alone.
      EXPECT_GT(after, before + 2.0) << before << " dB before";
      RecordProperty(std::string(v2 ? "second" : "first") + "_mode" + std::to_string(mode) + "_luma_psnr",
                     std::to_string(before) + " dB to " + std::to_string(after) + " dB");
      EXPECT_EQ(DestroyVqnEngine(engine), VQN_OK);
    }
}

TEST(VideoDenoiseEngine, RunsTheImplementationOfItsModeAndReportsItsShape) {
  Context context;
  const bool avx2 = VqnDevInfo::IsSupportAVX2(nullptr);
  for (bool v2 : {false, true})
    for (VqnRunningMode_ mode : {VQNRUNNINGMODE_C, VQNRUNNINGMODE_AVX, VQNRUNNINGMODE_NEON}) {
      VqnEngine* engine = nullptr;
      ASSERT_EQ(CreateVqnVideoDenoiseEngine(context.get(), 37, 21, 1, mode, &engine, v2), VQN_OK);
      std::shared_ptr<VqnVideoDenoiseImpl> expected;
      // The vector class is expected only when AVX is requested and the processor has AVX2. AVX
      // without AVX2, and NEON, are expected to give the same bytes as the plain class.
      bool wide = mode == VQNRUNNINGMODE_AVX && avx2;
      if (v2)
        expected = wide ? std::make_shared<VqnVideoDenoiseImplAVX_V2>() : std::make_shared<VqnVideoDenoiseImpl_V2>();
      else
        expected = wide ? std::make_shared<VqnVideoDenoiseImplAVX>() : std::make_shared<VqnVideoDenoiseImpl>();
      // Initialized once, outside the frame loop, so that any state the filter builds up advances
      // in step with the engine's over the four frames.
      expected->Initialize(nullptr, 37, 21, 1);
      for (uint32_t t = 0; t < 4; ++t) {
        std::vector<uint8_t> frame(37 * 21 * 3 / 2), mirror;
        // The pattern shifts with t, so successive frames differ: byte 1 is 37 in frame 0 and (37
        // + 202) % 251 = 239 in frame 2.
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>((i * 37 + t * 101) % 251);
        mirror = frame;
        void* data[] = {frame.data()};
        ASSERT_EQ(engine->DoProcessInplace(data), VQN_OK);
        expected->DenoiseProcess(nullptr, mirror.data());
        ASSERT_EQ(frame, mirror) << "mode " << mode << " frame " << t;
      }
      VqnBlobDimension_ dimension{};
      EXPECT_EQ(engine->GetBlobDimension("any", dimension), VQN_OK);
      EXPECT_EQ(dimension.w, 1165);  // 37 × 21 × 1.5, truncated
      EXPECT_EQ(dimension.n * dimension.c * dimension.h, 1);
      void* nothing[] = {nullptr};
      // The denoiser works in place only. This refused call comes before the count is read below,
      // which shows that it is not counted as a forward pass.
      EXPECT_EQ(engine->DoProcess(nothing, nothing), VQN_ERR_NOT_SUPPORTED);
      EXPECT_EQ(engine->ClearCalcCache(), VQN_OK);
      bool available = false;
      int32_t reason = 0;
      EXPECT_EQ(engine->IsAvailable(available, reason), VQN_OK);
      EXPECT_TRUE(available);
      EXPECT_EQ(reason, -1);
      EXPECT_EQ(engine->data_report()->forward_count(), 4u);
      EXPECT_EQ(DestroyVqnEngine(engine), VQN_OK);
    }
}

TEST(LowLightEngine, BrightensADarkenedClipAndSaysSo) {
  Clips clips;
  Context context;
  const auto dark = ReadFile(clips.darkened);
  for (VqnRunningMode_ mode : {VQNRUNNINGMODE_C, VQNRUNNINGMODE_DEFAULT}) {
    VqnEngine* engine = nullptr;
    ASSERT_EQ(CreateVqnLowlightEngine(context.get(), kWidth, kHeight, 0, 0, mode, &engine), VQN_OK);
    auto clip = dark;
    for (size_t frame = 0; frame < clip.size(); frame += kFrame) {
      bool enhanced = false;
      void* in[] = {clip.data() + frame};
      // The first output slot may be null because the result is written over the input; the second
      // receives the flag telling whether the frame was enhanced.
      void* out[] = {nullptr, &enhanced};
      ASSERT_EQ(engine->DoProcess(in, out), VQN_OK);
      EXPECT_TRUE(enhanced);
    }
    // Both means cover the whole clip, so the brightening must exceed half again the dark level on
    // average, not in every frame.
    EXPECT_GT(MeanLuma(clip), MeanLuma(dark) * 1.5) << "mode " << mode;
    VqnBlobDimension_ dimension{};
    EXPECT_EQ(engine->GetBlobDimension(nullptr, dimension), VQN_OK);
    EXPECT_EQ(dimension.n, 1);
    EXPECT_EQ(dimension.c, 1);
    EXPECT_EQ(dimension.h, kHeight);
    EXPECT_EQ(dimension.w, kWidth);
    void* data[] = {clip.data()};
    auto before = clip;
    // The reverse of the denoiser: here the in-place call is the unsupported one, and it must
    // leave the clip untouched.
    EXPECT_EQ(engine->DoProcessInplace(data), VQN_ERR_NOT_SUPPORTED);
    EXPECT_EQ(clip, before);
    EXPECT_EQ(engine->Config("any", "thing"), VQN_OK);
    EXPECT_EQ(DestroyVqnEngine(engine), VQN_OK);
  }
}

TEST(LowLightEngine, RunsTheKernelOfItsModeOnFramesBeyondTheOldLimits) {
  Context context;
  const int width = 3840, height = 2160;
  VqnLowLight table;
  table.Init();
  for (VqnRunningMode_ mode : {VQNRUNNINGMODE_C, VQNRUNNINGMODE_AVX}) {
    VqnEngine* engine = nullptr;
    ASSERT_EQ(CreateVqnLowlightEngine(context.get(), width, height, 0, 0, mode, &engine), VQN_OK);
    // Only a luma plane is allocated, with no chroma behind it, so the engine may touch no more
    // than width * height bytes.
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height);
    // Values stay below 90 to keep the plane dark, and the row number is added so that rows
    // differ: i = 3841 gives (26887 + 1) % 90 = 68.
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>((i * 7 + i / width) % 90);
    auto expected = frame;
    // Picks the kernel the engine should pick, falling back to the scalar one when AVX2 is absent.
    // The two round differently, so comparing with the wrong one could fail.
    if (mode == VQNRUNNINGMODE_AVX && VqnDevInfo::IsSupportAVX2(nullptr)) {
      std::vector<uint8_t> scratch(frame.size()), means(width);
      LowLightProcess_AVX_Impl(scratch.data(), expected.data(), means.data(), table.table(), width, height);
    } else {
      table.LowLightProcessing(expected.data(), width, height);
    }
    bool enhanced = false;
    void* in[] = {frame.data()};
    void* out[] = {nullptr, &enhanced};
    ASSERT_EQ(engine->DoProcess(in, out), VQN_OK);
    EXPECT_EQ(frame, expected) << "mode " << mode;
    EXPECT_EQ(DestroyVqnEngine(engine), VQN_OK);
  }
}

TEST(ImageEngines, RefuseAnEmptyFrameSize) {
  Context context;
  VqnEngine* engine = nullptr;
  EXPECT_EQ(CreateVqnVideoDenoiseEngine(context.get(), 0, 10, 1, VQNRUNNINGMODE_C, &engine, false),
            VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(CreateVqnLowlightEngine(context.get(), 10, -2, 0, 0, VQNRUNNINGMODE_C, &engine), VQN_ERR_INVALID_PARAM);
  // Neither a zero width nor a negative height may leave anything in the output pointer.
  EXPECT_EQ(engine, nullptr);
  EXPECT_EQ(DestroyVqnEngine(nullptr), VQN_ERR_INVALID_PARAM);
}

}  // namespace
}  // namespace vqn
