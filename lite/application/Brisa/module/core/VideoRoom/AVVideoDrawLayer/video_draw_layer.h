#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "lite/framework/edubase/base/function.h"

// Paints widgets into the outgoing video. A widget is rendered into an image on the main thread after each frame,
// and the SDK's encoding thread draws the latest images into the next frame, an I420 picture, in place.
class CAVVideoDrawLayer : public QObject {
 public:
  // A widget and what it looks like. All fields are guarded by the layer's mutex.
  struct VideoLayerWarpper {
    QPointer<QWidget> ptrWidget;
    QPoint globalPos;
    QSize imageSize{-1, -1};
    QSize videoSize{-1, -1};  // Of the last frame that the image was drawn into.
    std::string imageData;    // B, G, R, A, rows without padding.
    bool disMouse = true;
    bool transparent = false;
    double scale = 0;  // 0 fits the image to the frame.
    int zorder = 0;    // The largest is drawn first, under the others.
    int captureSeq = 0;
    QPixmap pixmap;
    QPoint pos;  // Where a positioned image lies; the draw callback may set it.
    CZuzFunction<void(QImage*, QSize, QPoint*)> imageCallback;
    std::string fittedBuffer;
  };

  // `host` receives the captures that are posted to the main thread.
  explicit CAVVideoDrawLayer(QObject* host) : m_pHost(host) {}

  // Any thread; callers use the main one. A widget added again replaces its layer.
  void AddVideoLayer(QWidget* ptrLayear, bool disMouse, double scale, int zorder, bool transparent,
                     CZuzFunction<void(QImage*, QSize, QPoint*)> imageCallback);
  void RemoveVideoLayer(QWidget* ptrLayear, bool notFoundAsserError);
  bool HasLayers() const;

  // The encoding thread. Frames larger than 8000 on a side are left alone. The frame then goes to the pre-treatment
  // callbacks that did not see it as NV12.
  void DrawVideoLayeredView(void* i420, int width, int height, int streamType, uint64_t timestamp);
  // The camera's processing hands its NV12 copy of a frame to the callbacks that take NV12; nothing is drawn.
  void DrawVideoLayeredViewInNV12Buffer(void* i420, void* nv12, int width, int height, int streamType,
                                        uint64_t timestamp);

  // Callbacks that may change each outgoing frame in place, called on the encoding thread with the callbacks' mutex
  // held, in key order, as (frame, isNV12, width, height, stream type). One entry for each key; any thread.
  using PretreatCallback = CZuzFunction<void(void*, bool, int, int, int)>;
  void SetVideoPretreatCallback_CallInSubThrad(void* key, bool isNV12, PretreatCallback callback);
  // Waits for a callback that is running.
  void RemoveVideoPretreatCallback(void* key);

 private:
  bool DrawVideoLayers(int width, int height, uint8_t* i420);
  void DrawLayer(VideoLayerWarpper& layer, int width, int height, uint8_t* i420, bool first);
  void OnCaptureRequest(QPointer<QWidget> widget, int captureSeq);
  // Main thread, with the mutex held.
  bool CopyGFCanvasToVideoLayer(VideoLayerWarpper& layer);

  struct CallbackInfo {
    PretreatCallback callback;
    bool isNV12 = false;
    uint64_t lastTimestamp = 0;  // Of the last frame that it took as NV12.
  };

  std::vector<VideoLayerWarpper> m_vecLayers;
  std::map<void*, CallbackInfo> m_mapPretreatCallbacks;
  std::mutex m_callbacksMutex;
  mutable std::recursive_mutex m_layersMutex;
  QPointer<QObject> m_pHost;
  std::string m_blendBuffer;
};
