#pragma once

#include <QJsonArray>
#include <QWebChannel>
#include <QWebEnginePage>
#include <functional>

namespace platform::browser {

// The one object that frame_link.js talks to; `post` and `deliver` are its names there.
class FrameChannel : public QObject {
  Q_OBJECT

 public:
  using Receiver = std::function<void(const QString& frame, const QString& name, const QJsonArray& arguments)>;

  // Receipt is no signal, because a page can subscribe to those.
  FrameChannel(QWebEnginePage& page, Receiver receiver) : QObject(&page), receiver_(std::move(receiver)) {
    auto* channel = new QWebChannel(this);
    channel->registerObject("frames", this);
    page.setWebChannel(channel);
  }

  Q_INVOKABLE void post(const QString& frame, const QString& name, const QJsonArray& arguments) {
    receiver_(frame, name, arguments);
  }

 signals:
  void deliver(const QString& frame, const QString& name, const QJsonArray& arguments);

 private:
  const Receiver receiver_;
};

}  // namespace platform::browser
