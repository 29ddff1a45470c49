#include "platform/browser/bench/bare_channel.h"

#include <QWebChannel>
#include <QWebEnginePage>

namespace platform::browser {
namespace {

class Echo : public QObject {
  Q_OBJECT

 public:
  Echo(QObject* parent, std::function<void(const QString&)> on_echo) : QObject(parent), on_echo_(std::move(on_echo)) {}

  Q_INVOKABLE QString echo(const QString& text) {
    on_echo_(text);
    return text;
  }

 private:
  const std::function<void(const QString&)> on_echo_;
};

}  // namespace

QObject* RunOnBareChannel(const QString& script, std::function<void(const QString&)> on_echo) {
  auto* page = new QWebEnginePage;
  auto* channel = new QWebChannel(page);
  channel->registerObject("peer", new Echo(page, std::move(on_echo)));
  page->setWebChannel(channel);
  page->setHtml(
      "<script src=qrc:///qtwebchannel/qwebchannel.js></script><script>"
      "new QWebChannel(qt.webChannelTransport, channel => { const echo = channel.objects.peer.echo;" +
          script + "})</script>",
      QUrl("qrc:/"));
  return page;
}

}  // namespace platform::browser

#include "bare_channel.moc"
