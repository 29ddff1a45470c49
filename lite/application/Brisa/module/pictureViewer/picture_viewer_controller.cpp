#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

#include "lite/application/Brisa/ShareDllBase/ui_controller_base.h"
#include "lite/application/Brisa/interfaces/picture_viewer.h"
#include "lite/application/Brisa/util/net/download.h"
#include "lite/application/Brisa/util/ui/behaviours/auto_show.h"
#include "lite/application/Brisa/util/ui/behaviours/docking.h"
#include "lite/application/Brisa/util/ui/behaviours/dragging.h"
#include "lite/application/Brisa/util/ui/loading.h"
#include "lite/application/Brisa/util/ui/properties.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr double kZoomStep = 0.1;
constexpr int kToolbarHeight = 50;
constexpr QSize kSmallestPicture{30, 30};
constexpr QSize kSmallestWindow{300, 200};
constexpr int kActualSizeFrame = 5;
constexpr unsigned kWholeHost = 0xFFFFFFFF;

// Pictures from pages are cached in a folder that only this user may read.
QString PictureCacheFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) + "/quillon-pictures";
  QDir().mkpath(folder);
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return folder;
}

QString CachePathOf(const QString& url) {
  return PictureCacheFolder() + "/" +
         QCryptographicHash::hash(url.toLocal8Bit(), QCryptographicHash::Md5).toHex().toUpper();
}

void CentreInParent(QWidget* widget) {
  if (!ZUZ_CHECK_AS(SafePointerCheck, widget && widget->parentWidget(), "pWidget && pWidget->parentWidget()")) return;
  const QWidget* parent = widget->parentWidget();
  widget->move(parent->width() / 2 - widget->width() / 2, parent->height() / 2 - widget->height() / 2);
}

QSize Divided(QSize size, qreal ratio) {
  return {int(std::lround(size.width() / ratio)), int(std::lround(size.height() / ratio))};
}

}  // namespace

// Previews one picture from a page: fitted, zoomed by wheel or buttons, dragged, at its actual size, saved as a copy.
// Main thread; the save copies on the pool.
class CUIPictureViewerWndController : public CUIClassControllerBase, public IUIPictureViewerWndController {
  Q_OBJECT

 public:
  using CUIClassControllerBase::CUIClassControllerBase;

  void ShowWnd(const QString& url, bool isFullScreen, bool forceDownload) override;
  void OnHostFrameCreatedButChildFrameMaybeNotCreated() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ShowPicture(const QString& path);
  void SetZoom(double zoom);
  void ShowError(const QString& text);
  void ShowActualSize();
  void SavePicture();
  QToolButton* AddButton(QHBoxLayout* layout, QSize size, QSize iconSize, const char* icon, const char* name);
  qreal LabelRatio() const;

  QPointer<QWidget> m_pViewWidget;
  QPointer<QWidget> m_pImgLabelDragAreaWidget;
  QPointer<QLabel> m_pImgLabel;
  QPointer<QMovie> m_pImgLabelMovie;
  QPointer<QLabel> m_pErrorTipsLabel;
  double m_zoom = 1.0;
  int m_loadingWndId = 0;
};

