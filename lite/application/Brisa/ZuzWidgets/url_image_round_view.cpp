#include "lite/application/Brisa/ZuzWidgets/url_image_round_view.h"

#include <QCoreApplication>

#include "lite/application/Brisa/util/core/data_folders.h"
#include "lite/application/Brisa/util/misc/encode.h"
#include "lite/application/Brisa/util/misc/files.h"
#include "lite/application/Brisa/util/ui/widgets/drawing.h"
#include "lite/framework/edubase/edudebug/debug.h"

using Zuz::UIUtil::ZuzWidget::GenerateRoundPixmap;

CZuzUrlImageRoundView::CZuzUrlImageRoundView(QLabel* view, QObject* parent) : QObject(parent), m_urlImgView(view) {
  if (ZUZ_CHECK_POINTER(m_urlImgView)) m_urlImgView->setScaledContents(true);
}

CZuzUrlImageRoundView::CZuzUrlImageRoundView(int diameter, CZuzFunction<void(QPixmap)> callback, QObject* parent)
    : QObject(parent), m_diameter(diameter), m_callback(std::move(callback)) {}

CZuzUrlImageRoundView::~CZuzUrlImageRoundView() { CancelDownload(); }

void CZuzUrlImageRoundView::CancelDownload() {
  if (m_download) Zuz::Net::CancelDownLoadFileToPathByQueue(this, m_download);
  m_download.clear();
}

void CZuzUrlImageRoundView::PutDefaultFile(const QString& file) {
  m_defaultFile = file;
  ZUZ_CHECK_AS(AssertCheck, Zuz::Misc::IsFileExist(file), "0");
  ShowInLabel(QPixmap(file));
}

bool CZuzUrlImageRoundView::PutUrl(CCoreControllerBase*, const QString& url) {
  if (!ZUZ_CHECK_AS(AssertCheck, !url.isEmpty(), "0")) {
    ShowInLabel({});
    return true;
  }
  if (std::exchange(m_url, url) == url) return true;
  CancelDownload();

  const QString cached =
      zuzSprintfSafeFmt("{}/{}/head/{}", Zuz::Core::GetTempDir(), QCoreApplication::applicationName(),
                        Util::Encode::GenerateFileNameFromUrl(url));
  if (Zuz::Misc::IsFileExist(cached)) {
    Deliver(cached);
    return true;
  }
  const auto onResult = [this](int code, const QString& path, const QString&) {
    ZUZ_LOG("DownLoadFileToBuffer", "OnDownloadComplete.  errcode={}", code);
    m_download.clear();
    if (code != 0) return Fail();
    Deliver(path);
  };
  m_download = Zuz::Net::DownLoadFileToPathByQueue(url, cached, {this, onResult});
  if (m_download) return true;
  Fail();
  return false;
}

void CZuzUrlImageRoundView::ShowInLabel(const QPixmap& picture) {
  if (m_urlImgView) m_urlImgView->setPixmap(GenerateRoundPixmap(picture, m_urlImgView->width() / 2));
}

void CZuzUrlImageRoundView::Deliver(const QString& file) {
  const QPixmap picture(file);
  ShowInLabel(picture);
  if (m_callback.IsCallable()) m_callback(GenerateRoundPixmap(picture, m_diameter / 2));
}

void CZuzUrlImageRoundView::Fail() {
  ZUZ_FAULT();
  PutDefaultFile(m_defaultFile);
  if (m_callback.IsCallable()) m_callback({});
}
