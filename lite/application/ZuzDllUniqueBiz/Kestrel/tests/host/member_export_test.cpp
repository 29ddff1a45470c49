/*
 * Checks the export of a classroom's member list, both as a file and as messages to the user. The
 * file is written from hand-made attendance records and read back by independent tools, so that
 * encoding and quoting are tested against another reader. Failures are followed on two paths: a
 * reason returned by the writer, and a toast shown after the server's reply.
 */
#include <gmock/gmock.h>

#include <QLabel>
#include <QTemporaryDir>
#include <ctime>

#include "lite/application/Brisa/ZuzWidgets/toast_widget.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/MemberExport/member_export.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/go_zuz_userlist_event.pb.h"
#include "tests/support/process.h"

namespace {

using test_support::WaitFor;
using testing::ElementsAre;
using Row = std::vector<std::string>;

// Another program's reading of the file: iconv decodes it and Python's csv module splits it.
std::vector<Row> ReadAsCsv(const QString& path) {
  // The path travels as the shell's $0 and not as part of the script, so its characters need no
  // escaping. Fields come back joined by the unit separator, which the test data does not contain,
  // and rows by line ends.
  const std::string text = test_support::OutputOf({"sh", "-c",
                                                   "iconv -f GB2312 -t UTF-8 \"$0\" | python3 -c 'import csv, sys\n"
                                                   "for row in csv.reader(sys.stdin): print(\"\\x1f\".join(row))'",
                                                   path.toStdString()});
  std::vector<Row> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    Row& row = rows.emplace_back();
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\x1f');) row.push_back(field);
    // getline reports no empty field after a final separator: a line of "a" and one separator
    // yields just "a". The missing last field is added here.
    if (!line.empty() && line.back() == '\x1f') row.emplace_back();
  }
  return rows;
}

class MemberExport : public KestrelTest {
 protected:
  MemberExport() {
    // The file gives local times.
    qputenv("TZ", "UTC");
    // The C library takes up the changed variable through this call. With UTC, second 1000 is
    // 00:16:40 on any machine.
    tzset();
  }

  // Polls the visible toasts for the exact text, since a toast may appear after the call that
  // causes it.
  static bool ToastShows(const QString& text) {
    return WaitFor([&] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        const auto* label = dynamic_cast<CShowToast*>(window) ? window->findChild<QLabel*>("CShowToastText") : nullptr;
        if (label && window->isVisible() && label->text() == text) return true;
      }
      return false;
    });
  }

  QTemporaryDir folder_;
};

TEST_F(MemberExport, WritesFourFieldsALineThatAnotherReaderAgreesWith) {
  const Zuz::HistoryMembers members = {
      {30001, {.nickName = "林老师", .timeline = {1000, 1600, 1700}, .loginTypes = {0, 3}}},
      {30002, {.nickName = "小,\"安\"\n第二行", .timeline = {2000, 1990}, .loginTypes = {9}}},
      {30003, {.nickName = "=HYPERLINK(\"x\")", .timeline = {100, 130}, .loginTypes = {2}}},
      {(quint64{1} << 32) + 5, {.nickName = "@访客", .timeline = {0, 3600}, .loginTypes = {}}},
  };
  const QString path = folder_.filePath("成员.csv");
  // The last argument is the end time that closes an open stay: 林老师 comes in again at 1700 and has
  // no exit, so 1800 is used. An empty result means success.
  ASSERT_EQ(Zuz::MemberExport::WriteMemberList(path, members, 1800), std::nullopt);

  const std::vector<Row> rows = ReadAsCsv(path);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_THAT(rows[0], ElementsAre("昵称", "Zoq号码", "听课总时长仅供参考(分钟)", "进出房间详细记录[上课终端]"));
  // The stays last 600 and 100 seconds; 700 seconds are 11 whole minutes, rounded down.
  EXPECT_THAT(rows[1], ElementsAre("林老师", "30001", "11", "(00:16:40-00:26:40[PCZoq])(00:28:20-00:30:00[Web])"));
  // An exit before the entry, 1990 after 2000, counts as a stay of no length. Commas, quotes and
  // line breaks are dropped from the name.
  EXPECT_THAT(rows[2], ElementsAre("小安第二行", "30002", "unknow", "(00:33:20-00:33:20[unknow])"));
  // Thirty seconds make no whole minute, so the total is unknown. The apostrophe keeps a
  // spreadsheet from taking the name for a formula.
  EXPECT_THAT(rows[3], ElementsAre("'=HYPERLINK(x)", "30003", "unknow", "(00:01:40-00:02:10[iOSApp])"));
  // An ID above 32 bits is replaced by a general label, and a stay without a login type counts as
  // PCZoq.
  EXPECT_THAT(rows[4], ElementsAre("'@访客", "Murmel/手机号/游客账号", "60", "(00:00:00-01:00:00[PCZoq])"));
}

TEST_F(MemberExport, AFileThatCannotBeWrittenIsAReasonNotASuccess) {
  const auto failure = Zuz::MemberExport::WriteMemberList(folder_.filePath("no/such/folder.csv"), {}, 0);
  ASSERT_TRUE(failure);
  EXPECT_THAT(failure->toStdString(), testing::StartsWith("打开文件失败"));
}

TEST_F(MemberExport, TheServersRefusalShowsAsAFailure) {
  CCoreClassControllerBase* classroom = OpenClassRoom();
  nexo::pelt_zuz_media_service::go_zuz_userlist_event::ExportUserListRsp refused;
  refused.mutable_header()->set_code(7);
  refused.mutable_header()->set_msg("没有权限");
  // The call itself succeeded with 0, so the refusal has to be found in the reply's header.
  Zuz::MemberExport::OnExportUserListReply(classroom, 0, "ExportUserList", refused.SerializeAsString());
  EXPECT_TRUE(ToastShows("考勤导出失败, 没有权限"));

  // Here the call failed and there is no reply to read, so nothing follows the comma.
  Zuz::MemberExport::OnExportUserListReply(classroom, 1002, "ExportUserList", {});
  EXPECT_TRUE(ToastShows("考勤导出失败, "));
}

}  // namespace
