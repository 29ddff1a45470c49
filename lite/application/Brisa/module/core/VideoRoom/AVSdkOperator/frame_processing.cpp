// What the operator does to outgoing frames before the room encodes them: the camera's chain of body slimming, colour
// steps and colour table, and the hold that repeats one paused picture. Frame threads, but for the beauty setters.

#include <libyuv/scale.h>

#include <QImage>
#include <atomic>
#include <thread>

#include "lite/application/Brisa/module/core/VideoRoom/AVSdkOperator/sdk_operator.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVirtualBkg/virtual_bk_vqn_filters.h"
#include "lite/application/Brisa/module/core/VideoRoom/video_room_controller.h"
#include "lite/application/Brisa/util/Render/render_util.h"
#include "lite/application/Brisa/util/core/performance.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/color/color_convert.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr int kCameraType = Zuz::VideoSrc_Camera;
constexpr int kCpuBusyWindowMs = 30000;
constexpr char kPausePicture[] = ":/res/pic/classroom/pause_share_tips.png";

// Where the paused picture goes on a held frame, and how large it is drawn on a small one.
struct PauseBadge {
  // Either dimension is enough: with {641, 481}, a 640x480 or a 1280x480 frame is small, while
  // 1280x720 is large.
  QSize smallBelow;  // A frame narrower or lower than this is small.
  int smallWidth;
  QPoint smallAt;
  QPoint largeAt;
};
constexpr PauseBadge kShareBadge{{641, 481}, 100, {15, 15}, {30, 30}};
constexpr PauseBadge kCameraBadge{{321, 241}, 90, {10, 10}, {30, 70}};

// Serialises the camera chain between the frame thread and the preview's render thread, with its scratch memory.
std::atomic<bool> s_processing = false;
std::vector<uint8_t> s_slimmerScratch;
std::vector<uint8_t> s_nv12Scratch;

// Spins with yield until the flag is free. It is not recursive: a thread that already holds it and
// takes it again would wait forever. The acquire and release pair makes one holder's writes to the
// scratch buffers visible to the next.
class ProcessingLock {
 public:
  ProcessingLock() {
    while (s_processing.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
  }
  ~ProcessingLock() { s_processing.store(false, std::memory_order_release); }
};

// Size of a frame with a full luma plane and two quarter-size chroma planes: 640x480 gives 460800
// bytes. The cast comes first so that the product is computed in size_t and not in int.
size_t I420Bytes(int width, int height) { return size_t(width) * height * 3 / 2; }

bool IsShareType(int type) { return type == Zuz::VideoSrc_Screen || type == Zuz::VideoSrc_MediaFile; }

}  // namespace

// Camera frames are counted as arrived before the chain is considered, so those that skip it are
// counted too. Pictures fed by the application get no beauty steps, because the chain is left out
// while external capture is on.
void CAVSdkOperator::OnSDKPreEncodeFrame(void* i420, int width, int height, int type, uint64_t timestamp) {
  if (type != kCameraType) return;
  OnCameraFrameArrived();
  if ((m_pCore && m_pCore->isEnableExternalCapture()) || m_screenPipPreviewForFrames) return;
  CameraImagePreProcress(i420, width, height, nullptr, timestamp);
}

