/*
 * Checks the editor object and the view interface. The GUI object from
 * AAX_CEffectGUI_IPLUG::Create finds the plug-in behind its parameters and hands the host's view
 * container to the plug-in's view interface. Editor resizes reach the container only on a real
 * change, and only if the plug-in has an editor. Highlight requests succeed with no effect.
 * Parameters that are not a framework plug-in leave the editor failing with AAX_ERROR_NULL_OBJECT.
 * Reference counting destroys an object at its last release.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/aax_sdk/aax_module_object.h"
#include "platform/iplug/aax/aax_effect_gui_iplug.h"
#include "tests/platform/iplug/aax/test_aax_plugin.h"

namespace
{

using talvik::testing::TestAAXPlugin;
using Sizes = std::vector<std::pair<float, float>>;

class RecordingViewContainer : public AAX_IViewContainer
{
public:
  AAX_Result SetViewSize(float width, float height) override
  {
    sizes.emplace_back(width, height);
    return AAX_SUCCESS;
  }
  Sizes sizes;
};

// The editor object as the host makes and connects it.
class EditorObject
{
public:
  // Creates the GUI object and initializes it with the given parameters at once, keeping the
  // result for the test to check.
  explicit EditorObject(AAX_IEffectParameters* parameters) : mGUI(iplug::AAX_CEffectGUI_IPLUG::Create())
  {
    initializeResult = mGUI->Initialize(parameters);
  }
  // Copying is deleted so that the one Release here is the only one.
  ~EditorObject() { mGUI->Release(); }
  EditorObject(const EditorObject&) = delete;
  EditorObject& operator=(const EditorObject&) = delete;
  AAX_IEffectGUI* operator->() const { return mGUI; }

  AAX_Result initializeResult;

private:
  AAX_IEffectGUI* mGUI;
};

TEST(AAXViewTest, TheEditorObjectHandsTheHostsWindowToTheViewInterface)
{
  TestAAXPlugin plugin;
  EditorObject editor(&plugin);
  ASSERT_EQ(editor.initializeResult, AAX_SUCCESS);
  // The cast reaches GetPlugin, which the host interface does not offer.
  EXPECT_EQ(static_cast<iplug::AAX_CEffectGUI_IPLUG*>(editor.operator->())->GetPlugin(), &plugin);

  RecordingViewContainer container;
  ASSERT_EQ(editor->SetViewContainer(&container), AAX_SUCCESS);
  EXPECT_EQ(plugin.viewInterface.GetViewContainer(), &container);
  // A null container detaches the window again.
  editor->SetViewContainer(nullptr);
  EXPECT_EQ(plugin.viewInterface.GetViewContainer(), nullptr);
}

TEST(AAXViewTest, TheHostsWindowFollowsOnlyARealChangeOfSize)
{
  TestAAXPlugin plugin;
  RecordingViewContainer container;
  plugin.viewInterface.SetViewContainer(&container);
  // The starting size comes from the test plug-in's configuration.
  EXPECT_EQ(plugin.GetEditorWidth(), 600);
  EXPECT_EQ(plugin.GetEditorHeight(), 400);

  // 600x400 equals the current size, so nothing is sent. The repeated 800x500 is sent only once,
  // and a one-pixel or width-only change still counts.
  plugin.EditorResize(600, 400);
  plugin.EditorResize(800, 500);
  plugin.EditorResize(800, 500);
  plugin.EditorResize(800, 501);
  plugin.EditorResize(1800, 501);
  EXPECT_EQ(container.sizes, (Sizes{{800.0f, 500.0f}, {800.0f, 501.0f}, {1800.0f, 501.0f}}));
  EXPECT_EQ(plugin.GetEditorWidth(), 1800);
  EXPECT_EQ(plugin.GetEditorHeight(), 501);
}

TEST(AAXViewTest, WithoutAWindowTheSizeIsKeptForLater)
{
  TestAAXPlugin plugin;
  plugin.EditorResize(300, 200);
  EXPECT_EQ(plugin.GetEditorWidth(), 300);
  RecordingViewContainer container;
  plugin.viewInterface.SetViewContainer(&container);
  // The size kept without a window is already current, so attaching one and resizing to it sends
  // nothing.
  plugin.EditorResize(300, 200);
  EXPECT_TRUE(container.sizes.empty());
}

TEST(AAXViewTest, APlugInWithoutAnEditorNeverResizesTheHostsWindow)
{
  TestAAXPlugin plugin(false);
  RecordingViewContainer container;
  plugin.viewInterface.SetViewContainer(&container);
  // Without an editor the resize is dropped, and the stored width stays at 600.
  plugin.EditorResize(800, 500);
  EXPECT_TRUE(container.sizes.empty());
  EXPECT_EQ(plugin.GetEditorWidth(), 600);
}

TEST(AAXViewTest, HighlightRequestsAreIgnored)
{
  TestAAXPlugin plugin;
  EditorObject editor(&plugin);
  RecordingViewContainer container;
  editor->SetViewContainer(&container);
  for (const char* id : {"1", "3", "MasterBypass", "0", "12", ""})
    EXPECT_EQ(editor->SetControlHighlightInfo(id, 1, 3), AAX_SUCCESS) << id;
  EXPECT_EQ(editor->SetControlHighlightInfo(nullptr, 0, 0), AAX_SUCCESS);
  EXPECT_EQ(plugin.viewInterface.GetViewContainer(), &container);
  EXPECT_TRUE(container.sizes.empty());
  EXPECT_TRUE(plugin.events.empty());
  EXPECT_TRUE(plugin.pageLog.empty());
}

// Effect parameters that are not a plug-in object of the framework.
class ForeignParameters : public iplug::AAX_CIPlugParameters
{
  // Each override only returns success, so the failures below come from the editor finding no
  // plug-in behind these parameters.
  AAX_Result Initialize(AAX_IController*, AAX_IAutomationDelegate*) override { return AAX_SUCCESS; }
  AAX_Result GetNumberOfParameters(int32_t*) const override { return AAX_SUCCESS; }
  AAX_Result GetParameterIDFromIndex(int32_t, char*, int32_t) const override { return AAX_SUCCESS; }
  AAX_Result GetParameterName(const char*, char*, int32_t) const override { return AAX_SUCCESS; }
  AAX_Result GetParameterNormalizedValue(const char*, double*) const override { return AAX_SUCCESS; }
  AAX_Result SetParameterNormalizedValue(const char*, double) override { return AAX_SUCCESS; }
  AAX_Result UpdateParameterNormalizedValue(const char*, double) override { return AAX_SUCCESS; }
  AAX_Result GetNumberOfChunks(int32_t*) const override { return AAX_SUCCESS; }
  AAX_Result GetChunkIDFromIndex(int32_t, AAX_CTypeID*) const override { return AAX_SUCCESS; }
  AAX_Result GetChunkSize(AAX_CTypeID, uint32_t*) override { return AAX_SUCCESS; }
  AAX_Result GetChunk(AAX_CTypeID, AAX_SPlugInChunk*) override { return AAX_SUCCESS; }
  AAX_Result SetChunk(AAX_CTypeID, const AAX_SPlugInChunk*) override { return AAX_SUCCESS; }
  AAX_Result CompareActiveChunk(const AAX_SPlugInChunk*, AAX_CBoolean*) const override { return AAX_SUCCESS; }
  AAX_Result GetNumberOfChanges(int32_t*) const override { return AAX_SUCCESS; }
  void RenderAudio(const iplug::AAX_SIPlugRenderInfo&) override {}
};

TEST(AAXViewTest, AnEditorObjectNeedsThePlugInObject)
{
  ForeignParameters foreign;
  EditorObject editor(&foreign);
  EXPECT_EQ(editor.initializeResult, AAX_ERROR_NULL_OBJECT);
  RecordingViewContainer container;
  EXPECT_EQ(editor->SetViewContainer(&container), AAX_ERROR_NULL_OBJECT);
  EXPECT_EQ(editor->SetControlHighlightInfo("1", 1, 0), AAX_ERROR_NULL_OBJECT);
  // Null parameters fail the same way.
  EditorObject unconnected(nullptr);
  EXPECT_EQ(unconnected.initializeResult, AAX_ERROR_NULL_OBJECT);
}

TEST(AAXReferenceTest, TheLastReleaseDestroysTheObject)
{
  const int before = AAX_CModuleObject::LiveCount();
  // Each object starts with one reference when created.
  AAX_IEffectParameters* parameters = new TestAAXPlugin();
  AAX_IEffectGUI* gui = iplug::AAX_CEffectGUI_IPLUG::Create();
  EXPECT_EQ(AAX_CModuleObject::LiveCount(), before + 2);
  EXPECT_EQ(parameters->AddReference(), 2u);
  EXPECT_EQ(gui->AddReference(), 2u);
  EXPECT_EQ(parameters->Release(), 1u);
  EXPECT_EQ(gui->Release(), 1u);
  // Both objects stay alive while a reference remains.
  EXPECT_EQ(AAX_CModuleObject::LiveCount(), before + 2);
  EXPECT_EQ(gui->Release(), 0u);
  EXPECT_EQ(parameters->Release(), 0u);
  // The last Release destroys each object, with no delete needed.
  EXPECT_EQ(AAX_CModuleObject::LiveCount(), before);
}

} // namespace
