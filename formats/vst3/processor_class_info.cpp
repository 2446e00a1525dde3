/*
 * Fills the processor's class record: a class ID made from fixed words and the product's
 * identifiers, and the text fields copied in, each cut to its field.
 */
#include "formats/vst3/processor_class_info.h"

#include <cstring>

#include "plugin/plugin_identity.h"

Steinberg::PClassInfo2 ProcessorClassInfo{};

namespace
{

template <size_t N>
void CopyText(Steinberg::char8 (&field)[N], const char* text)
{
  // At most N - 1 bytes are copied, so the zeroed last byte stays the terminator; a null text
  // leaves the field empty.
  if (text)
    std::memcpy(field, text, strnlen(text, N - 1));
}

} // namespace

Steinberg::FUID ProcessorClassId()
{
  return {0xF2AEE70D, 0x00DE4F4E, static_cast<Steinberg::uint32>(talvik::kMakerId),
          static_cast<Steinberg::uint32>(talvik::kUniqueId)};
}

void FillProcessorClassInfo(Steinberg::PClassInfo2& info, const Steinberg::TUID classId,
                            Steinberg::int32 cardinality, const char* category, const char* name,
                            Steinberg::uint32 classFlags, const char* subCategories, const char* vendor,
                            const char* version, const char* sdkVersion)
{
  // Zeroing first is what terminates every copied text.
  std::memset(&info, 0, sizeof info);
  std::memcpy(info.cid, classId, sizeof info.cid);
  info.cardinality = cardinality;
  CopyText(info.category, category);
  CopyText(info.name, name);
  info.classFlags = classFlags;
  CopyText(info.subCategories, subCategories);
  CopyText(info.vendor, vendor);
  CopyText(info.version, version);
  CopyText(info.sdkVersion, sdkVersion);
}
