// The beauty plug-in's stand-in: brightens the luma of each frame by four steps for each level of effect 2 ("亮白").
// Beside the library, a file "fail_init" makes Init fail and "slow" makes each frame take 40 ms.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/PIPAndBeautify/AdvancedBeautify/quarn_meiyan_plugin.h"

// C linkage keeps the exported names unmangled, so they can be looked up by plain name. The
// visibility attribute exports them even if the build hides symbols by default.
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kBrightenEffect = 2;
constexpr int kStepsPerLevel = 4;
constexpr auto kSlowFrame = std::chrono::milliseconds(40);

std::atomic<int> s_live = 0;
std::atomic<int> s_frames = 0;
std::mutex s_mutex;
std::string s_lastFolder;  // As Init was given it.

class Plugin final : public IQuarnMeiyanPlugin {
 public:
  bool Init(const char* folder) override {
    std::string path = folder;
    {
      const std::lock_guard lock(s_mutex);
      // Stored before the separators change, so a test sees exactly what the caller passed.
      s_lastFolder = path;
    }
    // On Linux a backslash is an ordinary character in a file name, so the marker files would not
    // be found without this.
    std::replace(path.begin(), path.end(), '\\', '/');
    folder_ = path;
    return !std::filesystem::exists(folder_ / "fail_init");
  }
  void Reserved() override {}
  void Enable(bool enable) override { enabled_ = enable; }
  void SetEffectLevel(const int& effect, int level) override {
    const std::lock_guard lock(mutex_);
    levels_[effect] = level;
  }
  // Returns 1 and leaves the frame alone while disabled, and such frames are not counted.
  int ProcessFrame(uint8_t* nv12, int width, int height) override {
    if (!enabled_) return 1;
    // Looked up for each frame, so a test can add or remove the marker while frames are running.
    if (std::filesystem::exists(folder_ / "slow")) {
      const auto until = std::chrono::steady_clock::now() + kSlowFrame;
      while (std::chrono::steady_clock::now() < until) {
      }
    }
    int level = 0;
    {
      const std::lock_guard lock(mutex_);
      // An effect that was never set gets level 0 here, which leaves the luma as it is. The lookup
      // can insert into the map, so it needs the lock.
      level = levels_[kBrightenEffect];
    }
    // Covers only the first width * height bytes, the luma plane, and leaves the chroma behind it.
    // At level 5 the step is 20: 100 becomes 120, and 240 stops at 255.
    for (size_t i = 0; i < size_t(width) * height; ++i)
      nv12[i] = uint8_t(std::min(255, nv12[i] + level * kStepsPerLevel));
    ++s_frames;
    return 0;
  }

 private:
  std::filesystem::path folder_;
  std::atomic<bool> enabled_ = false;
  std::mutex mutex_;
  std::map<int, int> levels_;
};

}  // namespace

PLUGIN_EXPORT IQuarnMeiyanPlugin* CreateQuarnMeiyanPlugin() {
  ++s_live;
  return new Plugin;
}

PLUGIN_EXPORT void DistoryQuarnMeiyanPlugin(IQuarnMeiyanPlugin* plugin) {
  // The cast makes the delete run on the type that was created, so the pointer must come from the
  // create function above.
  delete static_cast<Plugin*>(plugin);
  --s_live;
}

// What a test reads back.
PLUGIN_EXPORT int BeautyDoubleLiveObjects() { return s_live; }
PLUGIN_EXPORT int BeautyDoubleFrames() { return s_frames; }
PLUGIN_EXPORT const char* BeautyDoubleLastInitFolder() {
  const std::lock_guard lock(s_mutex);
  return s_lastFolder.c_str();
}
