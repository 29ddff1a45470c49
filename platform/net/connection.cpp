#include "platform/net/connection.h"

#include "platform/task/runner.h"

namespace platform::net {
namespace {

constexpr size_t kReadSize = 64 << 10;

}  // namespace

Connection::Connection(std::unique_ptr<Stream> stream, Handlers handlers, size_t max_unconsumed)
    : handlers_(std::make_shared<Handlers>(std::move(handlers))),
      max_unconsumed_(max_unconsumed),
      stream_(std::move(stream)) {
  task::CurrentRunner()->Post(lifetime_.Guard([this] { ReadMore(); }));
}

void Connection::Send(ByteView bytes) {
  if (closing_ || closed_ || bytes.empty()) return;
  queue_.push_back(ToBytes(bytes));
  queued_bytes_ += bytes.size();
  WriteMore();
}

void Connection::CloseAfterSending() {
  if (std::exchange(closing_, true)) return;
  WriteMore();
}

void Connection::ReadMore() {
  while (!closed_) {
    if (received_.size() < received_size_ + kReadSize) received_.resize(received_size_ + kReadSize);
    const int result = stream_->Read(std::span(received_).subspan(received_size_), [this](int later) {
      if (OnRead(later)) ReadMore();
    });
    if (result == kIoPending || !OnRead(result)) return;
  }
}

// False when reading is over; this object may then be gone.
bool Connection::OnRead(int result) {
  if (result <= 0) {
    Close(result == 0 ? kConnectionClosed : result);
    return false;
  }
  received_size_ += result;

  const auto alive = lifetime_.Weak(this);
  const auto handlers = handlers_;
  size_t consumed = 0;
  while (consumed < received_size_) {
    const size_t waiting = received_size_ - consumed;
    const size_t taken = handlers->on_data ? handlers->on_data(ByteView(&received_[consumed], waiting)) : waiting;
    if (!alive) return false;
    if (taken == 0) break;
    consumed += std::min(taken, waiting);
  }
  if (consumed > 0) std::copy(received_.begin() + consumed, received_.begin() + received_size_, received_.begin());
  received_size_ -= consumed;

  if (received_size_ <= max_unconsumed_) return true;
  Close(kMessageTooBig);
  return false;
}

void Connection::WriteMore() {
  if (writing_ || closed_) return;
  // Stays set after a failure or the last write, so that nothing more is written.
  writing_ = true;
  while (!queue_.empty()) {
    const int result = stream_->Write(ByteView(queue_.front()).subspan(front_written_), [this](int later) {
      if (!OnWritten(later)) return;
      writing_ = false;
      WriteMore();
    });
    if (result == kIoPending || !OnWritten(result)) return;
  }
  if (closing_) {
    CloseSoon(kOk);
  } else {
    writing_ = false;
  }
}

bool Connection::OnWritten(int result) {
  if (result < 0) {
    CloseSoon(result);
    return false;
  }
  queued_bytes_ -= result;
  front_written_ += result;
  if (front_written_ == queue_.front().size()) {
    queue_.pop_front();
    front_written_ = 0;
  }
  return true;
}

void Connection::CloseSoon(int result) {
  task::CurrentRunner()->Post(lifetime_.Guard([this, result] { Close(result); }));
}

void Connection::Close(int result) {
  if (std::exchange(closed_, true)) return;
  stream_->Disconnect();
  const auto handlers = handlers_;
  if (handlers->on_closed) handlers->on_closed(result);
}

}  // namespace platform::net
