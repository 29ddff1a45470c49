#pragma once

#include <QString>
#include <QUrl>

// The deployment's sites as bare host names; docs/settings.md lists them. Any thread.
namespace Zuz::Hosts {

QString CourseSite();
QString TutoringSite();
QString ConfigHost();
QString ReportHost();
QString ReportTestHost();
QString TableReportHost();
QString FeedbackHost();
QString MessengerDomain();
QString MessengerLoginHost();
QString DocumentHost();
QString AvatarHost();
// Of this edition: where lost reliable pushes are fetched.
QString PullHost();

QString DefaultAvatarUrl();

// Whether the URL's host is the domain or lies under it.
bool IsInDomain(const QUrl& url, const QString& domain);

}  // namespace Zuz::Hosts
