#pragma once

#include <cstdint>

// Every call between a host and an AAX module answers with one of these; 0 is success.
using AAX_Result = int32_t;

inline constexpr AAX_Result AAX_SUCCESS = 0;
inline constexpr AAX_Result AAX_ERROR_INVALID_PARAMETER_ID = -20001;
inline constexpr AAX_Result AAX_ERROR_NULL_OBJECT = -20004;
inline constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_INDEX = -20006;
inline constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_ID = -20007;
// The state no longer fits the room the host made from its size query.
inline constexpr AAX_Result AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008;
inline constexpr AAX_Result AAX_ERROR_INVALID_ARGUMENT = -20009;
inline constexpr AAX_Result AAX_ERROR_UNIMPLEMENTED = -20010;
// Something other than a result error left the module's code.
inline constexpr AAX_Result AAX_ERROR_UNKNOWN_EXCEPTION = -20011;
// Objects of the module are still alive.
inline constexpr AAX_Result AAX_ERROR_MODULE_IN_USE = -20012;
