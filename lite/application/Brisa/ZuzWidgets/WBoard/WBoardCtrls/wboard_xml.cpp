/*
 * Writes property maps as XML text and reads such text back into maps. Writing recurses through
 * nested maps and lists, while reading builds the tree in ReadElement and merges it into the
 * caller's map only once the whole text has proved well formed. The round trip changes types:
 * numbers come back as texts and a single child as a list, which CompressOneElementArrayToData
 * unwraps. Encoding and decoding share one escape table and walk it in opposite directions.
 */
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_xml.h"

#include <QXmlStreamReader>
#include <array>
#include <utility>

#include "lite/framework/edubase/edudebug/check.h"
#include "lite/framework/edubase/edudebug/log.h"

namespace WBoard::Util {

namespace {

constexpr char kTag[] = "WBoard";
// Deeper documents are refused rather than read by a recursion without end.
constexpr int kMaxDepth = 32;

// "&" must be first on the way in and last on the way out, so that no escape is read twice.
const std::array<std::pair<QString, QString>, 9> kEscapes = {{
    {"&", "&amp;"},
    {"<", "&lt;"},
    {">", "&gt;"},
    {"'", "&apos;"},
    {"\"", "&quot;"},
    {"\\", "&#92;"},
    {"\n", "&#10;"},
    {"\t", "&#9;"},
    {"\r", "&#13;"},
}};

// These are the characters XML 1.0 allows: tab, line feed and carriage return are the only ones
// below 0x20, and surrogates, 0xFFFE and 0xFFFF are out.
bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// `written` tells an empty text, which is a valid attribute, from a type that has no attribute
// form, such as a double.
QString AttributeText(const QVariant& value, bool& written) {
  written = true;
  switch (static_cast<int>(value.type())) {
    case QVariant::String: {
      QString text = value.toString();
      XmlEncode(text);
      return text;
    }
    case QVariant::Bool:
      return value.toBool() ? "1" : "0";
    case QVariant::Int:
    case QVariant::LongLong:
      return QString::number(value.toLongLong());
    case QVariant::UInt:
    case QVariant::ULongLong:
      return QString::number(value.toULongLong());
    default:
      written = false;
      return {};
  }
}

// Reads the element whose start the reader stands on into `map`: its attributes as texts, each child as one more
// map in the list under the child's name. Whitespace between elements is not read; any other node is an empty map
// under the empty name.
bool ReadElement(QXmlStreamReader& reader, QVariantMap& map, int depth) {
  // The root is read at depth 0, so 33 nested levels pass and the next one makes the whole read
  // fail.
  if (depth > kMaxDepth) return false;
  // QXmlStreamReader has already resolved the escapes in attribute values, so they are stored
  // without XmlDecode.
  for (const QXmlStreamAttribute& attribute : reader.attributes())
    map.insert(attribute.qualifiedName().toString(), attribute.value().toString());
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement: {
        const QString name = reader.qualifiedName().toString();
        QVariantMap child;
        // The nested call consumes the child's end tag, so an end tag seen by this loop closes the
        // element of this call.
        if (!ReadElement(reader, child, depth + 1)) return false;
        // take() gives an empty list for the first child of a name and the earlier ones after
        // that, so children with the same tag stay in document order.
        QVariantList list = map.take(name).toList();
        list.append(child);
        map.insert(name, list);
        break;
      }
      case QXmlStreamReader::EndElement:
        return true;
      case QXmlStreamReader::Characters:
        if (reader.isWhitespace()) break;
        [[fallthrough]];
      case QXmlStreamReader::Comment:
      case QXmlStreamReader::ProcessingInstruction:
      case QXmlStreamReader::EntityReference: {
        QVariantList list = map.take(QString()).toList();
        list.append(QVariantMap());
        map.insert(QString(), list);
        break;
      }
      default:
        break;
    }
  }
  // Reached when the text ends or breaks before the end tag, which the caller reports as
  // malformed.
  return false;
}

}  // namespace

void XmlEncode(QString& text) {
  QString clean;
  clean.reserve(text.size());
  // Going by code points tests a surrogate pair as the one character it stands for, where a walk
  // over 16-bit units would drop both halves.
  for (char32_t c : text.toUcs4())
    if (IsXmlChar(c)) clean.append(QString::fromUcs4(&c, 1));
  for (const auto& [character, escape] : kEscapes) clean.replace(character, escape);
  text = clean;
}

