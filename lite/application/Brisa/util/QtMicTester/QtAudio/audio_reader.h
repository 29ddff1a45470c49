#pragma once

#include <QAudioFormat>
#include <QAudioInput>
#include <QPointer>

// Captures from a microphone through the toolkit's audio input, with the peak level of each block. Main thread.
class AudioReader : public QObject {
  Q_OBJECT

 public:
  explicit AudioReader(QObject* parent);
  ~AudioReader() override;

  // The input of that name, or the default one when no input has it.
  void Start(const QString& deviceName);
  // The block's peak, from 0 to 1.
  static double calculateLevel(const QAudioFormat& format, const QByteArray& data);

 signals:
  void levelUpdated(double level);
  void dataUpdated(const QByteArray& data);
  void errorOccurred(int error);

 public slots:
  void stateChanged(QAudio::State state);
  void onReadyRead();

 private:
  void createAudioInput(const QString& deviceName);

  QAudioFormat m_format;
  QPointer<QAudioInput> m_audioInput;
  QPointer<QIODevice> m_pAudioInputDevice;
};
