#pragma once

#include <cstdint>

// The C entry points of the person-segmentation components, which are shipped as libraries of their own and loaded
// by name when a virtual background is first asked for. A result of 0 is success; anything else is the library's
// error code. Frames are NV12 (format code 6); masks hold one float per pixel, higher for the person.
namespace Vqn {

inline constexpr int kFormatNV12 = 6;

// Engines.
inline constexpr int kEngineD3DHalf = 13;
inline constexpr int kEngineCpu = 2;
inline constexpr int kEngineMetalHalf = 4;

using LogFunc = void (*)(int level, const char* text);

// The runtime library.
using GetInitParam4Metal = int (*)(int device, const char* kernelPath, void** params);
using GetInitParam4CPU = int (*)(int device, void** params);
using GetInitParam4D3D = int (*)(int device, int adapter, int flags, void** params);
using Initialize = int (*)(void* params, void** context);
using Uninitialize = int (*)(void* context);
using SetLogFuncSimple = int (*)(LogFunc log);

// The segmentation library.
using HumanSegmentCreate = int (*)(void* context, const char* modelFolder, int engine, void** segment);
using HumanSegmentDestroy = int (*)(void* segment);
using HumanSegmentProcess = int (*)(void* segment, const uint8_t* frame, int width, int height, int format, int flags,
                                    float* mask);
using HumanSegmentBlur = int (*)(void* segment, const uint8_t* frame, int width, int height, int format, int flags,
                                 uint8_t* output);
// Packed RGB, 3 bytes a pixel; null for a blurred background.
using HumanSegmentSetBackground = int (*)(void* segment, const uint8_t* rgb, int width, int height);
using HumanSegmentConfirmIsSupport = int (*)(int engine);

}  // namespace Vqn
