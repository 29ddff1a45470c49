/*
 * Implements the part of an element interface that does not depend on the shape, leaving SetData,
 * GetData, GetXml and painting to the derived class. SetXml parses the text and passes the map to
 * the derived SetData. SetId and SetColor write decimal text into m_pData, while the highlight
 * mark stays a plain member.
 */
#pragma once

// What every drawn element keeps alike: its property map, id, type, colour and highlight mark.

#include <QColor>

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_util.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_xml.h"

template <class Interface, unsigned kType>
class CWBoardElementBase : public Interface {
 public:
  bool SetXml(const QString& xml) override {
    QVariantMap map;
    return WBoard::Util::ConvertXMLStrToQvaraintMap(xml, map) && this->SetData(map);
  }
  bool SetId(unsigned id) override {
    m_nId = id;
    m_pData.insert(WBoard::kKeyId, QString::number(id));
    return true;
  }
  unsigned GetId() override { return m_nId; }
  unsigned GetType() override { return kType; }
  bool SetColor(QColor color) override {
    // The colour with its alpha as one unsigned number: opaque red, 0xFFFF0000, becomes
    // "4294901760".
    m_pData.insert(WBoard::kKeyColor, QString::number(color.rgba()));
    return true;
  }
  bool SetHighlight(bool highlight) override {
    m_bHighlight = highlight;
    return true;
  }
  bool GetHighlight(bool& highlight) override {
    highlight = m_bHighlight;
    return true;
  }

 protected:
  // The map's "Id" and "Type" are tested before anything changes.
  bool Accepts(const QVariantMap& data) const {
    return data.contains(WBoard::kKeyId) && WBoard::Util::CheckType(data, kType);
  }

  QVariantMap m_pData;
  unsigned m_nId = 0;
  bool m_bHighlight = false;
};
