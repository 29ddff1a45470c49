#include "lite/framework/edubase/video/video_buffer.h"

#include <QThread>
#include <atomic>
#include <cstring>
#include <optional>
#include <utility>

#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr uint32_t kGuardWord = 0x5AFEB0FF;
constexpr size_t kGuardBytes = sizeof kGuardWord;
constexpr int kReleaseDelayMs = 3000;
constexpr unsigned kMisusesPerReport = 100;

int64_t Area(QSize size) { return int64_t{size.width()} * size.height(); }

// Nothing, and a report, for an unknown type or a size that is negative or too large.
std::optional<int> FrameLength(VideoBufferType type, QSize size) {
  if (size.isValid() && Area(size) <= INT_MAX / 4) {
    if (type == VideoBufferType_RGB32) return Area(size) * 4;
    if (type == VideoBufferType_I420) return Area(size) * 3 / 2;
  }
  ZUZ_FAULT();
  return std::nullopt;
}

// The payload of an image is taken to be 32-bit rows without padding.
QImage Packed32(const QImage& image) {
  if (image.depth() != 32) return image.convertToFormat(QImage::Format_ARGB32);
  return image.bytesPerLine() == image.width() * 4 ? image : image.copy(image.rect());
}

}  // namespace

CZuzVideoBuffer::CZuzVideoBuffer(VideoBufferType type) : m_bufferType(type) {
  ZUZ_INFO("CZuzVideoBuffer: CreateNewInstance {}", quintptr(this));
}

CZuzVideoBuffer::~CZuzVideoBuffer() {
  const std::scoped_lock lock(*m_mutex);
  DetachRawBuffer();
}

CZuzVideoBuffer::CRawBufferDelegate CZuzVideoBuffer::LockAndAccessBuffer(VideoBufferType expectType) {
  CRawBufferDelegate ret(this);
  ZUZ_CHECK(ret.GetImageType() == expectType);
  return ret;
}

void CZuzVideoBuffer::LockBuffer() {
  if (m_mutex->try_lock()) return;
  ZUZ_WARN("CZuzVideoBuffer: wait obj:{}, thread:{}", quintptr(this), QThread::currentThreadId());
  m_mutex->lock();
}

bool CZuzVideoBuffer::ResizeVideoBuffer(QSize size) {
  ZUZ_CHECK(m_attachBuffer == nullptr);
  ZUZ_CHECK(m_pFromImge.isNull());
  const auto length = FrameLength(m_bufferType, size);
  if (!length) return false;
  if ((!m_strBufferOwned || std::cmp_less(GetBufferLength(), *length)) && !Allocate(*length)) return false;
  m_VideoSize = size;
  return true;
}

