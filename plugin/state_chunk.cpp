#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugin/plugin_identity.h"
#include "plugin/talvik_quorvel.h"

// The state is {"params":[{"name":…,"value":…}, …],"version":"2.0.0"}: plain values by
// name, in index order, as compact JSON behind a little-endian 32-bit byte count.

namespace
{

// A state text that parses but does not have the shape of a state; it counts as a
// parse error.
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

struct StateText
{
  std::string text;
  // Behind the text; -1 when the length does not describe a text inside the chunk.
  int end = iplug::IByteChunk::kFailedRead;
};

// The text behind the length at startPos, up to its first zero byte; empty (and no end)
// unless the whole text lies inside the chunk.
StateText FindStateText(const iplug::IByteChunk& chunk, int startPos)
{
  StateText found;
  int32_t length = 0;
  if (chunk.Get(&length, startPos) == iplug::IByteChunk::kFailedRead)
    return found;
  const int textPos = startPos + 4;
  if (length >= 1 && chunk.Contains(textPos, length))
  {
    found.end = textPos + length;
    const auto* first = reinterpret_cast<const char*>(chunk.GetData() + textPos);
    found.text.assign(first, strnlen(first, static_cast<size_t>(length)));
  }
  return found;
}

// The values a state text sets, in document order, before anything is applied.
struct DocumentReading
{
  // Whether the whole text is a state document.
  bool isDocument = false;
  // (parameter index, value) for every element that names a parameter.
  std::vector<std::pair<int, double>> values;
};

DocumentReading ReadStateDocument(const std::string& text, const iplug::IPlugBase& plugin)
{
  DocumentReading reading;
  try
  {
    const nlohmann::json root = nlohmann::json::parse(text);
    if (!root.is_object() && !root.is_null())
      return reading;

    const nlohmann::json* params = nullptr;
    if (root.is_object())
    {
      const auto member = root.find("params");
      if (member != root.end())
        params = &*member;
    }
    const size_t elementCount = params ? params->size() : 0;

    for (size_t i = 0; i < elementCount; ++i)
    {
      if (!params->is_array())
        return reading;
      const nlohmann::json& element = (*params)[i];
      if (!element.is_object())
        return reading;
      const auto name = element.find("name");
      if (name == element.end() || !name->is_string())
        return reading;
      const std::string& nameText = name->get_ref<const std::string&>();
      for (int j = 0; j < plugin.NParams(); ++j)
      {
        if (nameText == plugin.GetParam(j)->GetName())
          reading.values.emplace_back(j, RequireNumber(element).get<double>());
      }
    }
    reading.isDocument = true;
  }
  catch (const nlohmann::json::exception&)
  {
  }
  catch (const MalformedState&)
  {
  }
  return reading;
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
  const StateText state = FindStateText(chunk, startPos);
  const DocumentReading reading = ReadStateDocument(state.text, *this);
  // Bytes that are no state document are taken only as a whole binary parameter state;
  // anything else, a damaged document included, is refused before a value changes.
  if (!reading.isDocument)
    return ReadParameterValues(chunk, startPos);

  for (const auto& [paramIdx, value] : reading.values)
    GetParam(paramIdx)->Set(value);
  NotifyAllParametersChanged(iplug::EParamSource::kPresetRecall);
  return state.end;
}

#if defined(IPLUG_FORMAT_AAX)
std::vector<std::optional<double>> TalvikQuorvel::ReadStoredParameterValues(const iplug::IByteChunk& chunk) const
{
  std::vector<std::optional<double>> values(static_cast<size_t>(NParams()));
  const DocumentReading reading = ReadStateDocument(FindStateText(chunk, 0).text, *this);
  if (reading.isDocument)
  {
    for (const auto& [paramIdx, value] : reading.values)
      values[static_cast<size_t>(paramIdx)] = value;
  }
  else if (const auto binaryValues = FindParameterValues(chunk, 0))
  {
    for (size_t i = 0; i < binaryValues->size(); ++i)
      values[i] = (*binaryValues)[i];
  }
  // A state that would be refused holds nothing to compare.
  return values;
}
#endif