void CUIPictureViewerWndController::OnHostFrameCreatedButChildFrameMaybeNotCreated() {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  ZUZ_REQUIRE(root);
  if (ZUZ_CHECK_POINTER(GetHostControlRootWnd())) GetHostControlRootWnd()->setAttribute(Qt::WA_DeleteOnClose);
  root->SetRootWinStyle(CZuzRootWindowWidget::RootWinStyle_NormalTitle);
  root->UpdatePropertysToUI();
  if (ZUZ_CHECK_AS(SafePointerCheck, root->iconLabel(), "GetZuzRootWindow()->m_iconLable")) root->iconLabel()->hide();

  GetElementByNameFromHost("viewWidget", m_pViewWidget);
  GetElementByNameFromHost("ImgLabelDragAreaWidget", m_pImgLabelDragAreaWidget);
  GetElementByNameFromHost("imgLabel", m_pImgLabel);
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_pImgLabel, "m_pImgLabel") || !m_pViewWidget) return;
  m_pImgLabel->setScaledContents(true);
  Zuz::UIUtil::Drag::EnableDragMove(m_pImgLabel);

  auto* holder = new QWidget(m_pViewWidget);
  holder->setFixedSize(GetHostControl()->width(), kToolbarHeight);
  auto* holderLayout = new QHBoxLayout(holder);
  holderLayout->setContentsMargins(0, 0, 0, 0);
  Zuz::UIUtil::Layout::SetDockToTarget(holder, m_pViewWidget, Zuz::UIUtil::Layout::DockBottomFill);
  Zuz::UIUtil::AutoShow::ShowWhen(GetHostControl(), holder, Zuz::UIUtil::AutoShow::ShowOnHover);

  auto* toolbar = new QWidget(holder);
  toolbar->setObjectName("PictureViewerToolBar");
  toolbar->setStyleSheet("QWidget#PictureViewerToolBar{background-color: rgba(50, 50, 50, 150);border-radius:4px;}");
  toolbar->setAttribute(Qt::WA_StyledBackground);
  auto* tools = new QHBoxLayout(toolbar);
  tools->setSpacing(20);
  tools->setContentsMargins(20, 0, 20, 0);
  holderLayout->addStretch();
  holderLayout->addWidget(toolbar);
  holderLayout->addStretch();

  QToolButton* actual = AddButton(tools, {30, 24}, {26, 20}, ":/res/pic/ImagePreview/tool_bt_11.png", "actualSize");
  QToolButton* save = AddButton(tools, {26, 26}, {22, 22}, ":/res/pic/ImagePreview/tool_bt_save.png", "save");
  QToolButton* in = AddButton(tools, {26, 26}, {22, 22}, ":/res/pic/ImagePreview/tool_bt_zoomin.png", "zoomIn");
  QToolButton* out = AddButton(tools, {26, 26}, {22, 22}, ":/res/pic/ImagePreview/tool_bt_zoomout.png", "zoomOut");
  constexpr int kQuickClicksMs = 10;
  for (QToolButton* zoom : {in, out}) zoom->setProperty(Zuz::QTProperty::BtnTwiceClickMinElepseTimeMs, kQuickClicksMs);
  const auto connected = [](bool ok) { ZUZ_CHECK_AS(FaultCheck, ok, "connection"); };
  connected(connect(actual, &QToolButton::clicked, this, [this] { ShowActualSize(); }));
  connected(connect(save, &QToolButton::clicked, this, [this] { SavePicture(); }));
  connected(connect(in, &QToolButton::clicked, this, [this] { SetZoom(m_zoom + kZoomStep); }));
  connected(connect(out, &QToolButton::clicked, this, [this] { SetZoom(m_zoom - kZoomStep); }));
}

QToolButton* CUIPictureViewerWndController::AddButton(QHBoxLayout* layout, QSize size, QSize iconSize, const char* icon,
                                                      const char* name) {
  auto* button = new QToolButton;
  button->setObjectName(QString("PictureViewer_") + name);
  button->setFixedSize(size);
  button->setIconSize(iconSize);
  button->setIcon(QIcon(icon));
  button->setCursor(Qt::PointingHandCursor);
  layout->addWidget(button);
  return button;
}

