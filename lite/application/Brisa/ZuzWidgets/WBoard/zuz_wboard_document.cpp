// Whiteboard documents: the pages of a board as text, written to and read from files, with the board's size.
// A file is written aside and renamed into place, so a reader sees the old document or the new one, never a part;
// saves of one path land in the order they were asked for.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QThread>
#include <map>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_list.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"

namespace {

constexpr char kTag[] = "ZuzWBoardCtrl";
constexpr int kOpenAttempts = 31;
constexpr int kOpenRetryMs = 100;
constexpr char kSizeFormat[] = "\n<WboardSize Width=\"{}\", Height=\"{}\"/>";

QString DiskFullText() {
  return QCoreApplication::translate("CZuzWBoardCtrl", "保存墨迹时写入文件失败，请检查磁盘空间是否充足。(042-112.6)");
}

// Later saves of a path win over earlier ones that run late. Any thread.
class SaveOrder {
 public:
  static SaveOrder& Instance() {
    static SaveOrder order;
    return order;
  }
  // Tickets start at 1 for each path and must be taken when the save is asked for, not when it
  // runs, as they record that order.
  quint64 Take(const QString& path) {
    QMutexLocker lock(&mutex_);
    return ++asked_[path];
  }
  // Runs `write` unless a later save of the path was written already; false when it ran and failed.
  template <class Write>
  bool WriteInOrder(const QString& path, quint64 ticket, Write write) {
    // The lock is held during the write, so saves of other paths wait too. `write` must not call
    // Take or WriteInOrder: QMutex is not recursive and would deadlock.
    QMutexLocker lock(&mutex_);
    // If ticket 2 ran first, written_ is 2 and ticket 1 returns true without writing. A new path
    // starts at 0, so its first save goes through.
    if (written_[path] > ticket) return true;
    // A failed write leaves written_ as it was, so an older save that is still waiting may put its
    // text in place.
    if (!write()) return false;
    written_[path] = ticket;
    return true;
  }

 private:
  QMutex mutex_;
  std::map<QString, quint64> asked_;
  std::map<QString, quint64> written_;
};

// The number between `token` and the next double quote, searched from `from`; -1 when the token is missing.
int FindQuoted(const QString& text, const QString& token, int from, int& value) {
  // Returns where the token starts, not where the number is. A missing closing quote also gives
  // -1, and toInt turns text that is no whole number into 0, so a found position does not prove a
  // valid value.
  const int at = text.indexOf(token, from);
  if (at < 0) return -1;
  const int start = at + token.size();
  const int end = text.indexOf('"', start);
  if (end < 0) return -1;
  value = text.mid(start, end - start).toInt();
  return at;
}

}  // namespace

bool SaveStringToFileProc(const QString& path, const QString& text) {
  const QString folder = Util::FS::GetParentDir(path);
  if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
    Zuz::UIUtil::ShowToast(DiskFullText());
    return false;
  }
  QSaveFile file(path);
  bool opened = false;
  // Gives a file held by another program up to 31 x 100 ms, about 3.1 s, to become free. A
  // synchronous save blocks its caller for that time.
  for (int attempt = 0; attempt < kOpenAttempts && !opened; ++attempt) {
    opened = file.open(QIODevice::WriteOnly);
    if (!opened) QThread::msleep(kOpenRetryMs);
  }
  if (!opened) {
    ZUZ_LOG(kTag, "SaveWBoardToDoc Failed!");
    Zuz::UIUtil::ShowToast(
        QCoreApplication::translate("CZuzWBoardCtrl", "保存墨迹到文件失败，文件可能被占用(042-112.7)"));
    return false;
  }
  const QByteArray bytes = text.toUtf8();
  // Compares bytes, not characters, since one character can take several bytes in UTF-8. After a
  // failure the previous file stays in place.
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    file.cancelWriting();
    Zuz::UIUtil::ShowToast(DiskFullText());
    return false;
  }
  return true;
}

