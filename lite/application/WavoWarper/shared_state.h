#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

// A value that several threads read and write whole.
template <class T>
class Locked {
 public:
  Locked(T value = {}) : m_value(std::move(value)) {}

  T Get() const {
    const std::lock_guard lock(m_mutex);
    return m_value;
  }
  // Returns the previous value.
  T Set(T value) {
    const std::lock_guard lock(m_mutex);
    std::swap(m_value, value);
    return value;
  }

 private:
  mutable std::mutex m_mutex;
  T m_value;
};

// Thins out a report that could come with every frame. Any thread.
class EveryNth {
 public:
  // Lets occurrence `first` through, counted from 1, and then one in every `period`.
  constexpr EveryNth(unsigned first, unsigned period) : m_first(first), m_period(period) {}

  bool Due() { return ++m_count % m_period == m_first; }

 private:
  const unsigned m_first;
  const unsigned m_period;
  std::atomic<uint64_t> m_count = 0;
};
