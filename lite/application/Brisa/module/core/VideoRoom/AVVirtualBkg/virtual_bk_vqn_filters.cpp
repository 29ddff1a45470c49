/*
 * Loads segmentation libraries at run time, sets up an engine and applies a background, a blur or
 * a mask to NV12 frames. Work passes through three stages: libraries loaded, entry points
 * resolved, then a context and a segmentation created. m_loadMutex guards the first two,
 * m_envMutex the handles and the background picture. Where both are needed m_envMutex is taken
 * first, and that order has to stay. A picture from SetVirtualBKRgb reaches the segmentation
 * through VQN_InitIfNotAndSetBkg or with a frame of a new size. Releasing drops the handles but
 * leaves the libraries loaded.
 */
#include "lite/application/Brisa/module/core/VideoRoom/AVVirtualBkg/virtual_bk_vqn_filters.h"

#include <QDir>

#include "lite/application/Brisa/util/misc/files.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "platform/system/folders.h"

namespace {

constexpr char kSegmentLibrary[] = "libvqn.so";
constexpr char kRuntimeLibrary[] = "libvqn_core.so";
constexpr char kMediaLibrary[] = "libvqn_media.so";
constexpr char kMetalKernel[] = "vQN/vqnmetalkernel_mac.metallib";
constexpr int kLowestLoggedLevel = 3;

std::mutex s_foldersMutex;
CZuzVirtualBKVqnFilters::Folders s_folders;

// Leaves the pointer null if the library has no such name. The cast cannot check the signature, so
// the type of `function` has to match the library's own.
template <class Function>
void Resolve(QLibrary& library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library.resolve(name));
}

}  // namespace

CZuzVirtualBKVqnFilters::Folders CZuzVirtualBKVqnFilters::InstallFolders() {
  const std::lock_guard lock(s_foldersMutex);
  // An override without a libraries folder is ignored as a whole, its models folder too.
  if (!s_folders.libraries.isEmpty()) return s_folders;
  const auto bundle = QString::fromStdString(platform::system::BundleFolder().string());
  return {bundle + "/Frameworks/virtual_bk", BaseLib::PlatformUtil::GetResPath() + "/virtual_bk/model"};
}

// Has to come before the first load to affect the libraries, as loaded ones are not replaced. The
// models folder is read whenever a segmentation is created.
void CZuzVirtualBKVqnFilters::SetInstallFolders(Folders folders) {
  const std::lock_guard lock(s_foldersMutex);
  s_folders = std::move(folders);
}

// A used background keeps the segmentation only for the filters' next use, and there is none after this.
CZuzVirtualBKVqnFilters::~CZuzVirtualBKVqnFilters() {
  const std::lock_guard lock(m_envMutex);
  ReleaseLocked();
}

int CZuzVirtualBKVqnFilters::LoadVqnDll() {
  if (m_loaded) return kOk;
  const std::lock_guard lock(m_loadMutex);
  return LoadLocked();
}

// Needs m_loadMutex held. Libraries already loaded are passed over, so a repeated call goes on
// from the one that failed.
int CZuzVirtualBKVqnFilters::LoadLocked() {
  if (m_loaded) return kOk;
  const QDir folder(InstallFolders().libraries);
  for (auto [library, name] :
       {std::pair{&m_segmentLibrary, kSegmentLibrary}, std::pair{&m_runtimeLibrary, kRuntimeLibrary},
        std::pair{&m_mediaLibrary, kMediaLibrary}}) {
    if (library->isLoaded()) continue;
    library->setFileName(folder.filePath(name));
    if (!library->load()) {
      ZUZ_ERROR("虚拟背景相关程序文件加载失败!");
      ZUZ_LOG("vqn", "{}", library->errorString());
      return kLibraryMissing;
    }
  }
  // Only all three together count: a later call after a partial load must not report success.
  m_loaded = true;
  return kOk;
}

