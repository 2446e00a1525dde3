/*
 * Builds the raised result error: result -20004 gives the message "AAX result -20004".
 */
#include "platform/aax_sdk/aax_result_error.h"

#include <string>

AAX_ResultError::AAX_ResultError(AAX_Result result)
  : std::runtime_error("AAX result " + std::to_string(result))
  , mResult(result)
{
}

void AAX_ThrowOnFailure(AAX_Result result)
{
  if (result != AAX_SUCCESS)
    throw AAX_ResultError(result);
}