bool CZuzVideoBuffer::Allocate(unsigned length) {
  DetachRawBuffer();
  ZUZ_INFO("CZuzVideoBuffer: alloc buffer:{}", length);
  try {
    m_strBufferOwned = std::make_shared<std::string>(length + 2 * kGuardBytes, '\0');
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::memcpy(m_strBufferOwned->data(), &kGuardWord, kGuardBytes);
  std::memcpy(m_strBufferOwned->data() + kGuardBytes + length, &kGuardWord, kGuardBytes);
  return true;
}

bool CZuzVideoBuffer::EnsureVideoBufferEnough_ResizeIfNot(QSize size) {
  const bool enough = m_strBufferOwned && size.isValid() && m_VideoSize.expandedTo(size) == m_VideoSize;
  return enough || ResizeVideoBuffer(size);
}

uint8_t* CZuzVideoBuffer::GetBufferPtr() {
  if (m_strBufferOwned) return reinterpret_cast<uint8_t*>(m_strBufferOwned->data() + kGuardBytes);
  return m_attachBuffer ? m_attachBuffer : m_pFromImge.bits();
}

unsigned CZuzVideoBuffer::GetBufferLength() const {
  if (m_strBufferOwned) return m_strBufferOwned->size() - 2 * kGuardBytes;
  return m_pFromImge.isNull() ? m_attachLength : Area(m_VideoSize) * 4;
}

void CZuzVideoBuffer::DetachRawBuffer() {
  m_attachBuffer = nullptr;
  m_attachLength = 0;
  m_pFromImge = {};
  m_VideoSize = {};
  if (!m_strBufferOwned) return;
  ZUZ_INFO("CZuzVideoBuffer: DetachRawBuffer size: {}", m_strBufferOwned->size());
  // A consumer may still be reading the last frame through its pointer.
  BaseLib::Base::PostDelayInMainThread(nullptr, kReleaseDelayMs, [storage = std::move(m_strBufferOwned)] {});
}

QPoint CZuzVideoBuffer::RemoveBlackBordeImpl() {
  // Lent memory may hold a frame of another type than the buffer's.
  const bool too_short = m_attachBuffer && m_attachLength < Area(m_VideoSize) * 4;
  if (m_bufferType != VideoBufferType_RGB32 || too_short) {
    static std::atomic<unsigned> misuses;
    if (misuses++ % kMisusesPerReport == 0) ZUZ_FAULT();
    return {};
  }
  const QRect kept = m_border.Cut(GetBufferPtr(), m_VideoSize);
  m_VideoSize = kept.size();
  return kept.topLeft();
}

void CZuzVideoBuffer::ResetRemoveBlackBordeCounter() {
  const std::scoped_lock lock(*m_mutex);
  m_border.Reset();
}

CZuzVideoBuffer::CRawBufferDelegate::CRawBufferDelegate(CZuzVideoBuffer* host) : m_pHost(host) {
  if (!ZUZ_CHECK(m_pHost)) return;
  m_held = host->m_mutex;
  host->LockBuffer();
}

CZuzVideoBuffer::CRawBufferDelegate::CRawBufferDelegate(CRawBufferDelegate&& other) noexcept
    : m_pHost(std::exchange(other.m_pHost, nullptr)), m_held(std::move(other.m_held)) {}

CZuzVideoBuffer::CRawBufferDelegate::~CRawBufferDelegate() {
  if (m_held) m_held->unlock();
}

VideoBufferType CZuzVideoBuffer::CRawBufferDelegate::GetImageType() const {
  ZUZ_REQUIRE(m_pHost, VideoBufferType_RGB32);
  return m_pHost->m_bufferType;
}

QSize CZuzVideoBuffer::CRawBufferDelegate::GetVideoSize() const {
  ZUZ_REQUIRE(m_pHost, QSize());
  return m_pHost->GetVideoSize();
}

uint8_t* CZuzVideoBuffer::CRawBufferDelegate::GetBufferPtr() const {
  ZUZ_REQUIRE(m_pHost, nullptr);
  return m_pHost->GetBufferPtr();
}

unsigned CZuzVideoBuffer::CRawBufferDelegate::GetBufferLength() const {
  ZUZ_REQUIRE(m_pHost, 0);
  return m_pHost->GetBufferLength();
}

bool CZuzVideoBuffer::CRawBufferDelegate::ResizeVideoBuffer(QSize size) {
  ZUZ_REQUIRE(m_pHost, false);
  return m_pHost->ResizeVideoBuffer(size);
}

bool CZuzVideoBuffer::CRawBufferDelegate::EnsureVideoBufferEnough_ResizeIfNot(QSize size) {
  ZUZ_REQUIRE(m_pHost, false);
  return m_pHost->EnsureVideoBufferEnough_ResizeIfNot(size);
}

bool CZuzVideoBuffer::CRawBufferDelegate::ChangeSizeOnly_KeepBufferNotChange(QSize newSize) {
  ZUZ_REQUIRE(m_pHost && m_pHost->m_strBufferOwned, false);
  if (!ZUZ_CHECK_AS(RequireCheck, newSize.isValid() && Area(newSize) < Area(m_pHost->m_VideoSize),
                    "m_pHost->m_VideoSize.width()*m_pHost->m_VideoSize.height() > newSize.width()*newSize.height()")) {
    return false;
  }
  m_pHost->m_VideoSize = newSize;
  return true;
}

void CZuzVideoBuffer::CRawBufferDelegate::FromQImage(const QImage& image) {
  ZUZ_REQUIRE(m_pHost);
  ZUZ_CHECK(m_pHost->m_bufferType == VideoBufferType_RGB32);
  m_pHost->DetachRawBuffer();
  if (image.isNull()) return;
  m_pHost->m_pFromImge = Packed32(image);
  m_pHost->m_VideoSize = m_pHost->m_pFromImge.size();
}

void CZuzVideoBuffer::CRawBufferDelegate::AttachFromBuffer_DonotFreeData(void* data, int dataLength, QSize size,
                                                                         VideoBufferType type) {
  ZUZ_REQUIRE(m_pHost);
  m_pHost->DetachRawBuffer();
  const auto length = FrameLength(type, size);
  const char* rule = type == VideoBufferType_I420 ? "dataLength >= size.width()*size.height() * 3 / 2"
                                                  : "dataLength >= size.width()*size.height() * 4";
  if (!length || !ZUZ_CHECK_AS(FaultCheck, data && dataLength >= *length, rule)) return;
  m_pHost->m_attachBuffer = static_cast<uint8_t*>(data);
  m_pHost->m_attachLength = dataLength;
  m_pHost->m_VideoSize = size;
}

void CZuzVideoBuffer::CRawBufferDelegate::Clear() {
  ZUZ_REQUIRE(m_pHost);
  m_pHost->DetachRawBuffer();
}

QPoint CZuzVideoBuffer::CRawBufferDelegate::RemoveBlackBorde() {
  ZUZ_REQUIRE(m_pHost, QPoint());
  return m_pHost->RemoveBlackBordeImpl();
}