// -1 means not tried yet; any other outcome, a failure too, is returned by later calls. A library
// missing the first time therefore stays kLibraryMissing here, even if LoadVqnDll succeeds
// afterwards. The status is read again under the lock because another thread may have finished
// meanwhile.
int CZuzVirtualBKVqnFilters::LoadVqnDllAndGetFunc() {
  if (const int status = m_loadStatus; status != -1) return status;
  const std::lock_guard lock(m_loadMutex);
  if (const int status = m_loadStatus; status != -1) return status;
  if (LoadLocked() != kOk) return m_loadStatus = kLibraryMissing;
  if (!m_getInitParam4CPU) {
    Resolve(m_runtimeLibrary, "VQNGetInitParam4Metal", m_getInitParam4Metal);
    Resolve(m_runtimeLibrary, "VQNGetInitParam4CPU", m_getInitParam4CPU);
    Resolve(m_runtimeLibrary, "VQNGetInitParam4D3D", m_getInitParam4D3D);
    Resolve(m_runtimeLibrary, "VQNInitialize", m_initialize);
    Resolve(m_runtimeLibrary, "VQNUninitialize", m_uninitialize);
    Resolve(m_runtimeLibrary, "VQNSetLogFuncSimple", m_setLogFuncSimple);
    Resolve(m_segmentLibrary, "VQNHumanSegmentCreate", m_segmentCreate);
    Resolve(m_segmentLibrary, "VQNHumanSegmentDestroy", m_segmentDestroy);
    Resolve(m_segmentLibrary, "VQNHumanSegmentProcess", m_segmentProcess);
    Resolve(m_segmentLibrary, "VQNHumanSegmentBlur", m_segmentBlur);
    Resolve(m_segmentLibrary, "VQNHumanSegmentSetBackground", m_segmentSetBackground);
    Resolve(m_segmentLibrary, "VQNHumanSegmentConfirmIsSupport", m_segmentConfirmIsSupport);
  }
  // The Metal entry point is optional.
  const bool complete = m_getInitParam4CPU && m_getInitParam4D3D && m_initialize && m_uninitialize &&
                        m_setLogFuncSimple && m_segmentCreate && m_segmentDestroy && m_segmentProcess &&
                        m_segmentBlur && m_segmentSetBackground && m_segmentConfirmIsSupport;
  if (!complete) {
    ZUZ_ERROR("GetProcAddress fail!");
    return m_loadStatus = kEntryPointMissing;
  }
  return m_loadStatus = kOk;
}

