/*
 * Opens an input device, reads blocks as the device announces them and sends each out twice, first
 * as a peak level and then as raw bytes. Start picks the device and begins the capture; from then
 * on the device's readyRead signal drives onReadyRead. Failures come through stateChanged and
 * leave as errorOccurred, so a receiver connects before it calls Start.
 */
#include "lite/application/Brisa/util/QtMicTester/QtAudio/audio_reader.h"

#include <QAudioDeviceInfo>
#include <QDebug>
#include <QtEndian>
#include <algorithm>

#include "lite/application/Brisa/util/QtMicTester/QtAudio/audio_format_builder.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {
constexpr double kFullScale = 32767.0;
}

AudioReader::AudioReader(QObject* parent) : QObject(parent), m_format(AudioFormatBuilder::getAudioFormat()) {}

AudioReader::~AudioReader() {
  if (m_audioInput) {
    m_audioInput->stop();
    m_audioInput->deleteLater();
  }
}

void AudioReader::Start(const QString& deviceName) { createAudioInput(deviceName); }

void AudioReader::createAudioInput(const QString& deviceName) {
  QAudioDeviceInfo device = QAudioDeviceInfo::defaultInputDevice();
  for (const QAudioDeviceInfo& each : QAudioDeviceInfo::availableDevices(QAudio::AudioInput)) {
    if (each.deviceName() == deviceName) {
      device = each;
      break;
    }
  }
  if (!device.isFormatSupported(m_format)) {
    qWarning("Default format not supported, trying to use the nearest.");
    // Only this reader's copy changes; the format stored in AudioFormatBuilder stays as it was.
    m_format = device.nearestFormat(m_format);
  }
  m_audioInput = new QAudioInput(device, m_format, this);
  // Connected before start(), so that a failure to open the device already reaches stateChanged.
  ZUZ_CHECK_AS(FaultCheck, connect(m_audioInput, &QAudioInput::stateChanged, this, &AudioReader::stateChanged),
               "connection");
  m_pAudioInputDevice = m_audioInput->start();
  if (m_pAudioInputDevice)
    ZUZ_CHECK_AS(FaultCheck, connect(m_pAudioInputDevice, &QIODevice::readyRead, this, &AudioReader::onReadyRead),
                 "connection");
}

void AudioReader::onReadyRead() {
  ZUZ_REQUIRE(m_pAudioInputDevice);
  const QByteArray data = m_pAudioInputDevice->readAll();
  if (data.isEmpty()) return;
  emit levelUpdated(calculateLevel(m_format, data));
  emit dataUpdated(data);
}

double AudioReader::calculateLevel(const QAudioFormat& format, const QByteArray& data) {
  const int bytesPerSample = format.sampleSize() / 8;
  const int channels = std::max(1, format.channelCount());
  if (bytesPerSample <= 0) return 0;
  // Integer division drops an incomplete frame at the end: 5 bytes of 16-bit mono give 2 frames.
  const int frames = data.size() / (bytesPerSample * channels);
  if (frames == 0) return 0;
  quint32 peak = 0;
  const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
  for (int sample = 0; sample < frames * channels; ++sample) {
    const qint16 value = qFromLittleEndian<qint16>(bytes + sample * bytesPerSample);
    // The sign is removed in int because -32768 has no positive counterpart in 16 bits; 32768 does
    // fit quint16.
    peak = std::max<quint32>(peak, quint16(value < 0 ? -int(value) : int(value)));
  }
  // The clamp turns a peak of 32768 into 32767, so the level never exceeds 1.
  return std::min<quint32>(peak, quint32(kFullScale)) / kFullScale;
}

void AudioReader::stateChanged(QAudio::State state) {
  qDebug() << "AudioReader: state = " << state;
  if (state == QAudio::ActiveState) qDebug() << "QAudio::ActiveState";
  if (state == QAudio::StoppedState && m_audioInput && m_audioInput->error() != QAudio::NoError) {
    qWarning() << "AudioReader: error = " << m_audioInput->error();
    emit errorOccurred(int(m_audioInput->error()));
  }
}
