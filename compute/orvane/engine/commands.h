#pragma once

// One numbering runs through the engine and its stages: each handles its own commands and passes on the others. The
// argument points to an int unless noted; for a path it is the zero-terminated string itself.
namespace orvane {

enum Command : int {
  // Switches of the chain.
  kSetEchoCancellation = 15,
  kSetNoiseSuppression = 16,
  kSetGainControl = 17,  // 0 off, 1 on, 2 only advise on the volume, 3 only apply gain.
  kSetVoiceDetection = 18,
  kSetVoiceHangover = 3,  // Blocks.
  kSetVoiceGate = 77,
  kSetLoudspeaker = 32,
  kSetDither = 89,
  kSetDcRemoval = 138,
  kSetSeparateRender = 140,  // Each channel's canceller gets its own played channel instead of the mix.
  kClearSpareFlag = 5,
  kSetNoiseReport = 13,  // Without effect.
  kClearReports = 50,
  kGetKind = 151,
  kGetHistogram = 162,  // Eight bytes.
  kGetEchoCancellation = 201,
  kGetGainControl = 202,
  kGetNoiseSuppression = 203,
  kGetVoiceDetection = 204,
  kGetNoiseReportSwitch = 206,
  kGetNoiseReport = 208,
  kGetNoiseDb = 209,  // float
  kGetCaptureDb = 211,
  kGetReserved = 219,
  kGetAmplifiedNoiseDb = 220,  // float
  kGetSpeechLevelIn = 300,     // dB x 100, as are the next two.
  kGetSpeechLevelOut = 301,
  kGetSpeechLevelSpare = 302,
  kGetEchoTime = 314,  // Milliseconds from the engine; uint64_t microseconds from a suppressor.
  kGetNeuralOverheadTime = 315,
  kGetNeuralModelTime = 316,
  kGetVoiceFlag = 334,

  // The echo canceller.
  kSetHardware3A = 6,
  kSetNoStartupMute = 14,
  kSetEchoDetector = 19,
  kSetNonlinearMode = 27,
  kSetInstanceId = 28,
  kSetTransparentMode = 29,
  kSetHeadset = 37,
  kSetHardware3ADetection = 41,
  kSetEchoRunMode = 42,
  kSetBuiltInMode = 47,
  kSetSpecialMode = 49,
  kSetFixedDelayMs = 52,
  kSetEchoSpare = 54,
  kSetInvalidDetector = 57,
  kSetBandwidthDetection = 65,
  kSetEchoReferenceMode = 66,  // 0 keeps the echo estimate from the suppressor.
  kSetDataLog = 67,
  kSetNoEchoHold = 71,
  kSetLeakThreshold = 72,  // float
  kEnableHighQualityEcho = 73,
  kSetHighQualityEchoMode = 602,
  kSetEchoOption1 = 603,
  kSetEchoOption2 = 604,
  kSetEchoOption3 = 605,
  kSetEchoGainDb = 606,  // float
  kSetCancellerId = 607,
  kGetDelay = 152,  // Blocks of 64 samples, as are the other delays.
  kGetBinaryDelay = 154,
  kGetFingerprintDelay = 155,
  kGetInvalidScore = 156,
  kGetInvalidFlag = 157,
  kGetInvalidDelay = 158,
  kGetInvalidEvents = 159,
  kGetEchoScore = 160,
  kGetEchoFrames = 161,
  kGetHeadsetAndHardware3A = 163,
  kGetEchoSpare = 227,
  kGetLeakResets = 310,
  kGetWeakEchoFrames = 311,
  kGetSimplex = 312,
  kGetWeakInvalidEvents = 313,
  kGetHardwareEchoScore = 317,
  kGetEchoRunMode = 318,
  kGetNonlinearState = 328,
  kGetLeakFlag = 329,

  // The noise suppressor.
  kSetBluetoothModel = 4,
  kSetDetectNoisy = 7,
  kSetScene = 20,
  kSetNoisePolicy = 21,  // -4, the mildest, to 3.
  kSetNeuralMode = 22,
  kSetNeuralLevelDb = 23,  // float
  kSetMusicDetection = 30,
  kSetClapDetection = 31,
  kSetRollOff = 53,
  kSetTransientSuppression = 55,
  kSetSnrPosition = 56,  // float
  kSetTransientMode = 58,
  kSetNoiseLevelDb = 70,       // float
  kSetSpeakerEmbedding1 = 81,  // 100 floats
  kSetSpeakerExtraction = 82,
  kSetSpeakerEmbedding2 = 86,  // 100 floats
  kSetAiLevel = 90,
  kSetLowSuppressionWithoutEcho = 92,
  kSetPopGains = 104,  // A table of floats, which is not copied.
  kSetLowCut = 139,
  kSetExternalVoiceFlag = 450,
  kGetNeuralMode = 205,
  kGetNeuralState = 212,
  kGetScene = 213,
  kGetStatisticA = 223,
  kGetNeuralBetterFrames = 225,
  kGetNeuralBetterRatio = 226,  // float
  kGetTestValue = 228,
  kGetStatisticB = 229,
  kGetStatisticC = 230,  // float
  kGetStatisticD = 231,
  kGetStatisticE = 232,  // float
  kGetStatisticF = 233,
  kGetQuantised = 303,
  kGetLeakEchoNeuralMode = 307,
  kGetBandwidthSwitches = 308,
  kGetBandwidthType = 309,
  kGetModelStatus = 319,
  kGetStatisticG = 320,  // float
  kGetStatisticH = 321,
  kGetGruMode = 322,
  kGetSnrImprovementDb = 325,  // float
  kGetLowSdrRatio = 331,       // float
  kGetStatisticK = 332,
  kGetStatisticL = 333,
  kGetExtractionGain = 420,  // float

