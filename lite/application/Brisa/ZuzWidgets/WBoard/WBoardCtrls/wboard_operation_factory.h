#pragma once

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation.h"

// Makes an empty operation of a type. Stateless; each list and each board has its own.
class CWBoardOperationFactory : public IWBoardOperationFactory {
  Q_OBJECT
 public:
  // False, leaving `operation` as it was, for 6 and every type above 9.
  bool Create(WBoard::_EOperationType type, WBoardOperationPtr& operation) override;
};
