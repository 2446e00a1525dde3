/*
 * Holds the texts that page-bridge tests compare against. PageRequest builds the JSON message the
 * page sends with a request. kParameterDescriptionCalls holds the expected description scripts,
 * one SCMFD call per parameter index from 0 through 10, each with -1, a size and a base64 text.
 * kDefaultValueCalls holds one SPVFD call per index, with the value written to six decimals. Tests
 * match these strings literally, so any change in parameter count, order or number formatting in
 * what the plug-in sends shows up as a mismatch.
 */
#pragma once

#include <string>
#include <vector>

#include "testing/base64_text.h"

namespace talvik::testing
{

using Lines = std::vector<std::string>;

// What the page sends for a request: the payload base64 in a "SAMFUI" message.
inline std::string PageRequest(int msgTag, const std::string& payload)
{
  // The payload goes in as base64 from the test's own encoder, and that alphabet has no quote or
  // backslash, so no JSON escaping is needed. For example, PageRequest(3, "ab") gives
  // {"msg":"SAMFUI","msgTag":3,"ctrlTag":-1,"data":"YWI="}.
  return "{\"msg\":\"SAMFUI\",\"msgTag\":" + std::to_string(msgTag) + ",\"ctrlTag\":-1,\"data\":\"" +
         Base64Of(payload) + "\"}";
}

// The eleven descriptions the page receives after every load, in index order.
inline const Lines kParameterDescriptionCalls = {
  "SCMFD(0, -1, 213, \"eyJpZCI6MCwgIm5hbWUiOiJJbnB1dCIsICJ0eXBlIjoiZmxvYXQiLCAibWluIjotMTUuMDAwMDAwLCAibWF4IjoxNS4wMDAwMDAsICJkZWZhdWx0IjowLjAwMDAwMCwgInN0ZXAiOjAuMTAwMDAwLCAicmF0ZSI6ImNvbnRyb2wiLCJkaXNwbGF5VHlwZSI6MCwibGFiZWwiOiJkQiJ9\")",
  "SCMFD(1, -1, 205, \"eyJpZCI6MSwgIm5hbWUiOiJUb25lIiwgInR5cGUiOiJmbG9hdCIsICJtaW4iOjAuMDAwMDAwLCAibWF4IjoxLjAwMDAwMCwgImRlZmF1bHQiOjAuNTAwMDAwLCAic3RlcCI6MC4wMTAwMDAsICJyYXRlIjoiY29udHJvbCIsImRpc3BsYXlUeXBlIjowLCJsYWJlbCI6IiJ9\")",
  "SCMFD(2, -1, 209, \"eyJpZCI6MiwgIm5hbWUiOiJMZXZlbCIsICJ0eXBlIjoiZmxvYXQiLCAibWluIjowLjAwMDAwMCwgIm1heCI6MS4wMDAwMDAsICJkZWZhdWx0IjowLjUwMDAwMCwgInN0ZXAiOjAuMDEwMDAwLCAicmF0ZSI6ImNvbnRyb2wiLCJkaXNwbGF5VHlwZSI6MCwibGFiZWwiOiIifQ==\")",
  "SCMFD(3, -1, 205, \"eyJpZCI6MywgIm5hbWUiOiJEaXN0IiwgInR5cGUiOiJmbG9hdCIsICJtaW4iOjAuMDAwMDAwLCAibWF4IjoxLjAwMDAwMCwgImRlZmF1bHQiOjAuMDAwMDAwLCAic3RlcCI6MC4wMTAwMDAsICJyYXRlIjoiY29udHJvbCIsImRpc3BsYXlUeXBlIjowLCJsYWJlbCI6IiJ9\")",
  "SCMFD(4, -1, 221, \"eyJpZCI6NCwgIm5hbWUiOiJBbmFsb2cgRW11bGF0aW9uIiwgInR5cGUiOiJib29sIiwgIm1pbiI6MC4wMDAwMDAsICJtYXgiOjEuMDAwMDAwLCAiZGVmYXVsdCI6MS4wMDAwMDAsICJzdGVwIjoxLjAwMDAwMCwgInJhdGUiOiJjb250cm9sIiwiZGlzcGxheVR5cGUiOjAsImxhYmVsIjoiIn0=\")",
  "SCMFD(5, -1, 213, \"eyJpZCI6NSwgIm5hbWUiOiJBbmFsb2cgSGlzcyIsICJ0eXBlIjoiYm9vbCIsICJtaW4iOjAuMDAwMDAwLCAibWF4IjoxLjAwMDAwMCwgImRlZmF1bHQiOjEuMDAwMDAwLCAic3RlcCI6MS4wMDAwMDAsICJyYXRlIjoiY29udHJvbCIsImRpc3BsYXlUeXBlIjowLCJsYWJlbCI6IiJ9\")",
  "SCMFD(6, -1, 209, \"eyJpZCI6NiwgIm5hbWUiOiJNb2QgVHlwZSIsICJ0eXBlIjoiZW51bSIsICJtaW4iOjAuMDAwMDAwLCAibWF4IjoyLjAwMDAwMCwgImRlZmF1bHQiOjAuMDAwMDAwLCAic3RlcCI6MS4wMDAwMDAsICJyYXRlIjoiY29udHJvbCIsImRpc3BsYXlUeXBlIjowLCJsYWJlbCI6IiJ9\")",
  "SCMFD(7, -1, 213, \"eyJpZCI6NywgIm5hbWUiOiJMZXNzIHNocmlsbCIsICJ0eXBlIjoiYm9vbCIsICJtaW4iOjAuMDAwMDAwLCAibWF4IjoxLjAwMDAwMCwgImRlZmF1bHQiOjAuMDAwMDAwLCAic3RlcCI6MS4wMDAwMDAsICJyYXRlIjoiY29udHJvbCIsImRpc3BsYXlUeXBlIjowLCJsYWJlbCI6IiJ9\")",
  "SCMFD(8, -1, 209, \"eyJpZCI6OCwgIm5hbWUiOiJCeXBhc3MiLCAidHlwZSI6ImJvb2wiLCAibWluIjowLjAwMDAwMCwgIm1heCI6MS4wMDAwMDAsICJkZWZhdWx0IjowLjAwMDAwMCwgInN0ZXAiOjEuMDAwMDAwLCAicmF0ZSI6ImNvbnRyb2wiLCJkaXNwbGF5VHlwZSI6MCwibGFiZWwiOiIifQ==\")",
  "SCMFD(9, -1, 217, \"eyJpZCI6OSwgIm5hbWUiOiJPdmVyc2FtcGxpbmciLCAidHlwZSI6ImVudW0iLCAibWluIjowLjAwMDAwMCwgIm1heCI6NS4wMDAwMDAsICJkZWZhdWx0Ijo1LjAwMDAwMCwgInN0ZXAiOjEuMDAwMDAwLCAicmF0ZSI6ImNvbnRyb2wiLCJkaXNwbGF5VHlwZSI6MCwibGFiZWwiOiIifQ==\")",
  "SCMFD(10, -1, 221, \"eyJpZCI6MTAsICJuYW1lIjoiRHJ5IC8gV2V0IiwgInR5cGUiOiJmbG9hdCIsICJtaW4iOjAuMDAwMDAwLCAibWF4IjoxMDAuMDAwMDAwLCAiZGVmYXVsdCI6MTAwLjAwMDAwMCwgInN0ZXAiOjEuMDAwMDAwLCAicmF0ZSI6ImNvbnRyb2wiLCJkaXNwbGF5VHlwZSI6MCwibGFiZWwiOiIlIn0=\")",
};

// Every parameter at its default, as the page receives it.
inline const Lines kDefaultValueCalls = {
  "SPVFD(0, 0.500000)", "SPVFD(1, 0.500000)", "SPVFD(2, 0.500000)", "SPVFD(3, 0.000000)",
  "SPVFD(4, 1.000000)", "SPVFD(5, 1.000000)", "SPVFD(6, 0.000000)", "SPVFD(7, 0.000000)",
  "SPVFD(8, 0.000000)", "SPVFD(9, 1.000000)", "SPVFD(10, 1.000000)",
};

} // namespace talvik::testing
