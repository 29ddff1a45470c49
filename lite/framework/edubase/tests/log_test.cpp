#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <thread>

#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/edudebug/logcontroller/focus_keywords.h"
#include "lite/framework/edubase/edudebug/logcontroller/log_converter.h"
#include "lite/framework/edubase/edudebug/logcontroller/log_record.h"
#include "lite/framework/edubase/tests/framework_test.h"
#include "tests/support/process.h"

namespace {

using namespace BaseLib::Debug;
using testing::ElementsAre;
using testing::MatchesRegex;

// A record, read by the offsets of the file format alone.
struct StoredRecord {
  uint32_t U32(int at) const { return qFromLittleEndian<uint32_t>(bytes.constData() + at); }
  uint16_t U16(int at) const { return qFromLittleEndian<uint16_t>(bytes.constData() + at); }
  QString Clear(int at) const { return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + at)); }
  QString Tag() const { return Unmasked(U16(58), U16(60)); }
  QString Text() const { return Unmasked(U16(60), U16(62)); }

  QString Unmasked(int begin, int end) const {
    QString field;
    for (int i = 0; begin + 2 * i < end; ++i) field += QChar(U16(begin + 2 * i) ^ chLogKeys[i % 64]);
    EXPECT_TRUE(field.back().isNull());
    return field.chopped(1);
  }

  QByteArray bytes;
};

QByteArray Contents(const QString& path) {
  return QByteArray::fromStdString(test_support::ReadFile(path.toStdString()));
}

std::vector<StoredRecord> Records(QByteArray log) {
  std::vector<StoredRecord> records;
  while (!log.isEmpty()) {
    const StoredRecord record{log.left(qFromLittleEndian<uint32_t>(log.constData()))};
    EXPECT_EQ(record.U32(20), 0x4E5DA44u);
    EXPECT_EQ(record.bytes.mid(record.U16(62), 9), QByteArray("++-,;-++", 9));
    log.remove(0, record.bytes.size());
    records.push_back(record);
  }
  return records;
}

class Logs : public FrameworkTest {
 protected:
  // The paths of the files that are there afterwards.
  QStringList Probe(const std::string& job) {
    test_support::OutputOf({test_support::BuiltProgram("dunmore_probe"), job});
    QStringList paths;
    for (const QString& name : folder_.entryList(QDir::Files, QDir::Name)) paths << folder_.filePath(name);
    return paths;
  }

  void Plant(const QString& name, int mebibytes, int hours_old) {
    folder_.mkpath(".");
    QFile file(folder_.filePath(name));
    ASSERT_TRUE(file.open(QFile::WriteOnly) && file.resize(qint64{mebibytes} << 20));
    file.setFileTime(QDateTime::currentDateTime().addSecs(-3600 * hours_old), QFile::FileModificationTime);
  }

  const QDir folder_{qEnvironmentVariable("XDG_DATA_HOME") + "/Quillon/logs/Probe"};
};

TEST_F(Logs, EightThreadsKeepTheirOrderForBothReaders) {
  const QStringList files = Probe("threads");
  ASSERT_EQ(files.size(), 1);
  EXPECT_THAT(files[0].toStdString(), MatchesRegex(R"(.*/Probe\.\[[0-9]{8}\]\[[0-9]{6}\]\.tlg)"));
  EXPECT_FALSE(QFile::permissions(files[0]) & (QFile::ReadGroup | QFile::ReadOther));

  BaseLib::Private::readLogFile(files[0]);
  const QStringList lines = QString(Contents(files[0] + ".bak")).split("\r\n", Qt::SkipEmptyParts);
  const auto records = Records(Contents(files[0]));
  ASSERT_EQ(records.size(), 1600u);
  ASSERT_EQ(lines.size(), 1600);
  std::map<QString, int> seen;
  for (int i = 0; i < lines.size(); ++i) {
    ASSERT_EQ(records[i].Text(), QString("记录 %1").arg(seen[records[i].Tag()]++));
    const auto time = QDateTime::fromMSecsSinceEpoch(qFromLittleEndian<qint64>(records[i].bytes.constData() + 32));
    ASSERT_EQ(lines[i], time.toString() + records[i].Tag() + '\t' + records[i].Text());
  }
  EXPECT_EQ(seen.size(), 8u);
}

