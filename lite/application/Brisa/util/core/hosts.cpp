#include "lite/application/Brisa/util/core/hosts.h"

#include "lite/application/Brisa/util/core/app_type.h"
#include "platform/system/settings.h"

namespace Zuz::Hosts {
namespace {

QString Setting(const char* key, const char* fallback) {
  return QString::fromStdString(platform::system::SettingString(key, fallback));
}

}  // namespace

QString CourseSite() { return Setting("course_site", "course.quillon.test"); }
QString TutoringSite() { return Setting("tutoring_site", "tutoring.quillon.test"); }
QString ConfigHost() { return Setting("config_host", "config.quillon.test"); }
QString ReportHost() { return Setting("report_host", "report.quillon.test"); }
QString ReportTestHost() { return Setting("report_test_host", "report-test.quillon.test"); }
QString TableReportHost() { return Setting("table_report_host", "activity.quillon.test"); }
QString FeedbackHost() { return Setting("feedback_host", "feedback.quillon.test"); }
QString MessengerDomain() { return Setting("messenger_domain", "messenger.quillon.test"); }
QString MessengerLoginHost() { return Setting("messenger_login_host", "login.messenger.quillon.test"); }
QString DocumentHost() { return Setting("document_host", "docs.quillon.test"); }
QString AvatarHost() { return Setting("avatar_host", "avatar.messenger.quillon.test"); }

QString PullHost() {
  return Core::IsAppForZuz() ? Setting("course_pull_host", "course-pull.quillon.test")
                             : Setting("tutoring_pull_host", "tutoring-pull.quillon.test");
}

QString DefaultAvatarUrl() { return Setting("default_avatar_url", "https://course.quillon.test/pages/avatar.png"); }

bool IsInDomain(const QUrl& url, const QString& domain) {
  const QString host = url.host();
  if (host.isEmpty() || domain.isEmpty()) return false;
  return host.compare(domain, Qt::CaseInsensitive) == 0 || host.endsWith('.' + domain, Qt::CaseInsensitive);
}

}  // namespace Zuz::Hosts
