// The Page element of a whiteboard document: one per page, holding the page's log as Operation elements.

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_factory.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_list.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_util.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_xml.h"
#include "lite/framework/edubase/edudebug/log.h"

namespace {

constexpr char kTag[] = "CWBoardOperationList";
constexpr char kSaveTag[] = "WBSave";
constexpr char kOperationStart[] = "<Operation";
constexpr char kOperationEnd[] = "</Operation>";
constexpr char kPageEnd[] = "</Page>";
// The parser is never handed more than this many characters of one page at once.
constexpr int kMaxPieceLength = 1048576;

// Where the Operation element that starts at `start` ends, or -1.
int OperationEnd(const QString& text, int start) {
  // The first '>' is taken as the end of the start tag; a slash just before it means an element
  // without content, which ends right there.
  const int close = text.indexOf('>', start);
  if (close < 0) return -1;
  if (text.at(close - 1) == '/') return close + 1;
  const int end = text.indexOf(kOperationEnd, close);
  // sizeof counts the closing zero, hence the minus one: the tag has 12 characters, and the result
  // points just past them.
  return end < 0 ? -1 : end + int(sizeof(kOperationEnd)) - 1;
}

// Just after the first Operation element of `text` that ends at or after `position`, or -1.
int CutAfter(const QString& text, int position) {
  // Searching backwards finds the element that may span `position`. If one starts at 40 and ends
  // at 60, position 50 gives 60; if it ends at 45, the loop goes on to the next element.
  int start = text.lastIndexOf(kOperationStart, position);
  if (start < 0) start = text.indexOf(kOperationStart);
  while (start >= 0) {
    const int end = OperationEnd(text, start);
    if (end < 0) return -1;
    if (end >= position) return end;
    start = text.indexOf(kOperationStart, end);
  }
  return -1;
}

}  // namespace

// Returns false for an empty log. The incremental form holds just the newest log entry and fails
// if that cannot be written; the full form logs and skips such entries and keeps the rest.
bool CWBoardOperationList::GetXml(QString& xml, unsigned boardId, bool incremental) {
  if (m_queOperation.isEmpty()) return false;
  const QVariantMap page = {{"Index", QString::number(m_nPageId)},
                            {"WBoardId", QString::number(boardId)},
                            {"Incremental", incremental ? "1" : "0"}};
  QString text;
  if (!WBoard::Util::QVariantDataToXml(page, text, "Page", {})) {
    ZUZ_LOG(kSaveTag, "CWBoardOperationList::GetXml QVariantDataToXml Failed!{}", "");
    return false;
  }
  // Cuts the Page element at its first slash and leaves it open, so that the operations can follow
  // inside. This relies on the values above being digits, with no slash among them.
  text = text.left(text.indexOf('/')) + ">\n";

  if (incremental) {
    WBoardOperationPtr operation;
    QString element;
    if (!GetOperation(m_queOperation.last(), operation) || !operation->GetXml(element)) return false;
    xml = text + element + kPageEnd;
    return true;
  }
  // Undo and redo entries are written as well, in log order, because the reader rebuilds both
  // stacks by replaying them.
  for (unsigned id : qAsConst(m_queOperation)) {
    WBoardOperationPtr operation;
    if (!GetOperation(id, operation)) {
      ZUZ_LOG(kSaveTag, "CWBoardOperationList::GetXml GetOperation Failed id:{}", id);
      continue;
    }
    QString element;
    if (!operation->GetXml(element)) {
      ZUZ_LOG(kSaveTag, "CWBoardOperationList::GetXml pWBoardOperation->GetXml(strTmp) Failed {}", id);
      continue;
    }
    text += element;
  }
  xml = text + kPageEnd;
  return true;
}

