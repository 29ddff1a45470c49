#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// A colour grading of camera frames, done in the YUV domain with three tables of 256 × 256 bytes: (U, V) → U,
// (U, V) → V and (V, Y) → Y. A filter comes as a colour-cube picture of 4096 × 4096 or as the table file made from
// one (".edulut", the U, V and Y tables in this order, rows first). Frames are graded on the camera's thread; the rest
// runs on the main thread, and pictures are converted on the worker pool.
class CZuzI420LUT : public QObject {
 public:
  using Table = std::array<uint8_t, 256 * 256>;
  struct Tables {
    Table u;
    Table v;
    Table y;
  };

  CZuzI420LUT();

  // No filter: frames pass unchanged.
  void ResetTable();
  // 0 grades as loaded, −1 gives the identity, positive values exaggerate the filter.
  void UpdateLUTWeight(float weight);
  // True when a table file was read or a picture's conversion started. A newer load supersedes a running one.
  bool LoadLUTFile(const QString& path);
  // In place; an odd last row is left alone.
  void ProcressI420Image(uint8_t* i420, int width, int height);
  bool IsIdentity() const { return m_identity; }

  static Tables IdentityTables();
  // The tables that a colour cube of 4096 × 4096 pixels (B, G, R, A) stands for.
  static void ConvertCube(const uint8_t* cube, Tables& tables);

 private:
  static constexpr int kCubeSide = 4096;

  void Install(const Tables& source);

  // Guards the tables: the main thread writes them, the camera's thread reads them.
  std::mutex m_mutex;
  Tables m_output;
  Tables m_source;
  std::atomic<bool> m_identity = true;
  // Counts the loads, so that a conversion of an older one is dropped.
  std::shared_ptr<std::atomic<unsigned>> m_generation = std::make_shared<std::atomic<unsigned>>(0);
};
