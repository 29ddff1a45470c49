#pragma once

#include <QString>
#include <functional>

class CCoreControllerBase;

namespace Zuz {

// The outcome of one attempt to upload.
struct _tagPindleErrorMsg {
  int nErrCode = -1;  // 0 for a 2xx status, 10000 for none, else 100 times the status; -1 if nothing was sent.
  int nRetCode = -1;  // The storage's own code.
  QString strMessage;
  QString strAccessUrl;  // Empty unless the upload has succeeded.
  QString strSourceUrl;
  QString strResponse;
};

using PindleCallBack = std::function<void(_tagPindleErrorMsg)>;

}  // namespace Zuz

enum Bucket_Type : int { Bucket_Log = 1, Bucket_H5PPT = 2, Bucket_SpeechWav = 3 };

// Uploads files to the object storage, one at a time. Main thread.
class IZuzCloudPindleCoreController {
 public:
  // While the owner lives, the callback gets at least one record; after a failure another may follow. With a null owner
  // it is never called.
  virtual void UploadCloudPindleFile(CCoreControllerBase* owner, Bucket_Type bucket, const QString& path,
                                     Zuz::PindleCallBack callback) = 0;

 protected:
  ~IZuzCloudPindleCoreController() = default;
};
