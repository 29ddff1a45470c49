/*
 * Turns two sources of news, messages from the documents and the engine's loadFinished, into one
 * consistent series of LoadStarted, LoadEnded and FrameGone. The end of a main document is found
 * by running a script in it and judging the answer, with repeats by timer while the document is
 * not ready. Both sources meet in AdoptMainDocument, which compares document ids, so a main
 * document starts once no matter which source is first. The count of navigations tells late
 * answers from current ones.
 */
#include "platform/browser/internal/load_watcher.h"

#include <QRegularExpression>
#include <QWebEnginePage>

namespace platform::browser {
namespace {

constexpr int kSuccess = 200;
// Stands for a load that the engine called bad although the document is not its error page; the
// exact status is not known here.
constexpr int kSomeErrorStatus = 400;
constexpr int kFailed = -2;

// The error page fills itself in some time after the engine has reported the failure.
constexpr std::chrono::milliseconds kRetryInterval{20};
// At 20 ms apart this gives an error page about 5 seconds to show its code. An unfinished
// document, asked every 500 ms, gets about 125 seconds.
constexpr int kTries = 250;
// Slow enough for the engine's own word to come first, if it has one.
constexpr std::chrono::milliseconds kUnfinishedInterval{500};

// Once read, the error page is blanked: the host shows its own text.
constexpr char kQuestion[] = R"((() => {
  const errorPage = location.protocol === 'chrome-error:';
  const code = errorPage ? document.querySelector('.error-code')?.textContent.trim() : '';
  if (code) document.documentElement.style.visibility = 'hidden';
  const id = window[Symbol.for('frame-link')]?.id ?? String(performance.timeOrigin);
  return {id, errorPage, code: code ?? '', complete: document.readyState === 'complete'};
})())";

int ErrorNumber(const QString& name) {
  static const std::map<QString, int> kNumbers = {
      {"ERR_FILE_NOT_FOUND", -6},
      {"ERR_TIMED_OUT", -7},
      {"ERR_ACCESS_DENIED", -10},
      {"ERR_NETWORK_CHANGED", -21},
      {"ERR_CONNECTION_CLOSED", -100},
      {"ERR_CONNECTION_RESET", -101},
      {"ERR_CONNECTION_REFUSED", -102},
      {"ERR_CONNECTION_ABORTED", -103},
      {"ERR_CONNECTION_FAILED", -104},
      {"ERR_NAME_NOT_RESOLVED", -105},
      {"ERR_INTERNET_DISCONNECTED", -106},
      {"ERR_SSL_PROTOCOL_ERROR", -107},
      {"ERR_ADDRESS_UNREACHABLE", -109},
      {"ERR_TUNNEL_CONNECTION_FAILED", -111},
      {"ERR_CONNECTION_TIMED_OUT", -118},
      {"ERR_PROXY_CONNECTION_FAILED", -130},
      {"ERR_NAME_RESOLUTION_FAILED", -137},
      {"ERR_CERT_COMMON_NAME_INVALID", -200},
      {"ERR_CERT_DATE_INVALID", -201},
      {"ERR_CERT_AUTHORITY_INVALID", -202},
      {"ERR_INVALID_URL", -300},
      {"ERR_UNKNOWN_URL_SCHEME", -302},
      {"ERR_TOO_MANY_REDIRECTS", -310},
      {"ERR_UNSAFE_PORT", -312},
      {"ERR_INVALID_RESPONSE", -320},
      {"ERR_EMPTY_RESPONSE", -324},
      {"ERR_CACHE_MISS", -400},
  };
  const auto found = kNumbers.find(name);
  return found == kNumbers.end() ? kFailed : found->second;
}

// "HTTP ERROR 404" gives status 404 and no error. "ERR_TIMED_OUT" does not match, so it gives
// status 0 and error -7. A name missing from the table keeps its text but gets -2, and an empty
// code becomes ERR_FAILED with -2.
LoadResult ResultOfErrorPage(const QUrl& url, const QString& code) {
  static const QRegularExpression kStatus(R"(^HTTP\D+(\d{3})$)");
  if (const auto match = kStatus.match(code); match.hasMatch()) return {url, match.captured(1).toInt()};
  return {url, 0, ErrorNumber(code), code.isEmpty() ? "ERR_FAILED" : code};
}

}  // namespace