// Appends to `output` and clears m_bModified, as if the text were now saved. A caller that then
// fails to store it must set the flag again, as SaveWBoardAndSizeToDoc does. With no recorded
// pages both stay unchanged.
void CZuzWBoardCtrl::GetWboradContentString(QString& output) {
  if (!ZUZ_CHECK_AS(SafePointerCheck, !m_setDrawedPages.empty(), "m_setDrawedPages")) return;
  m_bModified = false;
  for (quint32 page : m_setDrawedPages) {
    WBoardListPtr list;
    if (m_pWBoardOperationStorage) m_pWBoardOperationStorage->GetOperationList(m_dwBoardId, page, list);
    if (!list) {
      ZUZ_LOG(kTag, "DoSaveWBoardToDoc: pWBoardOperationList is null {} {}", m_dwBoardId, page);
      continue;
    }
    QString xml;
    output += "\n";
    if (list->GetXml(xml, m_dwBoardId, false)) output += xml;
  }
}

void CZuzWBoardCtrl::SaveWBoardToDoc(const QString& path, bool async) { SaveWBoardAndSizeToDoc(path, async, {}); }

void CZuzWBoardCtrl::SaveWBoardAndSizeToDoc(const QString& path, bool async, const QSize& size) {
  // Only asynchronous saves are skipped when nothing changed; a synchronous one writes regardless.
  if (async && !m_bModified) return;
  ZUZ_LOG(kTag, "DoSaveWBoardToDoc:{}, pages:{}", path, m_setDrawedPages.size());
  QString text;
  GetWboradContentString(text);
  // A default QSize is -1 x -1 and not valid, so SaveWBoardToDoc writes no size line, while 0 x 0
  // would be written.
  if (size.isValid()) text += zuzSprintfSafeFmt(kSizeFormat, size.width(), size.height());
  const quint64 ticket = SaveOrder::Instance().Take(path);
  // Captures copies and not the board, which may change or be destroyed before the sub-thread runs
  // this.
  const auto write = [path, text, ticket] {
    return SaveOrder::Instance().WriteInOrder(path, ticket, [&] { return SaveStringToFileProc(path, text); });
  };
  if (!async) {
    // If the file cannot be written, the text goes to a second file with ".1" added to the name.
    // The drawing counts as unsaved only when both fail.
    if (!write() && !SaveStringToFileProc(path + ".1", text)) m_bModified = true;
    return;
  }
  // The pointer is passed through the sub-thread but tested only on the main thread, where the
  // board lives and is destroyed.
  QPointer<CZuzWBoardCtrl> self(this);
  BaseLib::Base::PostDelayInSubThread(nullptr, 0, [self, write] {
    if (write()) return;
    // The drawing is still unsaved: the next save must not skip it.
    BaseLib::Base::PostDelayInMainThread(nullptr, 0, [self] {
      if (self) self->m_bModified = true;
    });
  });
}

bool CZuzWBoardCtrl::LoadWBoardFromDoc(const QString& path, QString* output) {
  if (!ZUZ_CHECK_AS(AssertCheck, m_pWBoardOperationStorage, "m_pWBoardOperationStorage")) return false;
  QFile file(path);
  if (!ZUZ_CHECK_AS(AssertCheck, file.open(QFile::ReadOnly), "spFile.open(QFile::ReadOnly)")) return false;
  QByteArray bytes = file.readAll();
  file.close();
  // Text ends at the first zero byte; whatever follows it in the file is ignored.
  if (const int zero = bytes.indexOf('\0'); zero >= 0) bytes.truncate(zero);
  const QString text = QString::fromUtf8(bytes);
  LoadWboardContent(text);
  ZUZ_LOG(kTag, "LoadWBoardFromDoc fileSize:{} file:{}", text.size(), path);
  if (output) *output = text;
  // True means that the file was read, not that it held a page.
  return true;
}

