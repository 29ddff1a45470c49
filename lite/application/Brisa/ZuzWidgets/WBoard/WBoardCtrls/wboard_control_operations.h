#pragma once

// The four operations that change what is visible without drawing: remove one element, clear the page, undo and
// redo. The operation list gives them their meaning.

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation.h"

// The clear and undo operations: a type, an id and the map that carries both.
template <class Interface, unsigned kType>
class CWBoardMarkOperation : public Interface {
 public:
  CWBoardMarkOperation();
  bool SetXml(const QString& xml) override;
  bool GetXml(QString& xml) override;
  bool SetData(const QVariantMap& data) override;
  bool GetData(QVariantMap& data) override;
  bool SetId(unsigned id) override;
  unsigned GetId() override { return m_nId; }
  unsigned GetType() override { return kType; }

 protected:
  QVariantMap m_pData;
  unsigned m_nId = 0;
};

class CWBoardOptClear : public CWBoardMarkOperation<IWBoardOptClear, WBoard::EOperationType_Clear> {
  Q_OBJECT
};

class CWBoardOptRevocation : public CWBoardMarkOperation<IWBoardOptRevocation, WBoard::EOperationType_Revocation> {
  Q_OBJECT
};

// Redo writes its type and id like undo does, so that a document read back redoes what it undid.
class CWBoardOptUnRevocation
    : public CWBoardMarkOperation<IWBoardOptUnRevocation, WBoard::EOperationType_UnRevocation> {
  Q_OBJECT
};

class CWBoardOptRemove : public IWBoardOptRemove {
  Q_OBJECT
 public:
  CWBoardOptRemove();
  bool SetXml(const QString& xml) override;
  bool GetXml(QString& xml) override;
  bool SetData(const QVariantMap& data) override;
  bool GetData(QVariantMap& data) override;
  bool SetId(unsigned id) override;
  unsigned GetId() override { return m_nId; }
  unsigned GetType() override { return WBoard::EOperationType_Remove; }
  bool SetRemoveId(unsigned id) override;
  unsigned GetRemoveId() override { return m_nRemoveId; }

 private:
  void SyncIds();

  QVariantMap m_pData;
  unsigned m_nId = 0;
  unsigned m_nRemoveId = 0;
};
