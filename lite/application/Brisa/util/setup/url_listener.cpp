#include "lite/application/Brisa/util/setup/url_listener.h"

#include <QCoreApplication>
#include <QFileOpenEvent>
#include <QSocketNotifier>
#include <QUrl>

namespace Zuz::Setup {
namespace {

// Another client may hold the inbox; this one takes over when that has ended.
constexpr int kRetryMs = 1000;

void PostOpenEvent(const std::string& url) {
  QCoreApplication::postEvent(qApp, new QFileOpenEvent(QUrl(QString::fromStdString(url))));
}

}  // namespace

UrlListener::UrlListener() {
  if (const auto url = platform::system::TakeStartUrl()) PostOpenEvent(*url);
  connect(&retry_, &QTimer::timeout, this, &UrlListener::TryToListen);
  retry_.start(kRetryMs);
  TryToListen();
}

void UrlListener::TryToListen() {
  inbox_ = platform::system::UrlInbox::Open();
  if (!inbox_) return;
  retry_.stop();
  auto notifier = std::make_unique<QSocketNotifier>(inbox_->descriptor(), QSocketNotifier::Read);
  connect(notifier.get(), &QSocketNotifier::activated, this, &UrlListener::DeliverWaitingUrls);
  notifier_ = std::move(notifier);
}

void UrlListener::DeliverWaitingUrls() {
  while (const auto url = inbox_->Receive()) PostOpenEvent(*url);
}

}  // namespace Zuz::Setup
