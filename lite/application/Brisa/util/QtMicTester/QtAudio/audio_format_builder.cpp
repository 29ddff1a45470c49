/*
 * Settles the audio format on the first request and keeps it in static members, so that
 * AudioReader and AudioWriter start from the same one. A default input that changes later does not
 * alter the stored choice.
 */
#include "lite/application/Brisa/util/QtMicTester/QtAudio/audio_format_builder.h"

#include <QAudioDeviceInfo>

QAudioFormat AudioFormatBuilder::format;
bool AudioFormatBuilder::isBuilded = false;

QAudioFormat AudioFormatBuilder::getAudioFormat() {
  if (isBuilded) return format;
  format.setSampleRate(16000);
  format.setChannelCount(1);
  format.setSampleSize(16);
  format.setSampleType(QAudioFormat::SignedInt);
  format.setByteOrder(QAudioFormat::LittleEndian);
  format.setCodec(Constants::AudioCodec);
  const QAudioDeviceInfo input = QAudioDeviceInfo::defaultInputDevice();
  if (!input.isFormatSupported(format)) {
    qWarning("Default format not supported - trying to use nearest.");
    format = input.nearestFormat(format);
  }
  isBuilded = true;
  return format;
}
