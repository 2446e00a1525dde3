/*
 * Builds, as text lines, the calls a recording collection is expected to log when the product
 * describes itself to an AAX host, so a test can compare them line by line. ExpectedDeclarations
 * writes the descriptor header first, then one ExpectedComponent block per channel configuration,
 * then the procedure pointers and the effect-wide settings. The order of the vector is the order
 * of the calls.
 */
#pragma once

#include <string>
#include <vector>

namespace talvik::testing
{

// The lines of one component of the effect as a recording collection writes them.
inline std::vector<std::string> ExpectedComponent(const char* nativeID, const char* audioSuiteID, const char* stemFormat)
{
  // Only the two plug-in IDs and the stem format differ between components. The stem format goes
  // into both the input and the output property, so a component whose input and output formats
  // differed would not match this list.
  return {
    "NewComponentDescriptor",
    "  AddAudioIn 0",
    "  AddAudioOut 1",
    "  AddAudioBufferLength 2",
    "  AddEffectParameters 3",
    "  AddMIDINode 23 Transport \"Transport\" 0x0000FFFF",
    "  NewPropertyMap",
    "  AddProperty ManufacturerID 'TlVk'",
    "  AddProperty ProductID 'zTmg'",
    std::string("  AddProperty PlugInID_Native '") + nativeID + "'",
    std::string("  AddProperty PlugInID_AudioSuite '") + audioSuiteID + "'",
    std::string("  AddProperty InputStemFormat ") + stemFormat,
    std::string("  AddProperty OutputStemFormat ") + stemFormat,
    "  AddProperty CanBypass 1",
    "  AddProperty LatencyContribution 0",
    "  AddProperty UsesTransport 1",
    "  AddProcessProc",
    "AddComponent",
  };
}

// Everything the product declares to an AAX host, in order.
inline std::vector<std::string> ExpectedDeclarations()
{
  std::vector<std::string> lines = {"NewDescriptor", "AddName \"TalvikQuorvel\"", "AddPackageName \"TalvikQuorvel\"",
                                    "AddCategory 0x00000000"};
  // The IEF1/IEA1 component comes before the IEF2/IEA2 one, and a comparison checks order as well
  // as content, so swapping these two calls changes the expectation.
  for (const auto& component :
       {ExpectedComponent("IEF1", "IEA1", "0x00000001"), ExpectedComponent("IEF2", "IEA2", "0x00010002")})
    lines.insert(lines.end(), component.begin(), component.end());
  // These lines come after every component block, and the package version line is last.
  lines.insert(lines.end(), {"AddProcPtr 0", "AddProcPtr 1", "AddEffect \"com.Talvik.aax.TalvikQuorvel\"",
                             "SetManufacturerName \"Talvik\"", "SetPackageVersion 0x00020000"});
  return lines;
}

} // namespace talvik::testing