// Runs the whole camera chain in place on one I420 frame. The lock is held to the end because the
// steps share the scratch buffers. Each grade is read once into a local, so a setter on another
// thread cannot change it between the test and the call.
void CAVSdkOperator::CameraImagePreProcress(void* i420, int width, int height, float* mask, uint64_t timestamp) {
  static std::atomic<bool> s_tipped = false;
  auto* frame = static_cast<uint8_t*>(i420);
  const ProcessingLock lock;
  if (const int grade = m_bodySlimmerGrade) HumanBodySlimmer(frame, width, height, grade);
  if (const int level = m_skinLessYellowGrade)
    RenderUtil::SSE2OrAVX2::doLessYellowProcress_C(frame, width, height, level);
  if (m_cameraFlip180) FlipYUV420_180D(frame, width, height);
  if (m_increaseIllumination || m_enhanceContrast) {
    // Brightening is the costly step that gives way when the processor has been busy for the last
    // 30 seconds. The exchange lets only the first such frame post the message, so the user sees
    // it once per run.
    if (Zuz::Core::Performance::IsDeviceCPUBusyInLastMS(kCpuBusyWindowMs)) {
      if (!s_tipped.exchange(true))
        Post(0, [] { Toast(QObject::tr("当前电脑CPU占用率较高,已为您自动关闭部分美颜效果")); });
    } else if (m_increaseIllumination) {
      RenderUtil::SSE2OrAVX2::YUVALTMRetinex(frame, width, height, width);
    }
  }
  // A mask from the caller forces this branch even when the virtual background is off. The work is
  // done on an NV12 copy while frame still holds the I420 picture; the drawing layer receives
  // both, and the result is then converted back over frame.
  if (mask || m_bVirtualBkgEnable) {
    // The scratch buffer only grows, so a steady frame size allocates once.
    if (s_nv12Scratch.size() < I420Bytes(width, height)) s_nv12Scratch.resize(I420Bytes(width, height));
    uint8_t* nv12 = s_nv12Scratch.data();
    I420_NV12(frame, nv12, width, height);
    m_VirtualBKVqn->VQN_InitIfNotAndBlur(nv12, width, height, mask);
    m_pHost->GetVideoLayerForCameraOnlyNN()->DrawVideoLayeredViewInNV12Buffer(frame, nv12, width, height, kCameraType,
                                                                              timestamp);
    NV12_I420(nv12, frame, width, height);
  }
  // Last in the chain, so the colour table also affects a replaced background and whatever the
  // layers drew.
  m_cameraLut.ProcressI420Image(frame, width, height);
}

// Cuts a centred band out of the picture and stretches it to the full height, which makes people
// look taller and thinner. The caller must hold ProcessingLock, since s_slimmerScratch is shared
// and no lock is taken here. The planes are expected to be tightly packed, with even dimensions.
void CAVSdkOperator::HumanBodySlimmer(void* i420, int width, int height, int grade) {
  if (grade == 0 || width < 2 || height < 2) return;
  // Grades outside 0 to 89 would put the band outside the picture.
  grade = std::clamp(grade, 0, 89);
  if (grade == 0) return;
  // This works out as 1 - grade / 90: grade 0 keeps the full height, 10 keeps 8/9 and 89 keeps
  // 1/90. For a height of 480 and grade 10 the band is 426 rows.
  const float factor = static_cast<float>((grade / -10.0 + 1.0) * 0.1111111111111111 + 0.8888888888888888);
  const int band = std::max(2, static_cast<int>(static_cast<float>(height) * factor));
  // Rounded down to an even row so that luma and chroma start at the same place: (480 - 426) / 2 =
  // 27 becomes 26, which is chroma row 13.
  const int top = ((height - band) / 2) & ~1;
  auto* frame = static_cast<uint8_t*>(i420);
  const size_t luma = size_t(width) * height;
  const int chromaWidth = width / 2;
  uint8_t* u = frame + luma;
  uint8_t* v = u + luma / 4;
  if (s_slimmerScratch.size() < I420Bytes(width, height)) s_slimmerScratch.resize(I420Bytes(width, height));
  uint8_t* out = s_slimmerScratch.data();
  // Scaled into scratch memory and copied back, because source and destination would otherwise
  // overlap.
  libyuv::I420Scale(frame + size_t(top) * width, width, u + size_t(top / 2) * chromaWidth, chromaWidth,
                    v + size_t(top / 2) * chromaWidth, chromaWidth, width, band, out, width, out + luma, chromaWidth,
                    out + luma + luma / 4, chromaWidth, width, height, libyuv::kFilterBilinear);
  std::memcpy(frame, out, I420Bytes(width, height));
}