// Remembers its outcome in m_initStatus until ReleaseLocked resets it, so a failed setup is
// reported again without a new attempt. A failed load is kept in m_loadStatus instead and leaves
// m_initStatus at -1.
int CZuzVirtualBKVqnFilters::InitVQNEnvAndGetHandles() {
  const std::lock_guard lock(m_envMutex);
  if (const int status = m_initStatus; status != -1) return status;
  if (const int status = LoadVqnDllAndGetFunc(); status != kOk) return status;
  m_setLogFuncSimple(&CZuzVirtualBKVqnFilters::OnVQNLog);
  // For these three results, 0 means that the engine is supported.
  const int d3d = m_segmentConfirmIsSupport(Vqn::kEngineD3DHalf);
  const int cpu = m_segmentConfirmIsSupport(Vqn::kEngineCpu);
  const int metal = m_segmentConfirmIsSupport(Vqn::kEngineMetalHalf);
  ZUZ_INFO("VQNHumanSegmentConfirmIsSupport D3D_FP16:{}, AVX:{}, supportMETAL_FP16:{}", d3d, cpu, metal);

  const bool mac = BaseLib::Base::GetPlatformType() == ZUZ_PLATFORM_MAC;
  const int device = mac ? 2 : 0;
  void* params = nullptr;
  int engine = Vqn::kEngineCpu;
  // D3D is preferred, then Metal, then the CPU. If only Metal and the CPU are supported, an Intel
  // Mac takes Metal and an ARM Mac the CPU. When the chosen engine fails to set up, the call ends
  // with its error and the next engine is not tried.
  if (d3d == 0) {
    engine = Vqn::kEngineD3DHalf;
    if (const int code = m_getInitParam4D3D(device, 0, 0, &params); code != 0 || !params) {
      ZUZ_ERROR("VQNGetInitParam4D3D fail, errcode:{}", code);
      return m_initStatus = kD3DParamsFailed;
    }
  } else if (metal == 0 && mac && !BaseLib::PlatformUtil::IsCurrentCPUArchARM()) {
    engine = Vqn::kEngineMetalHalf;
    const QString kernel = QDir(BaseLib::PlatformUtil::GetResPath()).filePath(kMetalKernel);
    if (!Zuz::Misc::IsFileExist(kernel)) {
      ZUZ_ERROR("VQNGetInitParam4DMetal fail, metallib file not exist:{}", kernel);
      return m_initStatus = kMetalParamsFailed;
    }
    // May be null even after a successful load, since the completeness check leaves it out.
    if (!m_getInitParam4Metal) {
      ZUZ_ERROR("VQNGetInitParam4DMetal fail, errcode:{}", -1);
      return m_initStatus = kMetalParamsFailed;
    }
    if (const int code = m_getInitParam4Metal(device, kernel.toUtf8().constData(), &params); code != 0 || !params) {
      ZUZ_ERROR("VQNGetInitParam4DMetal fail, errcode:{}", code);
      return m_initStatus = kMetalParamsFailed;
    }
  } else {
    if (cpu != 0) {
      ZUZ_REPORT(AssertCheck, "supportAVX == 0");
      return m_initStatus = kCpuUnsupported;
    }
    if (const int code = m_getInitParam4CPU(device, &params); code != 0 || !params) {
      ZUZ_ERROR("VQNGetInitParam4CPU fail, errcode:{}", code);
      return m_initStatus = kCpuParamsFailed;
    }
  }
  if (const int code = m_initialize(params, &m_context); code != 0 || !m_context) {
    ZUZ_ERROR("VQNInitialize fail, errcode:{}", code);
    // The call may have failed and still written to the handle; null keeps ReleaseLocked from
    // using it.
    m_context = nullptr;
    return m_initStatus = kInitializeFailed;
  }
  // A named copy, because the pointer from constData has to stay valid during the call below.
  const QByteArray models = InstallFolders().models.toUtf8();
  if (const int code = m_segmentCreate(m_context, models.constData(), engine, &m_segment); code != 0 || !m_segment) {
    ZUZ_ERROR("VQNHumanSegmentCreate fail, errcode:{}", code);
    m_segment = nullptr;
    // The context was already initialized, and once its pointer is cleared ReleaseLocked can no
    // longer release it.
    m_uninitialize(m_context);
    m_context = nullptr;
    return m_initStatus = kSegmentCreateFailed;
  }
  return m_initStatus = kOk;
}

int CZuzVirtualBKVqnFilters::LoadAndInitVQN() {
  if (const int status = LoadVqnDllAndGetFunc(); status != kOk) return status;
  return InitVQNEnvAndGetHandles();
}

// Copies the picture at three bytes per pixel, so 1920 x 1080 takes 6220800 bytes. A null or empty
// picture only zeroes the size, which SetBackgroundLocked reads as no picture. Nothing is handed
// to the segmentation yet.
void CZuzVirtualBKVqnFilters::SetVirtualBKRgb(const char* rgb, int width, int height) {
  const std::lock_guard lock(m_envMutex);
  if (!rgb || width <= 0 || height <= 0) {
    m_backgroundWidth = m_backgroundHeight = 0;
    return;
  }
  m_background.assign(rgb, size_t(width) * height * 3);
  m_backgroundWidth = width;
  m_backgroundHeight = height;
  m_backgroundUsed = true;
}

