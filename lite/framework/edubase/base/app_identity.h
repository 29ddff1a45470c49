#pragma once

// The application's names, as its host gives them. Without a host each reports a fault and answers a fallback.

#include <QString>

#include "lite/framework/edubase/base/runtime.h"

namespace BaseLib::Core {

ICoreApplicationHost* GetCoreAppHost();
AppRunType GetAppRunType();

QString GetAppNameForWebUserAgent();
QString GetAppShortName();
QString GetAppFullChineseName();

// A host name without a scheme.
QString GetAppDomainName();
QString GetAppDomainNameWithHttp();
QString GetAppDomainNameWithHttps();
// The deployment setting `domain`, which the host answers with and which serves without one.
QString GetDeploymentDomainName();

}  // namespace BaseLib::Core
