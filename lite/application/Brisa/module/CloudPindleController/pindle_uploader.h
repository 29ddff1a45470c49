#pragma once

#include <QObject>
#include <vector>

#include "lite/application/Brisa/interfaces/cloud_pindle.h"

class QHttpPart;

namespace Zuz {

// Sends one file at a time to the object storage: a small one in a single request, a large one in slices. Main thread.
class CPINDLEFileUploader : public QObject {
 public:
  // False: nothing was started. Otherwise the callback runs exactly once, and not inside this call.
  bool UploadPINDLEFile(const QString& path, const QString& url, const QString& signature, PindleCallBack callback);

 private:
  // The numbers appear in the log.
  enum PindleUploadMode : int { UploadMode_None = 1, UploadMode_Simple, UploadMode_Slice };
  enum PindleUploadSliceStage : int { SliceStage_None = 1, SliceStage_Init, SliceStage_Data, SliceStage_Finish };

  void RequestUpload();
  bool AddParts(std::vector<QHttpPart>& parts) const;
  bool AddFileContent(std::vector<QHttpPart>& parts, qint64 length) const;
  bool Post(const std::vector<QHttpPart>& parts);
  void OnUploadComplete(int status, const QByteArray& body);
  void DealUploadSlice(const _tagPindleErrorMsg& reply);
  void Finish(const _tagPindleErrorMsg& outcome);

  PindleCallBack m_fnCallback;
  QString m_strFilePath;
  QString m_strUrl;
  QString m_strSign;
  QString m_strSession;
  bool m_bUploading = false;
  PindleUploadMode m_eMode = UploadMode_None;
  PindleUploadSliceStage m_eStage = SliceStage_None;
  qint64 file_size_ = 0;
  qint64 offset_ = 0;  // Of the slice being sent.
  int slice_failures_ = 0;
};

}  // namespace Zuz
