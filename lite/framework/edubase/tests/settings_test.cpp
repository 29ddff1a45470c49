/*
 * Checks that settings survive from one process to another, stay unreadable on disk and cope with
 * damage, threads and a missing login. The fixture points this process at a data folder under the
 * test home, and several tests first have the probe program write known values to that same
 * folder. They then read the values back through the public getters or look at the raw file. The
 * later tests cover the per-user local file and the variant codec directly, without the probe.
 */
#include "lite/framework/edubase/settings/settings.h"

#include <thread>

#include "lite/framework/edubase/settings/local_config.h"
#include "lite/framework/edubase/settings/variant_codec.h"
#include "lite/framework/edubase/tests/framework_test.h"
#include "lite/framework/edubase/util/base_utils.h"
#include "tests/support/process.h"

namespace {

using namespace BaseLib::Base;
using test_support::ReadFile;

class Settings : public FrameworkTest {
 protected:
  // The probe is given "data" and derives "data/42/" from it, so both processes agree on the
  // common and the per-user folder. A change here has to be made in the probe too.
  Settings() {
    SetShareAppDataDir(InHome("data"));
    SetMyAppDataDir(InHome("data/42/"));
  }
  // A pending change would make the home's folders anew after the test.
  ~Settings() override { test_support::ProcessEvents(); }

  static void WriteInAnotherProcess() {
    test_support::OutputOf({test_support::BuiltProgram("dunmore_probe"), "settings", InHome("data").toStdString()});
  }
};

// The expected values mirror what the probe's WriteSettings stores, including its last argument,
// which picks the per-user store when true and the common one when false.
TEST_F(Settings, ComeBackWithTheirTypesInAnotherProcess) {
  WriteInAnotherProcess();
  // The result of GetConfig is ignored on purpose of the type check: a key that is not found
  // leaves value invalid, which shows up as QVariant::Invalid in the pair.
  const auto stored = [](const QString& key, bool per_user) {
    QVariant value;
    GetConfig(key, value, per_user);
    return std::pair(value.type(), value);
  };
  EXPECT_EQ(stored("volume", true), std::pair(QVariant::Int, QVariant(-7)));
  EXPECT_EQ(stored("volume", false).first, QVariant::Invalid);
  EXPECT_EQ(stored("nickname", false), std::pair(QVariant::String, QVariant("visible名字")));
  std::string ticket;
  EXPECT_TRUE(GetConfig("ticket", ticket, false));
  EXPECT_EQ(ticket, std::string("a\0b", 3));
  QVariantMap window;
  EXPECT_TRUE(GetConfig("window", window, false));
  EXPECT_EQ(window, (QVariantMap{{"area", QRect(1, 2, 3, 4)}, {"tabs", QStringList{"x", "y"}}}));
  // "window" exists but holds a map, so reading it as a number gives the fallback 5.
  EXPECT_EQ(IntConfigOr("window", 5, false), 5);
}

TEST_F(Settings, FilesShowNothingAndAreTheOwnersAlone) {
  WriteInAnotherProcess();
  const std::string file = ReadFile(GetCommonConfigPath().toStdString());
  // Three lines are nickname, ticket and window; volume is per user and goes to the other file.
  // Keys and values both appear as hex digits.
  EXPECT_THAT(file, testing::MatchesRegex("\\[General\\]\n([0-9a-f]+=[0-9a-f]+\n){3}"));
  // The file is hex, so the search is for the hex of the plain bytes. The second pattern is "vis",
  // the start of the nickname's value, in big-endian UTF-16, the form in which QDataStream writes
  // a QString.
  for (const QByteArray& plain : {QByteArray("nickname"), QByteArray("\0v\0i\0s", 6)}) {
    EXPECT_EQ(file.find(plain.toHex().toStdString()), std::string::npos);
  }
  for (const QString& path : {GetCommonConfigPath(), GetUserConfigPath()}) {
    EXPECT_FALSE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther));
  }
  // What was written before the login reached no file, in the working directory or elsewhere.
  EXPECT_FALSE(QFile::exists(InHome("zuz_cfg")));
  EXPECT_EQ(IntConfigOr("before_login", 0, true), 0);
}

TEST_F(Settings, AreKeptInMemoryBeforeTheLogin) {
  // Empties the per-user folder that the fixture has set, which brings back the state before a
  // login.
  SetMyAppDataDir({});
  SetIntConfig("early", 3, true);
  EXPECT_EQ(IntConfigOr("early", 0, true), 3);
}