// Replaces the whole drawing. Each round takes the text from the end of the last page through the
// next </Page>, and the first Index value in it picks the list. Reading stops at the first piece
// without an index or an end tag, keeping the pages read so far.
void CZuzWBoardCtrl::LoadWboardContent(const QString& text) {
  ClearWhiteBoard();
  static const QString kIndex = "Index=\"";
  static const QString kPageEnd = "</Page>";
  for (int position = 0;;) {
    int page = 0;
    const int at = FindQuoted(text, kIndex, position, page);
    if (at <= 0) break;
    const int end = text.indexOf(kPageEnd, position);
    if (end < 0) break;
    WBoardListPtr list;
    if (m_pWBoardOperationStorage) m_pWBoardOperationStorage->GetOperationList(m_dwBoardId, page, list);
    if (list) {
      // A page number that occurs twice keeps only its later content.
      list->Clear();
      unsigned boardId = 0;
      // The board id handed back here is not used: pages go to the lists of m_dwBoardId.
      list->SetXml(text.mid(position, end + kPageEnd.size() - position), boardId);
      m_setDrawedPages.insert(static_cast<quint32>(page));
    }
    position = end + kPageEnd.size();
  }
  InvalidateWB();
  m_bCacheValid = false;
}

void CZuzWBoardCtrl::LoadWBoardAndSizeFromDoc(const QString& path, QSize& size) {
  QString text;
  LoadWBoardFromDoc(path, &text);
  // When the file is unreadable or empty, `size` keeps the caller's value; text without a size
  // line sets it to 0 x 0.
  if (!ZUZ_CHECK_AS(AssertCheck, !text.isEmpty(), "!strXml.isEmpty()")) return;
  int width = 0, height = 0;
  const int widthAt = FindQuoted(text, "<WboardSize Width=\"", 0, width);
  // Starts at the width's position, so that a Height attribute inside the pages before it is not
  // picked up.
  const int heightAt = widthAt < 0 ? -1 : FindQuoted(text, "Height=\"", widthAt, height);
  if (!ZUZ_CHECK_AS(SafePointerCheck, widthAt >= 0 && heightAt >= 0, "WboardSize")) width = height = 0;
  size = QSize(width, height);
  ZUZ_LOG(kTag, "LoadWBoardAndSizeFromDoc, size:{} {}", width, height);
}

void CZuzWBoardCtrl::TransformWboardData(const QSize& size, double offsetX, double offsetY) {
  if (!ZUZ_CHECK_AS(SafePointerCheck, !m_setDrawedPages.empty(), "m_setDrawedPages")) return;
  const QSize current =
      m_HookContentFrame ? m_HookContentFrame->size() : (m_pWboardFrm ? m_pWboardFrm->size() : QSize());
  ZUZ_LOG(kTag, "TransformWboardData:pages:{}", m_setDrawedPages.size());
  for (quint32 page : m_setDrawedPages) {
    WBoardListPtr list;
    if (m_pWBoardOperationStorage) m_pWBoardOperationStorage->GetOperationList(m_dwBoardId, page, list);
    if (!list) {
      ZUZ_LOG(kTag, "TranformWboardData: pWBoardOperationList is null {} {}", m_dwBoardId, page);
      continue;
    }
    if (size.width() == 0 || size.height() == 0) {
      ZUZ_LOG(kTag,
              "TranformWboardData failed: szWboard invalid: origsize:{} {}, DstSize:{} {}, offsetx:{}, offsety:{}",
              current.width(), current.height(), size.width(), size.height(), offsetX, offsetY);
      continue;
    }
    ZUZ_LOG(kTag, "TranformWboardData: origsize:{} {}, DstSize:{} {}, offsetx:{}, offsety:{}", current.width(),
            current.height(), size.width(), size.height(), offsetX, offsetY);
    // The target is never larger than the current size in either direction: a 1000 x 800 frame
    // with a requested 1200 x 600 gives 1000 x 600.
    const QSize destination(std::min(size.width(), current.width()), std::min(size.height(), current.height()));
    list->TranformWboardData(current, destination, 1.0, 1.0, offsetX, offsetY);
  }
  m_bCacheValid = false;
  InvalidateWB();
}