LoadWatcher::LoadWatcher(QWebEnginePage& engine, Page& page) : page_(page) {
  connect(&engine, &QWebEnginePage::loadStarted, this, [this] { ++navigation_; });
  // The inquiry keeps the number of the navigation that was current when the end was reported, for
  // comparison when the answer arrives.
  connect(&engine, &QWebEnginePage::loadFinished, this, [this](bool good) { Ask({good, navigation_, kTries}); });
}

bool LoadWatcher::TakeMessage(const FrameId& frame, const QString& name, const QJsonArray& arguments) {
  const auto url = [&] { return QUrl(arguments.at(0).toString()); };
  if (name == "link:main") {
    AdoptMainDocument(frame, url());
  } else if (name == "link:child") {
    // A repeated announcement inserts nothing and so raises nothing.
    if (children_.insert(frame).second) emit page_.LoadStarted(false, url());
  } else if (name == "link:loaded") {
    // Children already forgotten, for instance because the main document changed, no longer count.
    if (children_.contains(frame)) emit page_.LoadEnded(false, {url(), kSuccess});
  } else if (name == "link:gone") {
    if (children_.erase(frame)) emit page_.FrameGone(frame);
  } else {
    return false;
  }
  return true;
}

void LoadWatcher::ForgetFrames() {
  // Both members are emptied before the first signal, so a receiver that calls back finds no
  // document, and no frame is reported gone twice.
  std::set<FrameId> gone = std::exchange(children_, {});
  if (HasDocument()) gone.insert(std::exchange(main_, {}));
  for (const FrameId& frame : gone) emit page_.FrameGone(frame);
}

void LoadWatcher::Ask(Inquiry inquiry) {
  page_.RunScript(kQuestion, [this, inquiry](const QVariant& answer) { OnAnswer(inquiry, answer.toMap()); });
}

void LoadWatcher::OnAnswer(Inquiry inquiry, const QVariantMap& document) {
  const FrameId frame = document["id"].toString();
  const QString code = document["code"].toString();
  const bool error_page = document["errorPage"].toBool();
  // A newer navigation is what cut this one short.
  if (!inquiry.good && inquiry.navigation != navigation_) return;
  // The id is empty when the script gave no result. The second case is a document whose end was
  // already reported, such as the old one still in place after a download.
  if (frame.isEmpty() || (frame == main_ && main_ended_)) return;

  const bool ready = error_page ? !code.isEmpty() : document["complete"].toBool();
  if (!ready && !error_page) return AskAgainLater(inquiry);
  // The count drops before the lambda copies the inquiry, so each round carries one less. When
  // none are left, control falls through and the page is reported with an empty code, as
  // ERR_FAILED.
  if (!ready && inquiry.tries_left-- > 0) {
    return QTimer::singleShot(kRetryInterval, this, [this, inquiry] { Ask(inquiry); });
  }

  const QUrl url = page_.Url();
  // Comes before main_ended_ is set, because adopting a new document resets that flag; it also
  // puts LoadStarted ahead of LoadEnded.
  AdoptMainDocument(frame, url);
  main_ended_ = true;
  const int status = inquiry.good ? kSuccess : kSomeErrorStatus;
  emit page_.LoadEnded(true, error_page ? ResultOfErrorPage(url, code) : LoadResult{url, status});
}

// Of two navigations that cross, the engine may report only the loser's end, while the winner's document still loads.
void LoadWatcher::AskAgainLater(Inquiry inquiry) {
  if (inquiry.tries_left-- == 0) return;
  // The bad end belonged to the other navigation, so the document that is still loading will be
  // reported with 200 once complete.
  inquiry.good = true;
  QTimer::singleShot(kUnfinishedInterval, this, [this, inquiry] {
    if (inquiry.navigation == navigation_) Ask(inquiry);
  });
}

// A small page may have finished before its announcement arrives; whichever comes first counts.
void LoadWatcher::AdoptMainDocument(const FrameId& frame, const QUrl& url) {
  // The same id arrives from the announcement and from the answer; the second changes nothing. For
  // a new id the old frames are reported gone before LoadStarted.
  if (frame == main_) return;
  ForgetFrames();
  main_ = frame;
  main_ended_ = false;
  emit page_.LoadStarted(true, url);
}

}  // namespace platform::browser
