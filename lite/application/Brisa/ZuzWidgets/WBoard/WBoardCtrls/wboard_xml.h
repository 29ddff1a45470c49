#pragma once

// Between property maps and the XML elements of whiteboard documents. A map's texts and integers become attributes,
// its nested maps and lists of maps child elements; read back, every child becomes a list of maps under its tag.

#include <QString>
#include <QVariantMap>

namespace WBoard::Util {

// Replaces `output` with the element; false, leaving it untouched, for an empty map or an empty nested one.
bool QVariantDataToXml(const QVariantMap& map, QString& output, const QString& name, const QString& indent);
// Adds the root element's attributes and children to `output`. False for an empty or malformed text.
bool ConvertXMLStrToQvaraintMap(const QString& xml, QVariantMap& output);
// Turns a one-element list of maps under `key` back into that map.
void CompressOneElementArrayToData(QVariantMap& map, const char* key);

// Every attribute value goes through these. Encoding also drops what XML cannot carry.
void XmlEncode(QString& text);
void XmlDecode(QString& text);

}  // namespace WBoard::Util
