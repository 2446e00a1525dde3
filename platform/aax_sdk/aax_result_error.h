#pragma once

#include <stdexcept>

#include "platform/aax_sdk/aax_result.h"

// The error a failed description step raises; it carries the failing result.
class AAX_ResultError : public std::runtime_error
{
public:
  explicit AAX_ResultError(AAX_Result result);
  AAX_Result Result() const { return mResult; }

private:
  AAX_Result mResult;
};

// Raises AAX_ResultError for any result but AAX_SUCCESS; any thread but the audio thread.
void AAX_ThrowOnFailure(AAX_Result result);
