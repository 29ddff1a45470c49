#pragma once

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <thread>

// Plays a file of equal blocks, such as raw frames, in a loop on a thread of its own, for as long as it exists.
class RawFileCapture {
 public:
  using Sink = std::function<void(std::span<char> block)>;

  // A partial last block is left out, unless it is the only one: then zeros fill it.
  RawFileCapture(std::string path, size_t blockSize, std::chrono::milliseconds interval, Sink sink);

  static bool CanOpen(const std::string& path);

 private:
  std::jthread m_worker;
};