// Needs m_envMutex held. Without a picture the library is given null and a size of 0 x 0.
int CZuzVirtualBKVqnFilters::SetBackgroundLocked() {
  if (!m_segment) {
    ZUZ_REPORT(RequireCheck, "m_segment");
    return kHandlesMissing;
  }
  const bool picture = m_backgroundWidth > 0 && m_backgroundHeight > 0;
  const auto* rgb = picture ? reinterpret_cast<const uint8_t*>(m_background.data()) : nullptr;
  if (const int code = m_segmentSetBackground(m_segment, rgb, m_backgroundWidth, m_backgroundHeight); code != 0) {
    ZUZ_ERROR("VQNHumanSegmentSetBackground fail, errcode:{}", code);
    return kSetBackgroundFailed;
  }
  m_backgroundUsed = true;
  return kOk;
}

int CZuzVirtualBKVqnFilters::VQN_InitIfNotAndSetBkg() {
  if (const int status = LoadAndInitVQN(); status != kOk) return status;
  const std::lock_guard lock(m_envMutex);
  return SetBackgroundLocked();
}

// With `mask` the segmentation writes its result there. Without it the blur has nv12 as both
// source and destination, so the caller's frame is changed in place.
int CZuzVirtualBKVqnFilters::VQN_InitIfNotAndBlur(uint8_t* nv12, int width, int height, float* mask) {
  if (const int status = LoadAndInitVQN(); status != kOk) return status;
  const std::lock_guard lock(m_envMutex);
  // A new frame size hands the background over again. A failure there is logged but does not stop
  // the frame.
  if (width != m_lastFrameWidth || height != m_lastFrameHeight) {
    if (m_segment) SetBackgroundLocked();
    m_lastFrameWidth = width;
    m_lastFrameHeight = height;
  }
  // LoadAndInitVQN released m_envMutex before it was taken here, and UnInitVQNEnvIfNotUsed may
  // have dropped the handles in between.
  if (!m_context || !m_segment) {
    ZUZ_REPORT(RequireCheck, "m_context && m_segment");
    return kHandlesMissing;
  }
  if (mask) {
    if (const int code = m_segmentProcess(m_segment, nv12, width, height, Vqn::kFormatNV12, 0, mask); code != 0) {
      ZUZ_ERROR("VQNHumanSegmentBlur fail, errcode:{}", code);
      return kMaskFailed;
    }
    return kOk;
  }
  if (const int code = m_segmentBlur(m_segment, nv12, width, height, Vqn::kFormatNV12, 0, nv12); code != 0) {
    ZUZ_ERROR("VQNHumanSegmentBlur fail, errcode:{}", code);
    return kBlurFailed;
  }
  return kOk;
}

// Needs m_envMutex held. The segmentation was created on the context, so it goes first. Both calls
// are made even if the first fails, and the handles are forgotten either way. With the status back
// at -1, the next use sets everything up again.
int CZuzVirtualBKVqnFilters::ReleaseLocked() {
  bool failed = false;
  if (m_segment) failed |= m_segmentDestroy(m_segment) != 0;
  if (m_context) failed |= m_uninitialize(m_context) != 0;
  m_segment = m_context = nullptr;
  m_initStatus = -1;
  return failed ? kReleaseFailed : kOk;
}

// kOk also covers the case where a used background keeps the handles.
int CZuzVirtualBKVqnFilters::UnInitVQNEnvIfNotUsed() {
  const std::lock_guard lock(m_envMutex);
  if (m_backgroundUsed) return kOk;
  return ReleaseLocked();
}

void CZuzVirtualBKVqnFilters::OnVQNLog(int level, const char* text) {
  // Levels below 3 are dropped; 3 and above go to the log.
  if (level < kLowestLoggedLevel || !text) return;
  ZUZ_INFO("[VQN_RENDER]level:{}, buff:{}", level, text);
}