// Splits a long page between Operation elements and gives each piece the page's head and end tag,
// so that it parses as a page of its own. Both false results come before the list is touched, so
// the old content is then still there.
bool CWBoardOperationList::SetXml(const QString& xml, unsigned& boardId) {
  const int first = xml.indexOf(kOperationStart);
  if (first < 0) {
    ZUZ_LOG(kTag, "SetXml not find Operation tag");
    return false;
  }
  QStringList pieces;
  if (xml.size() <= kMaxPieceLength) {
    pieces.append(xml);
  } else {
    QString rest = xml;
    while (rest.size() > kMaxPieceLength) {
      // Aims at half the limit, which leaves room for the element that spans the cut. With 1500000
      // characters and the first Operation at 100, the cut falls at 524388 or soon after, and the
      // remainder of at most 975612 becomes the last piece.
      const int cut = CutAfter(rest, first + kMaxPieceLength / 2);
      if (cut < 0) {
        ZUZ_LOG(kTag, "SetXml XML_MAX_STRINGLEN / 2 not find tag");
        return false;
      }
      ZUZ_LOG(kTag, "SetXml XML_MAX_STRINGLEN / 2 devide the tag, pos:{}", cut);
      pieces.append(rest.left(cut));
      rest = rest.mid(cut);
    }
    pieces.append(rest);
  }

  const QString prefix = xml.left(first);
  // Head and end tag are taken off here because the loop below puts them around each piece, these
  // two included.
  if (!prefix.isEmpty()) pieces.first().remove(prefix);
  pieces.last().remove(kPageEnd);

  bool cleared = false;
  for (const QString& piece : qAsConst(pieces)) {
    QVariantMap page;
    if (!WBoard::Util::ConvertXMLStrToQvaraintMap(prefix + piece + kPageEnd, page)) {
      ZUZ_LOG(kTag, "SetXml ConvertXMLStrToQvaraintMap Fail");
      continue;
    }
    // Each piece repeats the same head, so only the first one that parses may clear the list; a
    // later one would wipe what was just replayed. A page without "Incremental" counts as a full
    // one.
    if (!cleared) {
      cleared = true;
      if (!page.contains("Incremental") || page.value("Incremental").toString() == "0") Clear();
    }
    HandleSetData(page, boardId);
  }
  return true;
}

bool CWBoardOperationList::HandleSetData(const QVariantMap& page, unsigned& boardId) {
  if (page.contains("WBoardId")) boardId = WBoard::Util::GetUInt(page, "WBoardId");
  const QVariantList entries = page.value("Operation").toList();
  if (entries.isEmpty()) {
    ZUZ_LOG(kTag, "NoContent");
    return true;
  }
  if (!m_pOperationFactory) {
    ZUZ_LOG(kTag, "m_pOperationFactory Is NUL");
    return false;
  }
  ZUZ_LOG(kTag, "SetXml HandleSetData opt count:{}", entries.size());
  // Stops at the first entry that fails; the entries before it stay applied.
  for (int i = 0; i < entries.size(); ++i) {
    if (entries[i].type() != QVariant::Map) {
      ZUZ_LOG(kTag, "GetData [{}] Fail", i);
      return false;
    }
    const QVariantMap entry = entries[i].toMap();
    if (!entry.contains(WBoard::kKeyType)) {
      ZUZ_LOG(kTag, "GetStr OperationType Fail");
      return false;
    }
    if (!entry.contains(WBoard::kKeyId)) {
      ZUZ_LOG(kTag, "GetStr OperationId Fail");
      return false;
    }
    const auto type = static_cast<WBoard::_EOperationType>(WBoard::Util::GetUInt(entry, WBoard::kKeyType));
    WBoardOperationPtr operation;
    if (!m_pOperationFactory->Create(type, operation)) {
      ZUZ_LOG(kTag, "Create IWBoardOperation Fail");
      return false;
    }
    // Entries go the same way as new operations, so an undo that the stacks or the limit do not
    // allow ends the replay here.
    if (AddOperation(operation, WBoard::Util::GetUInt(entry, WBoard::kKeyId)) == kRefused) {
      ZUZ_LOG(kTag, "AddOperation Fail");
      return false;
    }
    // Adding looks at the type and id alone, so the data can follow through the shared pointer.
    operation->SetData(entry);
  }
  return true;
}
