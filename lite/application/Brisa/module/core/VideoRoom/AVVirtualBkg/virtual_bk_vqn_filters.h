#pragma once

#include <QLibrary>
#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>
#include <string>

#include "lite/application/Brisa/module/core/VideoRoom/AVVirtualBkg/vqn_entry_points.h"

// The camera's virtual background: segments the person in each outgoing camera frame through the person-segmentation
// components, and blurs the background, replaces it with a picture, or hands back the person's mask. Every failure
// is a status code; nothing is shown here.
//
// Frames come on the camera's processing thread and settings on the main thread: loading is serialised by one
// mutex, and the context, the segmentation object, the statuses and the background by another.
class CZuzVirtualBKVqnFilters : public QObject {
 public:
  enum Status : int {
    kOk = 0,
    kLibraryMissing = 1,
    kEntryPointMissing = 2,
    kCpuUnsupported = 100,
    kD3DParamsFailed = 101,
    kMetalParamsFailed = 102,
    kCpuParamsFailed = 103,
    kInitializeFailed = 105,
    kSegmentCreateFailed = 106,
    kHandlesMissing = 200,
    kSetBackgroundFailed = 201,
    kMaskFailed = 300,
    kBlurFailed = 301,
    kReleaseFailed = 400,
  };

  // Where the components are installed: the libraries, and the model files "config.json", "model.bin" and
  // "model.json.en". The bundle's unless set otherwise before a filter loads.
  struct Folders {
    QString libraries;
    QString models;
  };
  static Folders InstallFolders();
  static void SetInstallFolders(Folders folders);

  CZuzVirtualBKVqnFilters() = default;
  // Releases the segmentation and the context, used or not.
  ~CZuzVirtualBKVqnFilters() override;

  // 0 when the libraries are loaded, 1 when one is missing.
  int LoadVqnDll();
  // The load status, remembered after the first call: 0, 1, or 2 when an entry point is missing.
  int LoadVqnDllAndGetFunc();
  // The initialisation status, remembered until a release.
  int InitVQNEnvAndGetHandles();
  int LoadAndInitVQN();

  // Copies width × height × 3 bytes of packed RGB; null clears the picture, which blurs the background.
  void SetVirtualBKRgb(const char* rgb, int width, int height);
  int VQN_InitIfNotAndSetBkg();
  // An NV12 frame: with a mask, the person's mask is written into it; without, the background is replaced or
  // blurred in place.
  int VQN_InitIfNotAndBlur(uint8_t* nv12, int width, int height, float* mask);
  // Releases the segmentation and the context unless a background has been used. 0 or 400.
  int UnInitVQNEnvIfNotUsed();

  // The components' log, of which levels above 2 reach the client's.
  static void OnVQNLog(int level, const char* text);

 private:
  int LoadLocked();
  int SetBackgroundLocked();
  int ReleaseLocked();

  std::mutex m_loadMutex;
  QLibrary m_segmentLibrary;
  QLibrary m_runtimeLibrary;
  QLibrary m_mediaLibrary;
  std::atomic<bool> m_loaded = false;

  Vqn::GetInitParam4Metal m_getInitParam4Metal = nullptr;
  Vqn::GetInitParam4CPU m_getInitParam4CPU = nullptr;
  Vqn::GetInitParam4D3D m_getInitParam4D3D = nullptr;
  Vqn::Initialize m_initialize = nullptr;
  Vqn::Uninitialize m_uninitialize = nullptr;
  Vqn::SetLogFuncSimple m_setLogFuncSimple = nullptr;
  Vqn::HumanSegmentCreate m_segmentCreate = nullptr;
  Vqn::HumanSegmentDestroy m_segmentDestroy = nullptr;
  Vqn::HumanSegmentProcess m_segmentProcess = nullptr;
  Vqn::HumanSegmentBlur m_segmentBlur = nullptr;
  Vqn::HumanSegmentSetBackground m_segmentSetBackground = nullptr;
  Vqn::HumanSegmentConfirmIsSupport m_segmentConfirmIsSupport = nullptr;

  std::atomic<int> m_loadStatus = -1;
  std::atomic<int> m_initStatus = -1;

  std::recursive_mutex m_envMutex;
  void* m_context = nullptr;
  void* m_segment = nullptr;
  std::string m_background;
  int m_backgroundWidth = 0;
  int m_backgroundHeight = 0;
  bool m_backgroundUsed = false;
  int m_lastFrameWidth = 0;
  int m_lastFrameHeight = 0;
};
