#pragma once

#include <cstdint>

// The object of the optional beauty plug-in, a library of its own that the plug-in manager installs and the advanced
// beauty panel loads at run time. `Enable` and `SetEffectLevel` come on the main thread while `ProcessFrame` runs on
// the video thread.
class IQuarnMeiyanPlugin {
 public:
  // The plug-in's folder, its slashes turned into backslashes, ending in one, in GBK. True when ready.
  virtual bool Init(const char* pluginFolder) = 0;
  // Not called by the client.
  virtual void Reserved() = 0;
  virtual void Enable(bool enable) = 0;
  // A level from 0 to the option's maximum, for one of the effect ids of the option table.
  virtual void SetEffectLevel(const int& effect, int level) = 0;
  // Beautifies an NV12 frame in place; 0 is success.
  virtual int ProcessFrame(uint8_t* nv12, int width, int height) = 0;

 protected:
  ~IQuarnMeiyanPlugin() = default;
};

// The library's two exports, looked up by name.
extern "C" {
using CreateQuarnMeiyanPluginFunc = IQuarnMeiyanPlugin* (*)();
using DistoryQuarnMeiyanPluginFunc = void (*)(IQuarnMeiyanPlugin* plugin);
}

inline constexpr char kAdvancedBeautifyPluginName[] = "AdvancedBeautify";
inline constexpr char kAdvancedBeautifyLibrary[] = "AdvancedBeautify.so";