qreal CUIPictureViewerWndController::LabelRatio() const {
  const QScreen* screen =
      m_pImgLabel && m_pImgLabel->screen() ? m_pImgLabel->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

void CUIPictureViewerWndController::ShowWnd(const QString& url, bool, bool forceDownload) {
  QWidget* window = GetHostControlRootWnd();
  ZUZ_REQUIRE(window);
  window->show();
  window->raise();
  if (CZuzRootWindowWidget* root = GetZuzRootWindow(); ZUZ_CHECK_POINTER(root)) root->MoveRootWinToScreenCenter();

  const QString cache = CachePathOf(url);
  if (!forceDownload && QFile::exists(cache)) {
    ShowPicture(cache);
    return;
  }
  m_loadingWndId = Zuz::UIUtil::LoadingWnd::ShowLoadingWnd(GetHostControl(), "图片加载中...", kWholeHost, false);
  Zuz::Net::DownLoadFileToPath(url, cache, {this, [this](int code, const QString& path, const QString& error) {
                                              Zuz::UIUtil::LoadingWnd::HideLoadingWnd(m_loadingWndId);
                                              if (code == 0) return void(ShowPicture(path));
                                              const QString text =
                                                  zuzSprintfSafeFmt("加载图片出错 {}({})", error, code);
                                              BaseLib::Debug::TraceToErrorCollectorRaw(ZUZ_LOG_ERROR, text);
                                              ShowError(text);
                                            }});
}

void CUIPictureViewerWndController::ShowError(const QString& text) {
  if (!m_pViewWidget) return;
  if (!m_pErrorTipsLabel) {
    m_pErrorTipsLabel = new QLabel(m_pViewWidget);
    m_pErrorTipsLabel->setObjectName("pictureViewerError");
    m_pErrorTipsLabel->setTextFormat(Qt::PlainText);
    Zuz::UIUtil::Layout::SetDockToTarget(m_pErrorTipsLabel, m_pViewWidget, Zuz::UIUtil::Layout::DockCenter);
  }
  m_pErrorTipsLabel->setText(text);
  m_pErrorTipsLabel->adjustSize();
  m_pErrorTipsLabel->show();
  CentreInParent(m_pErrorTipsLabel);
  if (ZUZ_CHECK_AS(SafePointerCheck, m_pImgLabelDragAreaWidget, "m_pImgLabelDragAreaWidget"))
    m_pImgLabelDragAreaWidget->hide();
  if (m_pImgLabelMovie) m_pImgLabelMovie->setFileName({});
}

bool CUIPictureViewerWndController::ShowPicture(const QString& path) {
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_pImgLabel && m_pImgLabelDragAreaWidget && m_pViewWidget,
                    "m_pImgLabel && m_pImgLabelDragAreaWidget && m_pViewWidget")) {
    return false;
  }
  if (m_pErrorTipsLabel) m_pErrorTipsLabel->hide();
  m_pImgLabelDragAreaWidget->show();
  m_pImgLabel->clear();
  m_zoom = 1.0;
  if (!m_pImgLabelMovie) m_pImgLabelMovie = new QMovie(m_pImgLabel);
  m_pImgLabelMovie->stop();
  m_pImgLabelMovie->setFileName(path);
  m_pImgLabelMovie->jumpToFrame(0);
  const QSize frame = m_pImgLabelMovie->currentImage().size();
  // A file that no reader understands leaves the viewer as it was, with a word about it.
  if (!m_pImgLabelMovie->isValid() || frame.isEmpty()) {
    ShowError("图片无法显示");
    return true;
  }
  if (m_pImgLabelMovie->frameCount() < 2) {
    m_pImgLabel->setPixmap(m_pImgLabelMovie->currentPixmap());
  } else {
    m_pImgLabel->setMovie(m_pImgLabelMovie);
    m_pImgLabelMovie->start();
  }
  QSize size = frame;
  const QSize view = m_pViewWidget->size() * Zuz::UIUtil::GetDPIScaleValue();
  if (size.width() > view.width() || size.height() > view.height()) {
    size = size.scaled(view, Qt::KeepAspectRatio);
    m_zoom = double(size.width()) / frame.width();
  }
  size = Divided(size, Zuz::UIUtil::GetDPIScaleValue());
  m_pImgLabelDragAreaWidget->setFixedSize(size);
  m_pImgLabel->setFixedSize(size);
  CentreInParent(m_pImgLabel);
  CentreInParent(m_pImgLabelDragAreaWidget);
  return true;
}

