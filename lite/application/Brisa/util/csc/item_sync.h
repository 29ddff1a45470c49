#pragma once

#include <functional>
#include <string>

#include "lite/application/Brisa/util/csc/item_definitions.h"

class CCoreControllerBase;

// Fetches configuration items and keeps them in the settings files. Main thread.
namespace Zuz::CSC {

enum CSCSyncResult : int {
  CSCSync_Failed = 0,
  CSCSync_NotFound = 1,
  CSCSync_NotUpdated = 2,
  CSCSync_Updated = 3,
  CSCSync_ReplyError = 4
};

// The value is empty unless the result is CSCSync_Updated. A callback may be empty.
using StringCallBack = std::function<void(int result, quint64 uin, const QString& value)>;
using BufferCallBack = std::function<void(int result, quint64 uin, const std::string& value)>;

void SyncUpString(CCoreControllerBase* pCT, CSCItemType configId, quint64 uin, StringCallBack callback,
                  bool bIgnoreTimestamp);
void SyncUpBuffer(CCoreControllerBase* pCT, CSCItemType configId, quint64 uin, BufferCallBack callback,
                  bool bIgnoreTimestamp);

// The user's value, else that of the user 0. False leaves `out` alone.
bool GetBuffer(CSCItemType item, quint64 uin, std::string& out);
bool GetString(CSCItemType item, quint64 uin, QString& out);
void RemoveLocalConfig(CSCItemType item, quint64 uin);

CSCItemType GetUpgreadeConfigID(bool bTeacher);

}  // namespace Zuz::CSC