TEST_F(Logs, RecordsAreTaggedLaidOutAndCut) {
  const auto records = Records(Contents(Probe("odd-records").value(0)));
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[0].Tag() + records[0].Text(), "Trace|INFOearly");
  EXPECT_EQ(records[1].Tag(), "Trace");
  EXPECT_EQ(records[2].Tag(), "Trace|SDK");

  const StoredRecord& small = records[3];
  EXPECT_THAT((std::array{small.U32(0), small.U32(4), small.U32(8), small.U32(24)}), ElementsAre(204, 3, 12, 9));
  EXPECT_THAT((std::array{small.U16(56), small.U16(58), small.U16(60), small.U16(62)}),
              ElementsAre(168, 178, 188, 192));
  EXPECT_EQ(small.Clear(104) + small.Clear(168) + small.Text(), "bInitx");

  EXPECT_EQ(records[4].Tag().size(), 200);
  EXPECT_THAT(records[4].bytes.size(), testing::AllOf(testing::Gt(65'000), testing::Le(65'536)));
  EXPECT_EQ(records[5].Text(), "last");
}

TEST_F(Logs, RotationMarksTheNextFile) {
  const QStringList files = Probe("rotate");
  ASSERT_EQ(files.size(), 2);
  EXPECT_EQ(Contents(files[0]), "ab");
  EXPECT_TRUE(files[1].endsWith("[append].tlg"));
  EXPECT_EQ(Contents(files[1]), "c");
}

TEST_F(Logs, OldFilesAreRemoved) {
  Plant("Probe.kept", 0, 14 * 24 - 1);
  Plant("Probe.old", 0, 14 * 24 + 1);
  Plant("foreign", 0, 1000);
  Probe("threads");
  EXPECT_TRUE(folder_.exists("Probe.kept") && folder_.exists("foreign"));
  EXPECT_FALSE(folder_.exists("Probe.old"));
}

TEST_F(Logs, FilesBeyondTheSizeLimitAreRemoved) {
  Plant("Probe.newest", 300, 1);
  Plant("Probe.crossing", 250, 2);
  Plant("Probe.surplus", 100, 3);
  Probe("threads");
  EXPECT_TRUE(folder_.exists("Probe.newest") && folder_.exists("Probe.crossing"));
  EXPECT_FALSE(folder_.exists("Probe.surplus"));
}

TEST_F(Logs, TheConverterKeepsTheLinesBeforeDamage) {
  LOGBUFFER buffer;
  const auto encoded = EncodeLogRecord({.function = "f", .tag = "tag", .text = "text"}, buffer);
  const QByteArray good(encoded.data(), encoded.size());
  // The length, the magic and each of the offsets.
  for (const int at : {0, 2, 20, 56, 58, 61, 63}) {
    QByteArray log = good + good + good;
    log[good.size() + at] = '\x7F';
    QBuffer text;
    text.open(QBuffer::WriteOnly);
    BaseLib::Private::ConvertLogToText({log.constData(), size_t(log.size())}, text);
    EXPECT_EQ(text.data().count("tag\ttext\r\n"), 1) << at;
  }
}

TEST_F(Logs, FocusKeywordsTellWhatWasLogged) {
  ASSERT_TRUE(SetFocusLogKeyword({"entered", "Left", "课"}));
  EXPECT_FALSE(SetFocusLogKeyword({"other"}));
  ZUZ_LOG("core", "entered and left 课堂");
  EXPECT_EQ(VerifyFocusLogKeyword(), "true;false;true;");
  EXPECT_EQ(VerifyFocusLogKeyword(), "");
}

TEST_F(Logs, ChecksOfOtherThreadsReachTheCollectorOnTheMainThread) {
  std::jthread([] {
    OnAssertFailed(FaultCheck, "src/a/b", 12, "0");
    AssertInMainThread("c", 3);
  }).join();
  EXPECT_EQ(FailedChecks(), 0);
  test_support::ProcessEvents();
  EXPECT_EQ(Traced("FaultCheck [FAILE]: 0 (src/a/b@12)"), 1);
  EXPECT_EQ(Traced("AssertInMainThread failed! c@3"), 1);
}

TEST_F(Logs, TheDeveloperToolsFindTheirPicture) { EXPECT_EQ(QImage(":/pic/spybutton.png").size(), QSize(200, 200)); }

}  // namespace