// Carries out a hold that other methods only ask for by setting the state. On kHoldAsked it stores
// the current frame with the pause picture drawn on it and moves to kHeld; from then on the stored
// picture overwrites each outgoing frame, until kNotHeld lets the buffer go. Share and camera have
// separate states and buffers, and a type that is not a share counts as camera.
void CAVSdkOperator::OnSDKPreEncodeFrame_Final(void* i420, int width, int height, int type, uint64_t timestamp) {
  static std::atomic<unsigned> s_oddShareStates = 0;
  static std::atomic<unsigned> s_oddCameraStates = 0;
  const bool share = IsShareType(type);
  std::atomic<unsigned>& state = share ? m_nHoldShareFrameState : m_nHoldCameraFrameState;
  CZuzYuvBuffer& held = share ? m_heldShareFrame : m_heldCameraFrame;
  switch (state.load()) {
    case kHeld:
      held.CopyTo(i420, width, height, true);
      return;
    case kNotHeld:
      if (!held.IsEmpty()) held.Clear();
      return;
    case kHoldAsked: {
      held.Assign(i420, width, height, timestamp);
      const PauseBadge& badge = share ? kShareBadge : kCameraBadge;
      const QImage picture(kPausePicture);
      if (width < badge.smallBelow.width() || height < badge.smallBelow.height()) {
        held.DrawImage(badge.smallAt, picture.scaledToWidth(badge.smallWidth, Qt::SmoothTransformation));
      } else {
        held.DrawImage(badge.largeAt, picture);
      }
      state = kHeld;
      Post(0, [] { Toast(QObject::tr("画面已经暂停")); });
      return;
    }
    default: {
      std::atomic<unsigned>& odd = share ? s_oddShareStates : s_oddCameraStates;
      // Reports the first odd state and then every hundredth, so a bad value does not flood the
      // log at frame rate.
      if (odd++ % 100 == 0) ZUZ_CHECK_AS(AssertCheck, false, "a known hold state");
      return;
    }
  }
}

// Sends all three grades together. The setters store their grade before calling this, so a grade
// set while there is no room object still goes out with the next setter call made once there is
// one.
void CAVSdkOperator::SetBeautyStyle(const char* setter) {
  if (!m_pCore) {
    ZUZ_INFO("{} Fail, sdk还未准备就绪 ！！！", setter);
    return;
  }
  m_pCore->SetBeautyStyle(0, m_skinSmoothGrade, m_skinWhitenessGrade, m_skinLessYellowGrade);
}

void CAVSdkOperator::MeiYan_SetSkinSmoothGrade(int level) {
  m_skinSmoothGrade = level;
  SetBeautyStyle("MeiYan_SetSkinSmoothGrade");
}

void CAVSdkOperator::MeiYan_SetSkinWhitenessGrade(int level) {
  m_skinWhitenessGrade = level;
  SetBeautyStyle("MeiYan_SetSkinWhitenessGrade");
}

void CAVSdkOperator::MeiYan_SetSkinLessYellowGrade(int level) {
  // This grade works twice: it goes to the room's beauty style and also drives the less-yellow
  // step in CameraImagePreProcess.
  m_skinLessYellowGrade = level;
  SetBeautyStyle("MeiYan_SetSkinLessYellowGrade");
}

int CAVSdkOperator::MeiYan_SetVirtualBkg(bool on, const char* rgb, int width, int height) {
  if (on) {
    m_VirtualBKVqn->SetVirtualBKRgb(rgb, width, height);
    const int status = m_VirtualBKVqn->VQN_InitIfNotAndSetBkg();
    // Raised after the picture and the filter have been set up, so that the frame thread does not
    // enter the background branch earlier on account of this flag. The caller learns of a failure
    // from the status.
    m_bVirtualBkgEnable = true;
    return status;
  }
  m_VirtualBKVqn->SetVirtualBKRgb(nullptr, 0, 0);
  const int status = m_VirtualBKVqn->UnInitVQNEnvIfNotUsed();
  m_bVirtualBkgEnable = false;
  return status;
}

int CAVSdkOperator::MeiYan_InitVirtualBkg() { return m_VirtualBKVqn->LoadAndInitVQN(); }

void CAVSdkOperator::PreLoadTeacherCompoment() {
  // Starts at 0, so preloading goes ahead unless the lookup writes a non-zero value.
  unsigned disabled = 0;
  Zuz::CSC::GetCommonPairValue("DisablePreLoadTeaCom", disabled);
  if (disabled != 0) return;
  // Loaded off the calling thread. The task captures m_VirtualBKVqn and not the operator itself.
  BaseLib::Base::PostDelayInSubThread(m_pHost, 0, [filters = m_VirtualBKVqn] { filters->LoadVqnDll(); });
}

void CAVSdkOperator::MeiYan_SetHumanBkgSperate(bool on) {
  if (on) ZUZ_CHECK_AS(FaultCheck, false, "isHumanBkgSperate == false");
  ZUZ_CHECK_AS(FaultCheck, false, "0");
}
