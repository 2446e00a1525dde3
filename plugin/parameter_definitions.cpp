/*
 * Gives each of the eleven parameters its name, default, range and step, in index order. Saved
 * states match values by these names, so a renamed parameter loses its stored value on the next
 * load.
 */
#include "plugin/talvik_quorvel.h"

void TalvikQuorvel::DefineParameters()
{
  // Decibels: HandleParameterChange turns the value into a gain factor, so 0 dB gives 1.0 and
  // about 6 dB gives 2.0.
  GetParam(kParamInput)->DefineGainParameter("Input", 0.0, -15.0, 15.0, 0.1);
  // Tone, Level and Dist reach both channel models as their normalized values.
  GetParam(kParamTone)->DefineDoubleParameter("Tone", 0.5, 0.0, 1.0, 0.01);
  GetParam(kParamLevel)->DefineDoubleParameter("Level", 0.5, 0.0, 1.0, 0.01);
  GetParam(kParamDist)->DefineDoubleParameter("Dist", 0.0, 0.0, 1.0, 0.01);
  GetParam(kParamAnalogEmulation)->DefineBoolParameter("Analog Emulation", true);
  GetParam(kParamAnalogHiss)->DefineBoolParameter("Analog Hiss", true);
  // "Ultra " keeps its trailing blank: hosts and saved sessions show it so.
  GetParam(kParamModType)->DefineEnumParameter("Mod Type", kModTypeStandard,
                                               {"Standard", "Ultra ", "Vaveza Zor"});
  GetParam(kParamLessShrill)->DefineBoolParameter("Less shrill", false);
  GetParam(kParamBypass)->DefineBoolParameter("Bypass", false);
  // The item order must match OversamplingChoice, with "Auto" at index 5, since the stored value
  // is read as that enum.
  GetParam(kParamOversampling)->DefineEnumParameter("Oversampling", kOversamplingAuto,
                                                    {"None", "2x", "4x", "8x", "16x", "Auto"});
  GetParam(kParamDryWet)->DefinePercentParameter("Dry / Wet", 100.0, 0.0, 100.0);
}
