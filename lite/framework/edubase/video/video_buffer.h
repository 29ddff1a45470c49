#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <memory>
#include <mutex>
#include <string>

#include "lite/framework/edubase/video/black_border.h"

enum VideoBufferType : int { VideoBufferType_RGB32 = 0, VideoBufferType_I420 = 1 };

// One frame, in memory that the buffer owns, in memory lent to it, or in an attached image. Any thread, under the
// buffer's recursive lock, which an accessor holds for as long as it lives.
class CZuzVideoBuffer : public QObject {
 public:
  // Once its buffer is gone, every operation is reported and gives a neutral result.
  class CRawBufferDelegate {
   public:
    explicit CRawBufferDelegate(CZuzVideoBuffer* host);
    CRawBufferDelegate(const CRawBufferDelegate& other) : CRawBufferDelegate(other.m_pHost.data()) {}
    CRawBufferDelegate(CRawBufferDelegate&& other) noexcept;
    ~CRawBufferDelegate();

    VideoBufferType GetImageType() const;
    QSize GetVideoSize() const;
    uint8_t* GetBufferPtr() const;
    unsigned GetBufferLength() const;

    bool ResizeVideoBuffer(QSize size);
    bool EnsureVideoBufferEnough_ResizeIfNot(QSize size);
    // For owned memory, and only to a smaller area.
    bool ChangeSizeOnly_KeepBufferNotChange(QSize newSize);

    void FromQImage(const QImage& image);
    // The lender keeps the memory alive until it is detached. Memory too short for the frame is refused.
    void AttachFromBuffer_DonotFreeData(void* data, int dataLength, QSize size, VideoBufferType type);
    void Clear();

    // Cuts a black border away in place, and returns where the kept picture lay.
    QPoint RemoveBlackBorde();

   private:
    QPointer<CZuzVideoBuffer> m_pHost;
    std::shared_ptr<std::recursive_mutex> m_held;
  };

  // The caller owns the result.
  static CZuzVideoBuffer* CreateNewBuffer(VideoBufferType type) { return new CZuzVideoBuffer(type); }
  explicit CZuzVideoBuffer(VideoBufferType type);
  // Waits for the accessors of other threads.
  ~CZuzVideoBuffer() override;

  CRawBufferDelegate LockAndAccessBuffer(VideoBufferType expectType);
  void LockBuffer();
  void UnLockBuffer() { m_mutex->unlock(); }

  // Takes the lock itself.
  void ResetRemoveBlackBordeCounter();

  // The rest needs the lock.

  // Owned memory only grows: its length may exceed what the frame needs.
  bool ResizeVideoBuffer(QSize size);
  bool EnsureVideoBufferEnough_ResizeIfNot(QSize size);
  QSize GetVideoSize() const { return m_VideoSize; }
  uint8_t* GetBufferPtr();
  unsigned GetBufferLength() const;
  // Owned memory stays readable for three more seconds.
  void DetachRawBuffer();
  void Clear() { DetachRawBuffer(); }
  QPoint RemoveBlackBordeImpl();

  // A place to verify the guard words around owned memory while debugging.
  static void CheckMagicWordOnBorder(const std::string* /*storage*/) {}

 private:
  bool Allocate(unsigned length);

  // Shared with the accessors, which may outlive the buffer.
  const std::shared_ptr<std::recursive_mutex> m_mutex = std::make_shared<std::recursive_mutex>();
  const VideoBufferType m_bufferType;
  QSize m_VideoSize;

  // At most one of the three sources is set.
  std::shared_ptr<std::string> m_strBufferOwned;  // The payload between two guard words.
  uint8_t* m_attachBuffer = nullptr;
  unsigned m_attachLength = 0;
  QImage m_pFromImge;

  BaseLib::BlackBorderCutter m_border;
};
