/*
 * Starts playback on the default output as soon as the object is built, then passes each block
 * straight to the output's device. The bytes are written as they come, so they must already be in
 * the format from AudioFormatBuilder.
 */
#include "lite/application/Brisa/util/QtMicTester/QtAudio/audio_writer.h"

#include <QAudioDeviceInfo>

#include "lite/application/Brisa/util/QtMicTester/QtAudio/audio_format_builder.h"
#include "lite/framework/edubase/edudebug/debug.h"

AudioWriter::AudioWriter(QObject* parent) : QObject(parent), m_format(AudioFormatBuilder::getAudioFormat()) {
  audioOutput = new QAudioOutput(QAudioDeviceInfo::defaultOutputDevice(), m_format, this);
  audioDevice = audioOutput->start();
}

AudioWriter::~AudioWriter() {
  if (audioOutput) {
    audioOutput->stop();
    audioOutput->deleteLater();
  }
}

void AudioWriter::writeData(const QByteArray& data) {
  ZUZ_REQUIRE(audioOutput && audioDevice);
  audioDevice->write(data);
}
