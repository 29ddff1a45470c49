#pragma once

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class CCoreControllerBase;
class IZuzVideoRoom;

// The pictures of a watermark, one for each class of frame size, blended into I420 frames. Pictures are added on a
// worker thread and read on the SDK's encoding thread.
class CAddWaterMarkPic {
 public:
  // Pixels are 0xAARRGGBB values, so B, G, R, A in memory.
  struct WaterMarkPicInfo {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
  };

  // 1 up to 320 × 240, 3 up to 480 × 360, 4 up to 640 × 480, 5 up to 960 × 540, 6 above.
  static int GetMarkPicType(int width, int height);
  // The picture's top-left in the frame; (0, 0), which draws nothing, when it does not fit.
  QPoint GetMarkCood(int width, int height, int pictureWidth, int pictureHeight, bool left) const;
  // The first picture of a type stays. Null pixels remove them all.
  void AddWarterMarkARGB(int type, const uint32_t* pixels, int width, int height);
  bool HasPicture(int type) const;
  // In place. Frames of a `dataType` other than 0, I420, are left alone.
  uint8_t* Mark(uint8_t* i420, int dataType, int width, int height, bool left);
  static uint8_t* MarkArgb(uint8_t* i420, int width, int height, const uint32_t* picture, int pictureWidth,
                           int pictureHeight, QPoint position);

 private:
  static constexpr int kMarginPercent = 3;
  static constexpr int kOffset = -1;
  static constexpr int kKeyBase = 100;

  mutable std::mutex m_mutex;
  std::map<int, WaterMarkPicInfo> m_mapMarkPics;
};

// Stamps the class's mark into outgoing frames. The controller loads the pictures once it has a video room.
class CAVWaterMark {
 public:
  // Loads the pictures on the sub-thread pool; nothing without a room.
  void InitWaterMark(CCoreControllerBase* controller, IZuzVideoRoom* room);
  // The SDK's encoding thread.
  uint8_t* Mark(int streamType, uint8_t* i420, int dataType, int width, int height, bool left);

 private:
  // The loading task keeps the pictures only while the mark lives.
  static void LoadInSubThread(const std::weak_ptr<CAddWaterMarkPic>& pictures);

  IZuzVideoRoom* m_pVideoRoom = nullptr;
  const std::shared_ptr<CAddWaterMarkPic> m_markPic = std::make_shared<CAddWaterMarkPic>();
};
