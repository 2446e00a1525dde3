#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/render/parameter_settings.h"

// The plug-in as the render drives it: one instance, set up like a host sets it up,
// then given its state, preset and settings. One thread.
class RenderPlugin
{
public:
  virtual ~RenderPlugin() = default;

  virtual int ParameterCount() const = 0;
  virtual RenderParameter DescribeParameter(int index) const = 0;
  // Takes effect from the next block, as host automation does.
  virtual void SetParameter(int index, double plainValue) = 0;

  // sampleSize: bits per sample the plug-in is handed, 32 or 64.
  virtual void Prepare(double sampleRate, int maxBlockSize, int channelCount, int sampleSize) = 0;
  // inputs and outputs are channelCount buffers of frames samples. False when the plug-in
  // refused the block.
  virtual bool Process(double** inputs, double** outputs, int frames) = 0;
  virtual int Latency() const = 0;
  virtual int TailSamples() const = 0;

  // Applies a preset file; false when it is refused, with the reason in error as what
  // the file is or holds ("is 4 bytes long, too short for a preset file").
  virtual bool LoadPreset(const std::string& path, std::string& error) = 0;
  // The component state, as a host project keeps it.
  virtual std::vector<uint8_t> SaveState() = 0;
  virtual bool RestoreState(const std::vector<uint8_t>& state, std::string& error) = 0;
};

// Loads the plug-in; nothing, with the reason in error, when it cannot be made.
std::unique_ptr<RenderPlugin> LoadRenderPlugin(std::string& error);