  // Paths of the suppressor's models; they are copied.
  kSetLstmParams16k = 8,
  kSetLstmWeights16k = 9,
  kSetLstmTable16k = 10,
  kSetBluetoothParams = 11,
  kSetBluetoothWeights = 12,
  kSetLeakEchoParams = 34,
  kSetLeakEchoWeights = 35,
  kSetLeakEchoTable = 36,
  kSetLstmParams32k = 38,
  kSetLstmWeights32k = 39,
  kSetLstmTable32k = 40,
  kSetGruWeights32k = 46,
  kSetGruWeights16k = 48,
  kSetClapParams1 = 59,
  kSetClapWeights1 = 60,
  kSetClapTable1 = 61,
  kSetClapParams2 = 62,
  kSetClapWeights2 = 63,
  kSetClapTable2 = 64,
  kSetExtractionParams1 = 78,
  kSetExtractionWeights1 = 79,
  kSetExtractionTable1 = 80,
  kSetExtractionParams2 = 83,
  kSetExtractionWeights2 = 84,
  kSetExtractionTable2 = 85,
  kSetFarFieldParams = 93,
  kSetFarFieldWeights = 94,
  kSetFarFieldTable = 95,

  // The neural stages after the suppressor.
  kSetMicOffModel = 51,   // path
  kSetHowlingModel = 68,  // path
  kSetHowlingSuppression = 69,
  kGetMicOffActive = 324,
  kGetHowlingActive = 327,

  // Pop removal.
  kSetPopRemoverModel = 102,   // path
  kSetPopDetectorModel = 103,  // path, kept for a detector that no stage has
  kSetPopNetworkFirst = 105,   // 105 to 116: weights (odd) and description (even) of the detector's six parts
  kSetPopNetworkLast = 116,
  kSetPopRemoval = 117,
  kGetPopState = 335,  // -1 when a part could not be had, 0 off, else 1 + the removers
  kGetPopFlag = 336,
  kGetPopEpisodes = 337,
  kGetPopBusyWindows = 338,
  kGetPopDetectorOnlyWindows = 339,

  // Gain control.
  kSetGainMode = 1,
  kSetGainStateFile = 2,  // path
  kSetVolume = 24,        // The microphone's, 0 to 65535.
  kSetBoostRange = 25,    // Four floats: boost, minimum, maximum and step; -1 where unknown.
  kSetNoiseGate = 26,
  kSetSpeechGateMs = 33,
  kSetInitialGainDb = 43,  // float
  kSetMaxGainDb = 44,      // float
  kSetMinGainDb = 45,      // float
  kSetVolumeFloorPercent = 74,
  kSetCompressionRatio = 75,  // float
  kSetGainStage = 76,         // 0 the level normaliser, 1 the digital gain control.
  kSetExternalSpeechProbability = 91,
  kSetGainContext = 400,        // The pointer itself.
  kSetGainCallback = 401,       // The function itself.
  kSetSpeechProbability = 700,  // One float per channel.
  kGetLoudspeaker = 207,
  kGetInitialGainDb = 214,  // float
  kGetMaxGainDb = 215,      // float
  kGetMinGainDb = 216,      // float
  kGetTargetLevelDb = 217,  // float
  kGetGainDb = 218,         // float
  kGetGainType = 221,
  kGetGainMode = 222,
  kGetSpeechAlert = 224,
  kGetVolume = 304,
  kGetBoostRange = 305,  // Four floats.
  kGetBoost = 306,
  kGetSpecialSignal = 323,
  kGetCompressionRatio = 330,  // float

  // The pitch-based voice detector.
  kSetPitchVadLevel = 96,
  kSetVoiceOffsetMs = 97,
  kSetVoiceOnsetMs = 98,
  kSetVoiceThreshold = 99,  // float
  kSetAmplitudeThreshold = 100,
  kSetFarFieldMode = 101,
  kGetPitchVadFlag = 800,
  kGetPitchVadProbability = 801,  // float
};

// The value that a command's argument points to.
template <typename T>
T& Argument(void* argument) {
  return *static_cast<T*>(argument);
}

// Writes a getter's result, which must have the command's type. Returns true, for "handled".
template <typename T>
bool Answer(void* argument, T value) {
  Argument<T>(argument) = value;
  return true;
}

}  // namespace orvane
