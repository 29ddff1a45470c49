#pragma once

#include <QByteArray>
#include <QMap>

#include "lite/framework/edubase/base/function.h"

// Pictures as multipart posts. Main thread. False: nothing was sent, and the callback never runs.
namespace Zuz::Net {

// The status is the HTTP one, or 0 for none.
using UploadCallBack = CZuzFunction<void(int status, const QString& reply)>;

// The field "data" goes as a file.
bool UploadImageBuf(const QString& url, const QMap<QByteArray, QByteArray>& fields, UploadCallBack callBack,
                    bool unused = false);
// A PNG picture for the tutoring site's exams.
bool UploadImageBufByExamCgi(const QByteArray& imgbuf, UploadCallBack callBack, bool unused = false);
bool UploadImageFileByExamCgi(const QString& path, UploadCallBack callBack, bool unused = false);

QByteArray CreateBoundaryForUploadBuf();

}  // namespace Zuz::Net
