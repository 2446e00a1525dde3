#include <cstdint>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>

#include "plugin/plugin_identity.h"
#include "plugin/talvik_quorvel.h"

// The state is {"params":[{"name":…,"value":…}, …],"version":"2.0.0"}: plain values by
// name, in index order, as compact JSON behind a little-endian 32-bit byte count.

namespace
{

// A state text that parses but does not have the shape of a state; the reader then
// falls back to the binary parameter state, as for a parse error.
struct MalformedState
{
};

const nlohmann::json& RequireNumber(const nlohmann::json& element)
{
  const auto value = element.find("value");
  if (value == element.end() || !value->is_number())
    throw MalformedState{};
  return *value;
}

} // namespace

bool TalvikQuorvel::WriteStateChunk(iplug::IByteChunk& chunk) const
{
  nlohmann::json state;
  nlohmann::json& params = state["params"] = nlohmann::json::array();
  for (int i = 0; i < NParams(); ++i)
    params.push_back({{"name", GetParam(i)->GetName()}, {"value", GetParam(i)->Value()}});
  state["version"] = talvik::kVersionText;

  const std::string text = state.dump();
  const auto length = static_cast<int32_t>(text.size());
  chunk.Put(length);
  chunk.PutBytes(text.data(), length);
  return !chunk.Empty();
}

int TalvikQuorvel::ReadStateChunk(const iplug::IByteChunk& chunk, int startPos)
{
  int result = iplug::IByteChunk::kFailedRead;
  std::string text;
  int32_t length = 0;
  if (chunk.Get(&length, startPos) != iplug::IByteChunk::kFailedRead)
  {
    const int textPos = startPos + 4;
    // Only a text inside the chunk yields a position; anything else ends in the fallback.
    if (length >= 1 && chunk.Contains(textPos, length))
    {
      result = textPos + length;
      const auto* first = reinterpret_cast<const char*>(chunk.GetData() + textPos);
      text.assign(first, strnlen(first, static_cast<size_t>(length)));
    }
  }

  try
  {
    const nlohmann::json root = nlohmann::json::parse(text);
    if (!root.is_object() && !root.is_null())
      throw MalformedState{};

    const nlohmann::json* params = nullptr;
    if (root.is_object())
    {
      const auto found = root.find("params");
      if (found != root.end())
        params = &*found;
    }
    const size_t elementCount = params ? params->size() : 0;

    for (size_t i = 0; i < elementCount; ++i)
    {
      if (!params->is_array())
        throw MalformedState{};
      const nlohmann::json& element = (*params)[i];
      if (!element.is_object())
        throw MalformedState{};
      const auto name = element.find("name");
      if (name == element.end() || !name->is_string())
        throw MalformedState{};
      const std::string& nameText = name->get_ref<const std::string&>();
      for (int j = 0; j < NParams(); ++j)
      {
        if (nameText == GetParam(j)->GetName())
          GetParam(j)->Set(RequireNumber(element).get<double>());
      }
    }
  }
  catch (const nlohmann::json::exception&)
  {
    return ReadParameterValues(chunk, startPos);
  }
  catch (const MalformedState&)
  {
    return ReadParameterValues(chunk, startPos);
  }

  NotifyAllParametersChanged(iplug::EParamSource::kPresetRecall);
  return result;
}
