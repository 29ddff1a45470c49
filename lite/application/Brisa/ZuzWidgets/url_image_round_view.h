#pragma once

#include <QLabel>
#include <QPointer>

#include "lite/application/Brisa/util/net/download.h"
#include "lite/framework/edubase/base/function.h"

class CCoreControllerBase;

// Makes a round picture, such as a portrait, of what lies at a URL, and caches the download. Main thread.
class CZuzUrlImageRoundView : public QObject {
  Q_OBJECT

 public:
  // Shows it in the label, which it does not own.
  CZuzUrlImageRoundView(QLabel* view, QObject* parent);
  // Hands it to the callback; a null one on failure.
  CZuzUrlImageRoundView(int diameter, CZuzFunction<void(QPixmap)> callback, QObject* parent);
  ~CZuzUrlImageRoundView() override;

  // Shown at once, and again when a download fails.
  void PutDefaultFile(const QString& file);
  // The URL that it already holds is ignored, also after a failure. False if the download does not start.
  bool PutUrl(CCoreControllerBase* unused, const QString& url);
  void CancelDownload();

 private:
  void ShowInLabel(const QPixmap& picture);
  void Deliver(const QString& file);
  void Fail();

  QPointer<Zuz::Net::CZuzNetworkRequest> m_download;
  const QPointer<QLabel> m_urlImgView;
  QString m_url;
  QString m_defaultFile;
  const int m_diameter = 0;
  const CZuzFunction<void(QPixmap)> m_callback;
};
