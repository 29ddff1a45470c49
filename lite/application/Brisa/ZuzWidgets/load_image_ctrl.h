#pragma once

#include <QLabel>
#include <QPointer>
#include <functional>

#include "lite/application/Brisa/util/net/download.h"
#include "lite/framework/edubase/context/core_controller_base.h"

// Shows a picture from a file or a URL in a label that it does not own. Downloads show their progress and are cached;
// one that looks cut short is offered again. Only files of its cache are ever rewritten or deleted. Main thread.
class CZuzLoadImageCtrl : public QObject {
  Q_OBJECT

 public:
  // The code is 0 when the picture is shown, else the download's or kFailed.
  using Callback = std::function<void(unsigned code, const QString& url, const QString& error)>;
  static constexpr unsigned kFailed = 0xFFFFFFFF;

  CZuzLoadImageCtrl(QLabel* imageBoard, QObject* parent);
  ~CZuzLoadImageCtrl() override;

  // The callback runs only while the controller lives. An empty URL or file clears the label.
  void SetImageUrl(CCoreControllerBase* controller, const QString& url, Callback callback);
  void SetImageFile(const QString& file);
  void SetImageLoading(bool show);
  void CloseDownloadTask();
  // A quarter turn clockwise, saved under a new name beside the file.
  void RoleRightImage();

  QSize GetImageRawSize() const;
  QString GetImagePath() const { return m_file; }
  bool isLoading() const { return m_coverId != 0; }

 private:
  void Download(const QString& cachePath);
  void OnProgress(qint64 received, qint64 total);
  void OnDownloadCallBack(int code, const QString& path, const QString& error);
  void FailToStart();
  void Report(unsigned code, const QString& error) const;
  void OnDamaged(const QString& file);

  const QPointer<QLabel> m_pImageBoard;
  QString m_url;
  QPointer<Zuz::Net::CZuzNetworkRequest> m_download;
  Callback m_callback;
  QPointer<CCoreControllerBase> m_controller;
  QString m_file;
  QSize m_ImageSize{0, 0};
  int m_coverId = 0;
};
