// Makes "apng" an image format of the toolkit, so that QMovie plays it.
#define QT_STATICPLUGIN

#include <QImageIOPlugin>
#include <QVariant>
#include <climits>

#include "lite/application/Brisa/ZuzWidgets/apng/apng_decoder.h"

namespace {

class ApngHandler : public QImageIOHandler {
 public:
  bool canRead() const override { return currentImageNumber() + 1 < imageCount(); }

  bool read(QImage* image) override {
    *image = Decoder() ? Decoder()->NextFrame() : QImage();
    return !image->isNull();
  }

  int imageCount() const override { return Decoder() ? Decoder()->frameCount() : 0; }
  int currentImageNumber() const override { return Decoder() ? Decoder()->currentFrame() : -1; }
  int nextImageDelay() const override { return Decoder() ? Decoder()->currentDelayMs() : 0; }
  // The toolkit counts repetitions, and -1 is for ever.
  int loopCount() const override {
    return Decoder() ? static_cast<int>(std::min<unsigned>(Decoder()->plays(), INT_MAX)) - 1 : 0;
  }

  bool supportsOption(ImageOption option) const override { return option == Animation; }
  QVariant option(ImageOption option) const override { return supportsOption(option) ? QVariant(true) : QVariant(); }

 private:
  // The file is read when it is first needed.
  std::optional<ApngDecoder>& Decoder() const {
    if (device() && !std::exchange(m_parsed, true)) m_decoder = ApngDecoder::Parse(device()->readAll().toStdString());
    return m_decoder;
  }

  mutable bool m_parsed = false;
  mutable std::optional<ApngDecoder> m_decoder;
};

}  // namespace

class ApngPlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QImageIOHandlerFactoryInterface" FILE "apng_plugin.json")

 public:
  // Only when asked for by name: still pictures remain the toolkit's.
  Capabilities capabilities(QIODevice*, const QByteArray& format) const override {
    return format == "apng" ? CanRead : Capabilities();
  }

  QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override {
    auto* handler = new ApngHandler;
    handler->setDevice(device);
    handler->setFormat(format);
    return handler;
  }
};

#include "apng_plugin.moc"

Q_IMPORT_PLUGIN(ApngPlugin)
