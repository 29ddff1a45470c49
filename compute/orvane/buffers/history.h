#pragma once

#include <algorithm>
#include <span>
#include <vector>

// A history is the samples that came just before the current block, oldest first.
namespace orvane {

// The sample `delay` places before block[index]. The delay is at most the length of the history.
template <typename T>
T Delayed(std::span<T> history, const T* block, int index, int delay) {
  return index >= delay ? block[index - delay] : history[history.size() + index - delay];
}

// Makes the history end with the block.
template <typename T>
void SlideHistory(std::span<T> history, const T* block, int count) {
  const auto fresh = std::min<std::ptrdiff_t>(count, std::ssize(history));
  if (fresh <= 0) return;
  std::copy(history.begin() + fresh, history.end(), history.begin());
  std::copy(block + count - fresh, block + count, history.end() - fresh);
}

// Keeps the newest samples; a longer history begins with silence.
template <typename T>
void ResizeHistory(std::vector<T>& history, int length) {
  const auto missing = std::max(length, 0) - std::ssize(history);
  if (missing > 0) {
    history.insert(history.begin(), missing, T{});
  } else {
    history.erase(history.begin(), history.begin() - missing);
  }
}

}  // namespace orvane