void XmlDecode(QString& text) {
  // Walking backwards turns the ampersand back last. A typed "&lt;" is stored as "&amp;lt;" and
  // comes back as "&lt;", where the forward order would go on to make it "<".
  for (auto row = kEscapes.rbegin(); row != kEscapes.rend(); ++row) text.replace(row->second, row->first);
}

bool QVariantDataToXml(const QVariantMap& map, QString& output, const QString& name, const QString& indent) {
  if (map.isEmpty()) return false;
  QString head = indent + "<" + name;
  QString children;
  bool hasChildren = false;
  // The map is walked in key order, which mixes attributes with children, so the start tag and the
  // children grow in separate strings until the end.
  for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
    const QVariant& value = entry.value();
    if (value.type() == QVariant::Map) {
      QString child;
      if (!QVariantDataToXml(value.toMap(), child, entry.key(), indent + "\t")) return false;
      children += child;
      hasChildren = true;
    } else if (value.type() == QVariant::List) {
      const QVariantList list = value.toList();
      // An empty list writes nothing and is passed over, unlike an empty nested map, which fails
      // the whole call.
      if (list.isEmpty()) continue;
      for (const QVariant& item : list) {
        // An item that is not a map is reported and left out, while its neighbours are still
        // written.
        if (item.type() != QVariant::Map) {
          ZUZ_REPORT(AssertCheck, "item.type() == QVariant::Map");
          continue;
        }
        QString child;
        if (!QVariantDataToXml(item.toMap(), child, entry.key(), indent + "\t")) return false;
        children += child;
      }
      hasChildren = true;
    } else {
      bool written = false;
      const QString text = AttributeText(value, written);
      if (!written) {
        ZUZ_REPORT(AssertCheck, "attribute type");
        continue;
      }
      // Only the value is escaped. The key goes in as it stands, as do the element names, so keys
      // must be valid XML names.
      head += " " + entry.key() + "=\"" + text + "\"";
    }
  }
  output = hasChildren ? head + ">\n" + children + "</" + name + ">\n" : head + "/>\n";
  return true;
}

bool ConvertXMLStrToQvaraintMap(const QString& xml, QVariantMap& output) {
  if (!ZUZ_CHECK_AS(AssertCheck, !xml.isEmpty(), "!bsSrc.isEmpty()")) return false;
  QXmlStreamReader reader(xml);
  // A map of its own, so that a text that breaks off half way leaves `output` untouched.
  QVariantMap read;
  bool parsed = false;
  while (!reader.atEnd()) {
    if (reader.readNext() != QXmlStreamReader::StartElement) continue;
    parsed = ReadElement(reader, read, 0);
    break;
  }
  // The rest must be well formed too: nothing but one root element.
  while (parsed && !reader.atEnd()) reader.readNext();
  if (!ZUZ_CHECK_AS(AssertCheck, parsed && !reader.hasError(), "doc.setContent(bsSrc) && !doc.isNull()")) return false;
  // Keys already in `output` are overwritten, and others there stay. The root's tag name is not
  // kept.
  for (auto entry = read.constBegin(); entry != read.constEnd(); ++entry) output.insert(entry.key(), entry.value());
  return true;
}

void CompressOneElementArrayToData(QVariantMap& map, const char* key) {
  if (!ZUZ_CHECK_AS(AssertCheck, !map.isEmpty(), "!pData.isEmpty()")) return;
  if (!ZUZ_CHECK_AS(AssertCheck, key, "pName")) return;
  const auto found = map.find(key);
  if (found == map.end()) {
    ZUZ_LOG(kTag, "CompressOneElementArrayToData find pName Fail{}", key);
    return;
  }
  if (found->type() != QVariant::List) {
    ZUZ_LOG(kTag, "CompressOneElementArrayToData QVariantMap Fail{}", key);
    return;
  }
  // The local list keeps its items alive while the assignment at the end replaces the variant it
  // came from.
  const QVariantList list = found->toList();
  if (list.size() != 1 || list.first().type() != QVariant::Map) {
    ZUZ_REPORT(SafePointerCheck, "one map");
    return;
  }
  *found = list.first();
}

}  // namespace WBoard::Util
