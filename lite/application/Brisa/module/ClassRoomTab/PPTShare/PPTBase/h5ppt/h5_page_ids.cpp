// The package's page ids, its whiteboard pages of earlier openings, its version, and the two page numberings.

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <cstdlib>

#include "lite/application/Brisa/module/ClassRoomTab/PPTShare/PPTBase/h5ppt/h5_page_logic.h"
#include "lite/application/Brisa/util/PPTConvetToH5Server/package_folders.h"
#include "lite/application/Brisa/util/ui/tips.h"
#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/trace.h"
#include "lite/framework/edubase/edugrackleadaptor/file_system.h"
#include "platform/base/json.h"

namespace {

constexpr char kIdsFile[] = "ids.js";
constexpr char kExtensionFile[] = "extension.js";
// Stripped on reading to leave plain JSON. FlushIds writes the same prefix out by hand, so the two
// must stay alike.
constexpr char kIdsAssignment[] = "window.IDS = ";
constexpr char kExtensionAssignment[] = "window.pptExt = ";
constexpr int kWhiteboardPageType = 2;
// The "not found" answer of GetPageIndexById; real page numbers start at 1.
constexpr uint32_t kNoPage = 0xFFFFFFFF;

// A file that cannot be opened reads like an empty one.
QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Beside the old file and then over it, so that a reader finds the old or the new one whole.
bool WriteText(const QString& path, const QString& text) {
  QSaveFile file(path);
  const QByteArray bytes = text.toUtf8();
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Turns `window.IDS = {"1":256}` into the object {"1":256}. Text that already lacks the prefix is
// read as well; anything that does not parse to an object gives nullopt.
std::optional<Json::Value> ParseAssignment(const QString& text, const char* assignment) {
  const QString script = text.trimmed().remove(assignment);
  auto parsed = platform::ParseJson(script.toStdString());
  if (!parsed || !parsed->isObject()) return std::nullopt;
  return *parsed;
}

// An id as the ids file may give it: a whole number, a real number's whole part, or a boolean.
std::optional<uint32_t> IdOf(const Json::Value& value) {
  if (value.isBool()) return value.asBool() ? 1u : 0u;
  if (!value.isNumeric()) return std::nullopt;
  const double number = value.asDouble();
  // Tested before the cast, because converting a double outside the range of uint32_t is
  // undefined. 3.9 becomes 3, and -1 is no id.
  if (number < 0 || number > 4294967295.0) return std::nullopt;
  return static_cast<uint32_t>(number);
}

// Writes the form that ParseExtensionPages reads back: the path is the single element of the "src"
// array. The map puts the pages in order of id.
void AddExtensionsToJsonArray(Json::Value& array, const std::map<uint32_t, QString>& pages) {
  for (const auto& [id, path] : pages) {
    Json::Value page;
    page["id"] = id;
    page["src"].append(path.toStdString());
    page["type"] = kWhiteboardPageType;
    array.append(page);
  }
}

}  // namespace

// Reads the ids, then the version, then the whiteboard pages; the order matters because the
// version decides whether the extension file is read at all. In kVersionOld there are no ids to go
// by, and page numbers stand in for them.
void CH5PPTWebPageLogic::ParseH5PPTPages(const QString& path) {
  m_strH5PPTDir = Util::FS::GetParentDir(path);
  if (!m_strH5PPTDir.endsWith('/')) m_strH5PPTDir += '/';
  if (const QString text = ReadText(m_strH5PPTDir + kIdsFile); !text.isEmpty()) {
    if (const auto root = ParseAssignment(text, kIdsAssignment)) {
      // Keys count up from "1", and the first one missing or unreadable ends the list:
      // {"1":256,"2":257,"4":259} gives two pages.
      for (uint32_t position = 1;; ++position) {
        const Json::Value& value = (*root)[std::to_string(position)];
        const auto read = IdOf(value);
        if (!read) break;
        // The first page with an id keeps it; a later one with the same id gets a generated one,
        // drawn again until it is unique in the list so far.
        uint32_t id = *read;
        while (IsIdDuplicated(id, m_vecIds)) id = GenerateNewPageId(static_cast<uint32_t>(m_vecIds.size()));
        if (id != *read) ZUZ_ERROR("[H5PPT]H5课件错误！发现了重复的page id {}，修复为{}", *read, id);
        m_vecIds.push_back(id);
      }
      m_CurrentPageIndex = 1;
      m_dwCurWebPage = 1;
      m_dwTotalPage = static_cast<uint32_t>(m_vecIds.size());
      ParseH5PPTVersion();
      // Both lists start equal. The conversions between edit and web page numbers later compare
      // them by id.
      m_vecWebKnownIds = m_vecIds;
    } else {
      ZUZ_ERROR("【H5PPT】错误的课件包，ids内容无法解析, dir={}", m_strH5PPTDir);
    }
  }
  if (m_nH5PPTVersion != kVersionOld) return ParseExtensionPages();
  m_CurrentPageIndex = 1;
  ZUZ_INFO("【H5PPT】找不到ids文件，使用旧版本课件包兼容模式 dir={}", m_strH5PPTDir);
}

void CH5PPTWebPageLogic::ParseH5PPTVersion() {
  const int version = Zuz::Server::PPTConvetToH5Server::GetH5PPTVersion(m_strH5PPTDir);
  ZUZ_INFO("ParseH5PPTVersion res:{}", version);
  // A negative result leaves the version as it was.
  if (!ZUZ_CHECK_AS(AssertCheck, version >= 0, "version >= 0")) return;
  // A higher version than kVersionSteps is handled like kVersionSteps.
  m_nH5PPTVersion = std::min(version, int{kVersionSteps});
}

// Collects the whiteboard pages and skips entries of another type or without a usable id. A page
// without a readable path is kept with an empty one, and of two entries with the same id the later
// wins.
void CH5PPTWebPageLogic::ParseExtensionPages() {
  const auto root = ParseAssignment(ReadText(m_strH5PPTDir + kExtensionFile), kExtensionAssignment);
  if (!root) return ZUZ_ERROR("【H5PPT】错误的课件包，extension内容无法解析, dir={}", m_strH5PPTDir);
  const Json::Value& pages = (*root)["ppts"];
  if (!pages.isArray()) return ZUZ_ERROR("【H5PPT】错误的课件包，extension中ppts内容无法解析, dir={}", m_strH5PPTDir);
  for (const Json::Value& page : pages) {
    if (!page.isObject() || !page["type"].isNumeric() || page["type"].asDouble() != kWhiteboardPageType) continue;
    const auto id = IdOf(page["id"]);
    if (!id) continue;
    const Json::Value& sources = page["src"];
    m_mapExtensionPages[*id] = sources.isArray() && !sources.empty() && sources[0].isString()
                                   ? QString::fromStdString(sources[0].asString())
                                   : QString();
  }
}

// Writes the ids by position: 256 and 257 become window.IDS = {"1":256,"2":257}. On failure a tip
// is shown, false is returned and the file on disk stays the old one.
bool CH5PPTWebPageLogic::FlushIds() {
  QString text = "window.IDS = {";
  for (size_t position = 0; position < m_vecIds.size(); ++position)
    text += QString("\"%1\":%2,").arg(position + 1).arg(m_vecIds[position]);
  // The loop leaves a comma after the last entry, which JSON does not allow. With no pages there
  // is none and the text stays.
  text.remove(QRegularExpression(",$"));
  text += "}";
  if (WriteText(m_strH5PPTDir + kIdsFile, text)) return true;
  Zuz::UIUtil::ShowToast(tr("写入H5PPT-页面ID失败，请稍后重试(042-110.29)"));
  return false;
}

bool CH5PPTWebPageLogic::FlushExtension() {
  Json::Value root;
  // Set outright so that "ppts" is an array even without pages, as ParseExtensionPages requires.
  root["ppts"] = Json::arrayValue;
  AddExtensionsToJsonArray(root["ppts"], m_mapExtensionPages);
  // The file is replaced whole, so the pages of earlier openings have to be written along with the
  // new ones or they would be lost.
  AddExtensionsToJsonArray(root["ppts"], m_mapNewWBoardPages);
  const QString text = kExtensionAssignment + QString::fromStdString(platform::WriteJson(root));
  if (WriteText(m_strH5PPTDir + kExtensionFile, text)) return true;
  Zuz::UIUtil::ShowToast(tr("写入H5PPT-白板扩展ID失败，请稍后重试(042-110.30)"));
  return false;
}

// Joins a random part of five digits and count + 1 in four: 42 with a count of 12 gives "00042"
// and "0013", read as 420013. Up to a count of 9998 the nine digits fit uint32_t. The result is
// not checked for uniqueness; callers repeat the call until it is unique.
uint32_t CH5PPTWebPageLogic::GenerateNewPageId(uint32_t count) {
  double draw = 0.0;
  do {
    draw = std::rand() / 2147483647.0;
  } while (draw == 0.0 || draw == 1.0);
  const int random = static_cast<int>(draw * 100000);
  const QString text = QString("%1%2").arg(random, 5, 10, QChar('0')).arg(count + 1, 4, 10, QChar('0'));
  return text.toUInt();
}

bool CH5PPTWebPageLogic::IsIdDuplicated(uint32_t id, const std::vector<uint32_t>& list) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// An id not yet in the list comes back unchanged. The list does not grow between tries, so only
// the random digits differ from one to the next.
uint32_t CH5PPTWebPageLogic::TryFixDuplicatedId(uint32_t id, const std::vector<uint32_t>& list) {
  while (IsIdDuplicated(id, list)) id = GenerateNewPageId(static_cast<uint32_t>(list.size()));
  return id;
}

// From a page number, counted from 1, to the id at that place in the given list. In kVersionOld
// the number is its own id. A number outside the list is reported and gives 0.
uint32_t CH5PPTWebPageLogic::GetContentFromIndexWhenNewMode(uint32_t index, const std::vector<uint32_t>& list) const {
  if (m_nH5PPTVersion == kVersionOld) return index;
  if (!ZUZ_CHECK_AS(AssertCheck, index > 0, "dwPageNumber > 0")) return 0;
  if (!ZUZ_CHECK_AS(AssertCheck, list.size() >= index, "vecIds.size() >= dwPageNumber")) return 0;
  return list[index - 1];
}

// The reverse of GetContentFromIndexWhenNewMode, for the same list. An id that is not in it is
// reported and gives kNoPage, not 0.
uint32_t CH5PPTWebPageLogic::GetPageIndexById(uint32_t id, const std::vector<uint32_t>& list) const {
  if (m_nH5PPTVersion == kVersionOld) return id;
  const auto found = std::find(list.begin(), list.end(), id);
  if (found != list.end()) return static_cast<uint32_t>(found - list.begin()) + 1;
  ZUZ_REPORT(AssertCheck, "0");
  ZUZ_ERROR("[H5PPT] GetPageIndexById({}) not found!", id);
  return kNoPage;
}

// Unlike GetPageIndexById, a missing id is an ordinary answer here: 0 without a report, for a page
// the web page does not know.
int CH5PPTWebPageLogic::GetWebKnownPageIndexById(uint32_t pageId) {
  if (m_nH5PPTVersion == kVersionOld) return static_cast<int>(pageId);
  const auto found = std::find(m_vecWebKnownIds.begin(), m_vecWebKnownIds.end(), pageId);
  return found == m_vecWebKnownIds.end() ? 0 : static_cast<int>(found - m_vecWebKnownIds.begin()) + 1;
}

// Goes through the id, since the two lists may differ. With m_vecIds {11, 99, 12} and
// m_vecWebKnownIds {11, 12}, edit page 3 is id 12 and so web page 2, while edit page 2 has no web
// page and gives kNoPage.
uint32_t CH5PPTWebPageLogic::EditPageIndexToWebPageIndex(uint32_t index) const {
  if (m_nH5PPTVersion == kVersionOld) return index;
  return GetPageIndexById(GetContentFromIndexWhenNewMode(index, m_vecIds), m_vecWebKnownIds);
}

// The same route backwards: with those lists, web page 2 is id 12 and so edit page 3.
uint32_t CH5PPTWebPageLogic::WebPageIndexToEditPageIndex(uint32_t index) const {
  if (m_nH5PPTVersion == kVersionOld) return index;
  return GetPageIndexById(GetContentFromIndexWhenNewMode(index, m_vecWebKnownIds), m_vecIds);
}

// m_CurrentPageIndex counts in m_vecIds, so no conversion to the web numbering is needed first.
uint32_t CH5PPTWebPageLogic::GetH5PPTCurPageId() {
  if (m_nH5PPTVersion == kVersionOld) return m_CurrentPageIndex;
  return GetContentFromIndexWhenNewMode(m_CurrentPageIndex, m_vecIds);
}
