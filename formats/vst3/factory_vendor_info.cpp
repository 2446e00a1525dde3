#include "formats/vst3/factory_vendor_info.h"

// Texts shorter than their fields, which stay zero behind them.
const Steinberg::PFactoryInfo FactoryVendorInfo{
  "Talvik",
  "https://talvik.example",
  "support@talvik.example",
  Steinberg::PFactoryInfo::kUnicode,
};
