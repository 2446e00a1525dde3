#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/aax_sdk/aax_controller.h"
#include "platform/iplug/aax/aax_iplug_parameters.h"
#include "platform/iplug/aax/iplug_aax_view_interface.h"
#include "platform/iplug/iplug_base.h"
#include "platform/iplug/latency_delay_line.h"

namespace iplug
{

// The AAX format base: the plug-in object is at the same time the instance's AAX effect
// parameters. Hosts know parameter i by the ID text of the number i + 1, and the host's
// own bypass by kMasterBypassID, which passes the audio through delayed by the reported
// latency.
class IPlugAAX : public IPlugBase, public AAX_CIPlugParameters
{
public:
  static constexpr const char* kMasterBypassID = "MasterBypass";
  static constexpr const char* kMasterBypassName = "Master Bypass";
  IPlugAAX(const InstanceInfo& info, const PluginConfiguration& config);
  ~IPlugAAX() override;

  // The view interface the framework's AAX view code uses; none unless the plug-in gives one.
  // User-interface thread.
  virtual IPlugAAXView_Interface* QueryAAXViewInterface() { return nullptr; }

  // Takes the host's rate, name and channel layout, then sends the reset notification and
  // starts the audio the host's bypass delays from silence. Host set-up thread.
  AAX_Result Initialize(AAX_IController* controller, AAX_IAutomationDelegate* automation) override;

  // Any thread.
  AAX_Result GetNumberOfParameters(int32_t* count) const override;
  AAX_Result GetParameterIDFromIndex(int32_t index, char* parameterID, int32_t size) const override;
  AAX_Result GetParameterName(const char* parameterID, char* name, int32_t size) const override;
  AAX_Result GetParameterNormalizedValue(const char* parameterID, double* value) const override;
  // Without the host's automation nobody hears the request.
  AAX_Result SetParameterNormalizedValue(const char* parameterID, double value) override;
  // Stores the value, runs HandleParameterChange (source host, offset -1) and queues the
  // value for the page. Host parameter thread, one thread at a time; lock-free.
  AAX_Result UpdateParameterNormalizedValue(const char* parameterID, double value) override;

  // The one state chunk, whose ID is the unique ID. Thread of the host's state calls.
  AAX_Result GetNumberOfChunks(int32_t* count) const override;
  AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkID) const override;
  AAX_Result GetChunkSize(AAX_CTypeID chunkID, uint32_t* size) override;
  // Answers AAX_ERROR_INCORRECT_CHUNK_SIZE, writing nothing, when the state has outgrown
  // the room the host made from the last size query.
  AAX_Result GetChunk(AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) override;
  AAX_Result SetChunk(AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;
  // Equal when every parameter value the stored state holds, as it would be stored, lies
  // within 0.00001 of the current one, both in single precision.
  AAX_Result CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* isEqual) const override;
  AAX_Result GetNumberOfChanges(int32_t* count) const override;
  // Keeps the track's name for the page.
  AAX_Result NotificationReceived(AAX_CTypeID type, const void* data, uint32_t size) override;

  // The plain values a stored state holds, by parameter index, read without applying them;
  // empty for a parameter it does not hold. The framework's version reads the binary
  // parameter state. Thread of the host's state calls.
  virtual std::vector<std::optional<double>> ReadStoredParameterValues(const IByteChunk& chunk) const;

  // Also tells the host's controller, once there is one. Thread of the caller.
  void ReportLatency(int samples) override;

  // Whether the host's own bypass is on; any thread, lock-free.
  bool IsMasterBypassed() const { return mMasterBypass.load(); }

  // The editor's new size. When the plug-in has an editor and the size differs from the
  // last one, the host's window is given it. User-interface thread, as are the getters.
  void EditorResize(int width, int height);
  int GetEditorWidth() const { return mEditorWidth; }
  int GetEditorHeight() const { return mEditorHeight; }

  // The parameter index of an ID text "1" to "<count>", or -1. Any thread.
  int ParamIdxFromID(const char* parameterID) const;

protected:
  // The page's changes reach the host's parameter and its touch and release; the page's
  // size reaches the host's window. User-interface thread.
  void InformHostOfParameterChangeFromPage(int paramIdx, double normalizedValue) override;
  void BeginInformHostOfParamChangeFromPage(int paramIdx) override;
  void EndInformHostOfParamChangeFromPage(int paramIdx) override;
  void EditorResizeFromPage(int width, int height) override { EditorResize(width, height); }

  // Raises the block size, with the reset notification, for a longer render call; then
  // processes the block, or passes it through, delayed by the reported latency, while the
  // host's bypass is on. Audio thread.
  void RenderAudio(const AAX_SIPlugRenderInfo& renderInfo) override;

private:
  AAX_IController* mController = nullptr;
  AAX_IAutomationDelegate* mAutomation = nullptr;
  std::atomic<bool> mMasterBypass{false};
  std::atomic<int32_t> mChunkChanges{0};
  // The byte count of the last size query, the room the host made for the chunk.
  std::atomic<int32_t> mChunkRoom{-1};
  int mEditorWidth;
  int mEditorHeight;
  LatencyDelayLine mBypassDelay;
};

} // namespace iplug