TEST_F(Settings, ADamagedValueGivesTheDefaultAndSparesTheOthers) {
  WriteInAnotherProcess();
  std::string file = ReadFile(GetCommonConfigPath().toStdString());
  // Drops two hex digits, one whole byte, from the value of whichever entry comes first. The
  // digits stay even in number, so the damage lies in the content and not in the hex form.
  file.erase(file.find('=') + 1, 2);
  test_support::WriteFile(GetCommonConfigPath().toStdString(), file);
  int valid = 0;
  for (const char* key : {"nickname", "ticket", "window"}) {
    QVariant value;
    // GetConfig still returns true for the damaged entry, since its key is there; only the invalid
    // variant tells it apart. Hence the count of valid values, 2 of 3.
    EXPECT_TRUE(GetConfig(key, value, false));
    valid += value.isValid();
  }
  EXPECT_EQ(valid, 2);
}

TEST_F(Settings, ThreadsShareAFileWhileItIsWrittenOut) {
  {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < 4; ++thread) {
      threads.emplace_back([thread] {
        for (int i = 1; i <= 200; ++i) SetIntConfig(QString::number(thread), i, false);
      });
    }
    // Handling events here lets pending writes run while the threads are still setting values. The
    // block then joins the threads, so the checks below see their final values.
    for (int i = 0; i < 5; ++i) test_support::ProcessEvents();
  }
  // An empty key must remove nothing: of the four keys "0" to "3" only "0" goes, which leaves
  // three '=' signs. The file is read with no event handling in between, so the removal has to
  // reach the disk by itself.
  RemoveConfig("", false);
  RemoveConfig("0", false);
  EXPECT_EQ(std::ranges::count(ReadFile(GetCommonConfigPath().toStdString()), '='), 3);
  EXPECT_EQ(IntConfigOr("3", 0, false), 200);
}

TEST_F(Settings, ATipIsShownUpToItsLimit) {
  int shown = 0;
  // Adds up the true answers: the first three calls say yes and the last two no. The stored
  // counter stops at 3 and does not go on to 5.
  for (int i = 0; i < 5; ++i) shown += IsNeedTipsUser("tip", 3, true);
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(IntConfigOr("tip_tipCounter", 0, true), 3);
}

TEST_F(Settings, TheLocalFileIsNamedForTheUserAndMasked) {
  BaseLib::BaseUtil::SetSelfTinyID(77);
  // The name, the user's id 77 and ".ini" make up the path that is read back below.
  CLocalConfig("notes", true, "Quillon", 'k').setValue("键?>>", QVariantList{1, "two"});
  const QString path = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Quillon/notes77.ini";
  QVariant value;
  CLocalConfig(path, 'k').getValue("键?>>", value, 0);
  EXPECT_EQ(value, QVariant(QVariantList{1, "two"}));
  // With another mask character the same entry cannot be read, and the default 9 replaces the list
  // left in value.
  CLocalConfig(path, 'j').getValue("键?>>", value, 9);
  EXPECT_EQ(value, 9);
}

TEST(VariantCodec, ReadsWhatTheToolkitWritesAndNoShortenedForm) {
  const QVariantList values = {true,
                               1,
                               2u,
                               -3ll,
                               4ull,
                               0.5,
                               0.25f,
                               QChar('c'),
                               QString(),
                               "text",
                               QByteArray("b"),
                               QDate(2020, 1, 2),
                               QTime(3, 4),
                               QDateTime::fromSecsSinceEpoch(5),
                               QDateTime::fromSecsSinceEpoch(5, Qt::OffsetFromUTC, 3600),
                               QUrl("http://a.test"),
                               QPoint(1, 2),
                               QSize(3, 4),
                               QRectF(1, 2, 3, 4),
                               QColor(Qt::red),
                               QVariant::fromValue(nullptr),  // What a JSON null becomes.
                               QVariantHash{{"k", QVariant()}}};
  const QByteArray bytes = SerializeVariant(values);
  EXPECT_EQ(DeserializeVariant(bytes), QVariant(values));
  // Tries each proper prefix, from no bytes to all but the last. A reader that filled in defaults
  // at the end of the data would return a valid variant for some of them.
  for (int size = 0; size < bytes.size(); ++size) EXPECT_FALSE(DeserializeVariant(bytes.left(size)).isValid());
}

TEST(VariantCodec, RefusesHugeLengthsAndEndlessNesting) {
  // The first three inputs announce far more data than follows, so a reader must not reserve
  // memory on their word. The last repeats nine bytes 100,000 times, and a reader that recursed
  // without a limit would run out of stack.
  for (const QByteArray& hex : {QByteArray("00000009007fffffff"), QByteArray("0000000b007fffffff"),
                                QByteArray("0000000a007ffffffe"), QByteArray("000000090000000001").repeated(100'000)}) {
    EXPECT_FALSE(DeserializeVariant(QByteArray::fromHex(hex)).isValid());
  }
}

}  // namespace
