/*
 * Implements the module's reference-counted class factory. registerClass stores each class's full
 * record and builds its UTF-16 record once; the getClassInfo calls copy records out by index, and
 * createInstance calls the stored create function of a class whose ID matches. The factory holds
 * one reference to the host context and, when destroyed, clears gPluginFactory under the
 * PluginFactoryGuard mutex if it still points here.
 */
#include "platform/vst3_sdk/plugin_factory.h"

#include <string_view>
#include <utility>

#include "platform/vst3_sdk/utf16_text.h"

namespace Steinberg
{

CPluginFactory* gPluginFactory = nullptr;

std::mutex& PluginFactoryGuard()
{
  // A function-local static, so the mutex exists on first use whatever order globals are
  // initialised in.
  static std::mutex guard;
  return guard;
}

namespace
{

// A record's text, read within its field even when nothing terminates it.
template <size_t N>
std::string_view FieldText(const char8 (&field)[N])
{
  // strnlen stops at N, so a field filled to its last byte gives N characters without reading past
  // the array.
  return {field, strnlen(field, N)};
}

} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info)
  : mFactoryInfo(info)
{
}

CPluginFactory::~CPluginFactory()
{
  setHostContext(nullptr);
  std::lock_guard<std::mutex> lock(PluginFactoryGuard());
  if (gPluginFactory == this)
    gPluginFactory = nullptr;
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction createFunc, void* context)
{
  if (!info || !createFunc)
    return false;

  // The empty braces zero the UTF-16 record, so any bytes the copies below leave unwritten stay
  // zero.
  RegisteredClass entry{*info, {}, createFunc, context};
  PClassInfoW& wide = entry.unicodeInfo;
  std::memcpy(wide.cid, info->cid, sizeof(TUID));
  wide.cardinality = info->cardinality;
  // category and subCategories are char8 of equal size in both records and are copied as bytes;
  // only the texts change width.
  std::memcpy(wide.category, info->category, sizeof(wide.category));
  CopyUtf8ToUtf16Field(FieldText(info->name), wide.name);
  wide.classFlags = info->classFlags;
  std::memcpy(wide.subCategories, info->subCategories, sizeof(wide.subCategories));
  CopyUtf8ToUtf16Field(FieldText(info->vendor), wide.vendor);
  CopyUtf8ToUtf16Field(FieldText(info->version), wide.version);
  CopyUtf8ToUtf16Field(FieldText(info->sdkVersion), wide.sdkVersion);
  mClasses.push_back(entry);
  return true;
}

bool CPluginFactory::addRefUnlessReleased()
{
  uint32 count = mReferences.load();
  // Adds a reference only while the count is non-zero, so an object whose last reference is gone
  // is not revived; a failed exchange reloads count and tries again.
  while (count != 0)
  {
    if (mReferences.compare_exchange_weak(count, count + 1))
      return true;
  }
  return false;
}

tresult CPluginFactory::queryInterface(FIDString interfaceId, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  if (SameId(interfaceId, FUnknown::iid.data()) || SameId(interfaceId, IPluginFactory::iid.data()) ||
      SameId(interfaceId, IPluginFactory2::iid.data()) || SameId(interfaceId, IPluginFactory3::iid.data()))
  {
    // All four IDs give the same IPluginFactory3 pointer, which serves as each base interface,
    // with one reference for the caller.
    addRef();
    *obj = static_cast<IPluginFactory3*>(this);
    return kResultOk;
  }
  *obj = nullptr;
  return kNoInterface;
}

uint32 CPluginFactory::addRef()
{
  return mReferences.fetch_add(1) + 1;
}

uint32 CPluginFactory::release()
{
  const uint32 remaining = mReferences.fetch_sub(1) - 1;
  if (remaining == 0)
    delete this;
  return remaining;
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
  if (!info)
    return kInvalidArgument;
  *info = mFactoryInfo;
  return kResultOk;
}

int32 CPluginFactory::countClasses()
{
  return static_cast<int32>(mClasses.size());
}

const CPluginFactory::RegisteredClass* CPluginFactory::classAt(int32 index) const
{
  if (index < 0 || static_cast<size_t>(index) >= mClasses.size())
    return nullptr;
  return &mClasses[static_cast<size_t>(index)];
}

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
  const RegisteredClass* entry = classAt(index);
  if (!info || !entry)
    return kInvalidArgument;
  // The leading fields of the stored full record match the short record field for field.
  std::memcpy(info->cid, entry->info.cid, sizeof(TUID));
  info->cardinality = entry->info.cardinality;
  std::memcpy(info->category, entry->info.category, sizeof(info->category));
  std::memcpy(info->name, entry->info.name, sizeof(info->name));
  return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
  const RegisteredClass* entry = classAt(index);
  if (!info || !entry)
    return kInvalidArgument;
  *info = entry->info;
  return kResultOk;
}

tresult CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
  const RegisteredClass* entry = classAt(index);
  if (!info || !entry)
    return kInvalidArgument;
  *info = entry->unicodeInfo;
  return kResultOk;
}

tresult CPluginFactory::setHostContext(FUnknown* context)
{
  // Taking the new reference before dropping the old one keeps the context alive when the same one
  // is set again.
  if (context)
    context->addRef();
  if (FUnknown* previous = std::exchange(mHostContext, context))
    previous->release();
  return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString classId, FIDString interfaceId, void** obj)
{
  if (!obj)
    return kInvalidArgument;
  *obj = nullptr;
  for (const RegisteredClass& entry : mClasses)
  {
    // Only the first registered class with this ID is tried.
    if (!SameId(classId, entry.info.cid))
      continue;
    FUnknown* made = entry.create(entry.context);
    if (!made)
      return kNoInterface;
    // The host's interface holds the object; the reference it was made with goes.
    const tresult result = made->queryInterface(interfaceId, obj);
    made->release();
    // A failed query ends with null and kNoInterface, the same as an unknown class ID or a null
    // from the create function.
    if (result != kResultOk)
    {
      *obj = nullptr;
      return kNoInterface;
    }
    return kResultOk;
  }
  return kNoInterface;
}

} // namespace Steinberg
