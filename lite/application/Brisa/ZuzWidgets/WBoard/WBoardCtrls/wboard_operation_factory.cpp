/*
 * Turns an operation's type into a new object of the matching class: Make picks the class and
 * Create puts the result under a shared pointer.
 */
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_operation_factory.h"

#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_control_operations.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_curve.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_shapes.h"
#include "lite/application/Brisa/ZuzWidgets/WBoard/WBoardCtrls/wboard_text.h"

namespace {

// The caller owns the result. Without a default label, a compiler that checks enum switches can
// point out a type that has no case.
IWBoardOperation* Make(WBoard::_EOperationType type) {
  switch (type) {
    case WBoard::EOperationType_Curve:
      return new CWBoardCurve;
    case WBoard::EOperationType_Text:
      return new CWBoardText;
    case WBoard::EOperationType_Remove:
      return new CWBoardOptRemove;
    case WBoard::EOperationType_Clear:
      return new CWBoardOptClear;
    case WBoard::EOperationType_Revocation:
      return new CWBoardOptRevocation;
    case WBoard::EOperationType_UnRevocation:
      return new CWBoardOptUnRevocation;
    case WBoard::EOperationType_Rect:
      return new CWBoardRect;
    case WBoard::EOperationType_Round:
      return new CWBoardRound;
    case WBoard::EOperationType_Arrow:
      return new CWBoardArrow;
  }
  // Reached by numbers without a class, since HandleSetData casts whatever the XML holds to the
  // enum; the null makes Create fail.
  return nullptr;
}

}  // namespace

bool CWBoardOperationFactory::Create(WBoard::_EOperationType type, WBoardOperationPtr& operation) {
  IWBoardOperation* made = Make(type);
  if (!made) return false;
  operation = WBoardOperationPtr(made);
  return true;
}
