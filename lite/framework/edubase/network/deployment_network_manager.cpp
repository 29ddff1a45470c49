/*
 * Adapts each outgoing request to the deployment settings, which are asked for anew every time.
 * createRequest first settles the proxy, then works on a copy of the request: it may replace the
 * accepted certificate authorities and, when no proxy host is named, swap the site's host for its
 * listed address.
 */
#include "lite/framework/edubase/network/deployment_network_manager.h"

#include <QNetworkRequest>
#include <QSslConfiguration>

#include "platform/system/settings.h"

namespace BaseLib {
namespace {

using platform::system::NetworkSettings;

void TrustOnly(const std::filesystem::path& authorities, QNetworkRequest& request) {
  QSslConfiguration tls = request.sslConfiguration();
  // This replaces the default authorities for the request instead of adding to them.
  tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(authorities.string())));
  request.setSslConfiguration(tls);
}

// The toolkit has no resolver to hook into. The site's name stays in the Host header and in the certificate check.
void SendToListedAddress(const NetworkSettings& settings, QNetworkRequest& request) {
  QUrl url = request.url();
  const auto listed = settings.hosts.find(url.host().toStdString());
  if (listed == settings.hosts.end()) return;
  if (!request.hasRawHeader("Host")) {
    // Drops a user name and password but keeps the port: "user@site:8443" becomes "site:8443".
    request.setRawHeader("Host", url.authority(QUrl::FullyEncoded).section('@', -1).toLatin1());
  }
  // Must come before setHost, after which the URL no longer holds the site's name. A name that the
  // caller has set is kept.
  if (request.peerVerifyName().isEmpty()) request.setPeerVerifyName(url.host());
  url.setHost(QString::fromStdString(listed->second));
  request.setUrl(url);
}

}  // namespace

DeploymentNetworkManager::DeploymentNetworkManager(QObject* parent) : QNetworkAccessManager(parent) {}

QNetworkReply* DeploymentNetworkManager::createRequest(Operation operation, const QNetworkRequest& original,
                                                       QIODevice* body) {
  const NetworkSettings settings = platform::system::GetNetworkSettings();
  QNetworkProxy route = user_proxy_;
  if (route.hostName().isEmpty() && !settings.proxy_host.empty()) {
    route = {QNetworkProxy::HttpProxy, QString::fromStdString(settings.proxy_host), settings.proxy_port};
  }
  if (route != proxy()) setProxy(route);

  QNetworkRequest request = original;
  if (!settings.ca_file.empty()) TrustOnly(settings.ca_file, request);
  if (route.hostName().isEmpty()) SendToListedAddress(settings, request);
  return QNetworkAccessManager::createRequest(operation, request, body);
}

}  // namespace BaseLib
