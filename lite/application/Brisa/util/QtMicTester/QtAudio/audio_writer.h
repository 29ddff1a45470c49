#pragma once

#include <QAudioFormat>
#include <QAudioOutput>
#include <QPointer>

// Plays what it is given on the default output at once. Main thread.
class AudioWriter : public QObject {
  Q_OBJECT

 public:
  explicit AudioWriter(QObject* parent);
  ~AudioWriter() override;

 public slots:
  void writeData(const QByteArray& data);

 private:
  QAudioFormat m_format;
  QPointer<QAudioOutput> audioOutput;
  QPointer<QIODevice> audioDevice;
};
