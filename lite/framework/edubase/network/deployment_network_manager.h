#pragma once

#include <QNetworkAccessManager>
#include <QNetworkProxy>

namespace BaseLib {

// The toolkit's HTTP stack, reaching and trusting sites as the deployment settings `proxy`, `hosts` and `ca_file` say.
// Use it wherever a QNetworkAccessManager is wanted.
class DeploymentNetworkManager : public QNetworkAccessManager {
 public:
  explicit DeploymentNetworkManager(QObject* parent = nullptr);

  // A proxy that names a host replaces the deployment's; any other applies only where the deployment names none.
  void SetUserProxy(const QNetworkProxy& proxy) { user_proxy_ = proxy; }

 protected:
  QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* body) override;

 private:
  QNetworkProxy user_proxy_;
};

}  // namespace BaseLib
