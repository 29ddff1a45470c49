#pragma once

#include <QObject>
#include <QVariantMap>
#include <set>

#include "platform/browser/page.h"

class QWebEnginePage;

namespace platform::browser {

// Raises a page's LoadStarted, LoadEnded and FrameGone.
//
// Documents announce themselves over the frame link. Of the main frame's end the engine says only "good" or "bad", so
// the watcher then asks the document what it is: the page, a server's error reply, the engine's error page, which names
// the error, or still the document from before.
class LoadWatcher : public QObject {
 public:
  LoadWatcher(QWebEnginePage& engine, Page& page);

  // False for a message that is not about a frame's life.
  bool TakeMessage(const FrameId& frame, const QString& name, const QJsonArray& arguments);
  void ForgetFrames();
  bool HasDocument() const { return !main_.isEmpty(); }

 private:
  struct Inquiry {
    bool good;
    int navigation;
    int tries_left;
  };

  void Ask(Inquiry inquiry);
  void AskAgainLater(Inquiry inquiry);
  void OnAnswer(Inquiry inquiry, const QVariantMap& document);
  void AdoptMainDocument(const FrameId& frame, const QUrl& url);

  Page& page_;
  FrameId main_;
  bool main_ended_ = false;
  std::set<FrameId> children_;
  int navigation_ = 0;
};

}  // namespace platform::browser
