#pragma once

#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>

class CUIZuzWebKitControllerBase;

// Answers the calls that every hosted page may make, whichever controller hosts it. Main thread.
class ZuzWebKitBaseJsHandler {
 public:
  explicit ZuzWebKitBaseJsHandler(CUIZuzWebKitControllerBase* host);

  // False: neither the table nor the application host knows the name, and the caller must look further.
  bool HandleJSCall(const QString& method, const QString& param, QString& result);
  // The names in the table.
  static QStringList Names();

 private:
  using Handler = std::function<QString(ZuzWebKitBaseJsHandler&, const QString& param)>;
  static const std::map<QString, Handler>& Handlers();

  QString CallGrackleApi(const QString& param);
  QString ZuzOpenClass(const QString& param);
  QString ZuzTransformLoginStateUrl(const QString& param);
  QString ZuzGetChannelName();
  QString HandleZuzTestEchoData(const QString& param);
  QString TestHexConvert(const QString& param);
  QString ShowWebToast(const QString& param);
  QString GetLocalTimestamp();
  QString GetCurrentThemeInfo();

  const QPointer<CUIZuzWebKitControllerBase> m_pHost;
};