void CUIPictureViewerWndController::SetZoom(double zoom) {
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_pViewWidget && m_pImgLabelDragAreaWidget && m_pImgLabel,
                    "m_pViewWidget && m_pImgLabelDragAreaWidget && m_pImgLabel")) {
    return;
  }
  const QSize base = m_pImgLabelMovie ? Divided(m_pImgLabelMovie->currentImage().size(), LabelRatio()) : QSize();
  const QSize minimum =
      base.isEmpty() ? kSmallestPicture : base.scaled(kSmallestPicture, Qt::KeepAspectRatioByExpanding);
  const QSize picture(std::max(int(base.width() * zoom), minimum.width()),
                      std::max(int(base.height() * zoom), minimum.height()));
  m_zoom = double(picture.width()) / (base.width() == 0 ? 1 : base.width());
  m_pImgLabel->setFixedSize(picture);
  const QSize view = m_pViewWidget->size();
  // A picture larger than the view can be dragged until its edges meet the view's.
  const QSize area(picture.width() > view.width() ? 2 * picture.width() - view.width() : picture.width(),
                   picture.height() > view.height() ? 2 * picture.height() - view.height() : picture.height());
  m_pImgLabelDragAreaWidget->setFixedSize(area);
  CentreInParent(m_pImgLabel);
  CentreInParent(m_pImgLabelDragAreaWidget);
}

bool CUIPictureViewerWndController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    SetZoom(m_zoom);
  } else if (event->type() == QEvent::Wheel) {
    const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
    const bool in = delta.x() > 0 || (delta.x() == 0 && delta.y() > 0);
    SetZoom(m_zoom + (in ? kZoomStep : -kZoomStep));
    event->accept();
  }
  return CUIClassControllerBase::eventFilter(watched, event);
}

void CUIPictureViewerWndController::ShowActualSize() {
  CZuzRootWindowWidget* root = GetZuzRootWindow();
  if (!ZUZ_CHECK_POINTER(root) || !ZUZ_CHECK_AS(SafePointerCheck, m_pImgLabelMovie, "m_pImgLabelMovie")) return;
  QSize size =
      Divided(m_pImgLabelMovie->currentImage().size(), LabelRatio()) + QSize(kActualSizeFrame, kActualSizeFrame);
  size = size.expandedTo(kSmallestWindow);
  const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  size = size.boundedTo(screen ? screen->availableGeometry().size() : root->maximumSize());
  root->resize(size);
  SetZoom(1.0);
  root->MoveRootWinToScreenCenter();
}

void CUIPictureViewerWndController::SavePicture() {
  if (!ZUZ_CHECK_AS(SafePointerCheck, m_pImgLabelMovie, "m_pImgLabelMovie")) return;
  const QString path = m_pImgLabelMovie->fileName();
  if (!ZUZ_CHECK_AS(AssertCheck, !path.isEmpty(), "!path.isEmpty()")) return;
  const QString format = QString::fromLatin1(QImageReader::imageFormat(path));
  const QString product = ZuzRuntime::Instance()->IsAppForD12() ? "在线课后辅导" : "Tessel";
  const QString suggested =
      zuzSprintfSafeFmt("{}{}.{}", product, QDateTime::currentDateTime().toString("yyyyMMddhhmmss"), format);
  const QString target = QFileDialog::getSaveFileName(GetHostControl(), "另存为", suggested,
                                                      zuzSprintfSafeFmt("图像文件(*.{});;", format));
  if (target.isEmpty()) return;
  // The dialog has asked before an existing file is replaced.
  BaseLib::Base::PostDelayInSubThread(this, 0, [self = QPointer(this), path, target] {
    if (QFile::exists(target)) QFile::remove(target);
    if (QFile::copy(path, target)) return;
    ZUZ_REPORT(FaultCheck, "0");
    BaseLib::Base::PostDelayInMainThread(nullptr, 0, [] { Zuz::UIUtil::ShowToast("图片保存失败", 0); });
  });
}

ZUZ_REGISTER_CONTROLLER(CUIPictureViewerWndController, IUIPictureViewerWndController);

#include "picture_viewer_controller.moc"
