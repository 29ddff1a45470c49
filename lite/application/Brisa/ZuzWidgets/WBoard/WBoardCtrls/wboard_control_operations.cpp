/*
 * Holds the clear, undo, redo and remove operations as key and value maps that convert to and from
 * XML. Reading XML goes through SetData, which checks the map before it takes anything over, so a
 * rejected one leaves the operation as it was. The two kinds differ in when ids reach the map: the
 * mark operations write theirs at once, the remove operation just before it is read.
 */
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_control_operations.h"

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_util.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_xml.h"

using namespace WBoard;

template <class Interface, unsigned kType>
CWBoardMarkOperation<Interface, kType>::CWBoardMarkOperation() {
  m_pData.insert(kKeyType, QString::number(kType));
}

template <class Interface, unsigned kType>
bool CWBoardMarkOperation<Interface, kType>::SetXml(const QString& xml) {
  QVariantMap map;
  return Util::ConvertXMLStrToQvaraintMap(xml, map) && SetData(map);
}

template <class Interface, unsigned kType>
bool CWBoardMarkOperation<Interface, kType>::GetXml(QString& xml) {
  if (m_pData.isEmpty()) return true;
  return Util::QVariantDataToXml(m_pData, xml, "Operation", {});
}

template <class Interface, unsigned kType>
bool CWBoardMarkOperation<Interface, kType>::SetData(const QVariantMap& data) {
  if (!data.contains(kKeyId) || !Util::CheckType(data, kType)) return false;
  m_nId = Util::GetUInt(data, kKeyId);
  m_pData = data;
  return true;
}

template <class Interface, unsigned kType>
bool CWBoardMarkOperation<Interface, kType>::GetData(QVariantMap& data) {
  data = m_pData;
  return true;
}

// The map has to be updated here as well, since GetXml and GetData read only the map. Until an id
// is set, the map holds the type alone, which SetData would refuse.
template <class Interface, unsigned kType>
bool CWBoardMarkOperation<Interface, kType>::SetId(unsigned id) {
  m_nId = id;
  m_pData.insert(kKeyId, QString::number(id));
  return true;
}

// The member templates are defined in this file, so each combination the header's classes derive
// from must be instantiated here or linking fails.
template class CWBoardMarkOperation<IWBoardOptClear, EOperationType_Clear>;
template class CWBoardMarkOperation<IWBoardOptRevocation, EOperationType_Revocation>;
template class CWBoardMarkOperation<IWBoardOptUnRevocation, EOperationType_UnRevocation>;

CWBoardOptRemove::CWBoardOptRemove() { m_pData.insert(kKeyType, QString::number(EOperationType_Remove)); }

// The setters change only the members, so GetXml and GetData must call this first or they would
// hand out old ids.
void CWBoardOptRemove::SyncIds() {
  m_pData.insert(kKeyId, QString::number(m_nId));
  m_pData.insert(kKeyRemoveId, QString::number(m_nRemoveId));
}

bool CWBoardOptRemove::SetXml(const QString& xml) {
  QVariantMap map;
  return Util::ConvertXMLStrToQvaraintMap(xml, map) && SetData(map);
}

bool CWBoardOptRemove::GetXml(QString& xml) {
  SyncIds();
  return Util::QVariantDataToXml(m_pData, xml, "Operation", {});
}

bool CWBoardOptRemove::SetData(const QVariantMap& data) {
  if (!data.contains(kKeyId) || !Util::CheckType(data, EOperationType_Remove) || !data.contains(kKeyRemoveId))
    return false;
  m_nId = Util::GetUInt(data, kKeyId);
  m_pData = data;
  m_nRemoveId = Util::GetUInt(data, kKeyRemoveId);
  return true;
}

bool CWBoardOptRemove::GetData(QVariantMap& data) {
  SyncIds();
  data = m_pData;
  return true;
}

bool CWBoardOptRemove::SetId(unsigned id) {
  m_nId = id;
  return true;
}

bool CWBoardOptRemove::SetRemoveId(unsigned id) {
  m_nRemoveId = id;
  return true;
}
