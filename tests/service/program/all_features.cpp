/*
 * Switches on the service's features by calling Use with one feature type after another. Features
 * reach one another through the same call, as Messenger does for Commands, so a type can be in use
 * without a line here. The order of the lines is part of the behaviour wherever two features
 * register the same page or command. main calls this once, before it prints the accounts and the
 * settings line.
 */
#include "tests/service/program/all_features.h"

#include "tests/service/accounts/accounts.h"
#include "tests/service/accounts/courses.h"
#include "tests/service/classroom/class_room.h"
#include "tests/service/classroom/class_scope.h"
#include "tests/service/classroom/course_contacts.h"
#include "tests/service/classroom/hands_up.h"
#include "tests/service/classroom/introduction.h"
#include "tests/service/classroom/live_qos.h"
#include "tests/service/classroom/lottery.h"
#include "tests/service/classroom/member_actions.h"
#include "tests/service/classroom/members.h"
#include "tests/service/classroom/permissions.h"
#include "tests/service/classroom/raised_hands.h"
#include "tests/service/classroom/stream_reports.h"
#include "tests/service/classroom/student_tags.h"
#include "tests/service/classroom/teacher_tools.h"
#include "tests/service/courseware/courseware_cgis.h"
#include "tests/service/courseware/online_slides.h"
#include "tests/service/courseware/pdf_viewer_plugin.h"
#include "tests/service/crash/crash_reports.h"
#include "tests/service/delivery/class_messages.h"
#include "tests/service/delivery/log_relay.h"
#include "tests/service/delivery/object_storage.h"
#include "tests/service/delivery/plugins.h"
#include "tests/service/delivery/reliable_pushes.h"
#include "tests/service/delivery/rtmp_server_plugin.h"
#include "tests/service/delivery/server_clock.h"
#include "tests/service/messaging/messenger.h"
#include "tests/service/reports/reports.h"
#include "tests/service/reports/usage_reports.h"
#include "tests/service/requests/classes.h"
#include "tests/service/requests/configuration.h"
#include "tests/service/requests/files.h"
#include "tests/service/requests/upgrades.h"
#include "tests/service/rooms/rooms.h"
#include "tests/service/sdk_base/sdk_base_services.h"
#include "tests/service/sdk_cloud/cloud_mixer.h"
#include "tests/service/sdk_cloud/completion_reports.h"
#include "tests/service/sdk_cloud/speed_test_nodes.h"
#include "tests/service/site/course_site.h"
#include "tests/service/site/ip_lookups.h"
#include "tests/service/site/login_site.h"
#include "tests/service/tools/answer_sheets.h"
#include "tests/service/tools/common_channel.h"
#include "tests/service/tools/course_comments.h"
#include "tests/service/tools/course_pages.h"
#include "tests/service/tools/pendants.h"
#include "tests/service/tools/sign_ins.h"
#include "tests/service/tools/student_notices.h"
#include "tests/service/web/login_pages.h"
#include "tests/service/web/tiny_channel.h"

// Commands lets the newest handler of a command answer, and HandlerOf returns the one in place at
// the time of the call. A feature that takes over some sub-commands of another therefore has to
// come below it: above it, HandlerOf would give an empty handler, and the other's later Handle
// would replace the new one.
void service::UseAllFeatures(LocalService& service) {
  // One line for each area.
  service.Use<Reports>();
  service.Use<CrashReports>();
  service.Use<UsageReports>();
  // The constructor opens the listener and publishes "messenger_host" and "messenger_port". It
  // asks for Commands itself, so that needs no line of its own.
  service.Use<Messenger>();
  service.Use<ClassMessages>();
  // Both serve the code login page; the site's, registered later, wins, since no phone can scan the other's code.
  service.Use<LoginPages>();
  service.Use<TinyChannel>();
  service.Use<LoginSite>();
  service.Use<CourseSite>();
  service.Use<IpLookups>();
  service.Use<Accounts>();
  service.Use<Courses>();
  service.Use<ObjectStorage>();
  service.Use<LogRelay>();
  service.Use<Plugins>();
  service.Use<PdfViewerPlugin>();
  service.Use<RtmpServerPlugin>();
  service.Use<OnlineSlides>();
  service.Use<CoursewareCgis>();
  service.Use<ReliablePushes>();
  service.Use<ServerClock>();
  service.Use<CloudMixer>();
  service.Use<CompletionReports>();
  service.Use<SpeedTestNodes>();
  service.Use<Configuration>();
  service.Use<Upgrades>();
  service.Use<Classes>();
  service.Use<ClassRoom>();
  service.Use<HandsUp>();
  service.Use<Members>();
  service.Use<Permissions>();
  service.Use<StudentTags>();
  service.Use<RaisedHands>();
  service.Use<Introduction>();
  service.Use<CoursePages>();
  service.Use<Pendants>();
  service.Use<StudentNotices>();
  service.Use<CourseComments>();
  service.Use<MemberActions>();
  service.Use<AnswerSheets>();
  service.Use<CommonChannel>();
  service.Use<SignIns>();
  service.Use<Lotteries>();
  service.Use<ClassScopes>();
  service.Use<CourseContacts>();
  service.Use<LiveQos>();
  service.Use<StreamReports>();
  service.Use<TeacherTools>();
  service.Use<Files>();
  service.Use<Rooms>();
  // main asks for the settings file only after this function returns, so a feature that publishes
  // a setting in its constructor has done so before a client is pointed at the file.
  service.Use<SdkBaseServices>();
}
