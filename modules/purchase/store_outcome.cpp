/*
 * Turns a store error into the script's failure answer, writing the log line first and only for
 * failures that have log text.
 */
#include "modules/purchase/store_outcome.h"

#include "modules/purchase/velto_sk2_native.h"

namespace tollbook {

std::string storeFailureAnswer(const Failure& failure, const storekit::StoreKitError& error) {
  std::string description = error.localizedDescription();
  if (!failure.logText.empty())
    VeltoSK2Native::log(failure.logLine(description));
  return VeltoSK2Native::failJSON(failure, description);
}

}  // namespace tollbook
