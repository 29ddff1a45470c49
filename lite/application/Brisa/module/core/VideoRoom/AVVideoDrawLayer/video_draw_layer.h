#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QWidget>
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

  // A callback that sees each outgoing frame after the layers are drawn, on the encoding thread, with the frame's
  // I420 bytes (writable), the flag given here, the width, the height and the stream type. One per key; a second
  // replaces the first. Any thread.
  using PretreatCallback = CZuzFunction<void(void*, bool, int, int, int)>;
  void SetVideoPretreatCallback_CallInSubThrad(void* key, bool flag, PretreatCallback callback);
  void RemoveVideoPretreatCallback(void* key);

  // The encoding thread. Frames larger than 8000 on a side are left alone.
  void DrawVideoLayeredView(void* i420, int width, int height, int streamType, uint64_t timestamp);

 private:
  bool DrawVideoLayers(int width, int height, uint8_t* i420);
  void DrawLayer(VideoLayerWarpper& layer, int width, int height, uint8_t* i420, bool first);
  void OnCaptureRequest(QPointer<QWidget> widget, int captureSeq);
  // Main thread, with the mutex held.
  bool CopyGFCanvasToVideoLayer(VideoLayerWarpper& layer);

  struct Pretreat {
    void* key = nullptr;
    bool flag = false;
    PretreatCallback callback;
  };

  std::vector<VideoLayerWarpper> m_vecLayers;
  std::vector<Pretreat> m_pretreats;  // Guarded by m_pretreatMutex.
  std::mutex m_pretreatMutex;
  mutable std::recursive_mutex m_layersMutex;
  QPointer<QObject> m_pHost;
  std::string m_blendBuffer;
};
