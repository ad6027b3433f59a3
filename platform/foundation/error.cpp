/*
 * Builds errors with or without a description in their user info, and composes the localized and
 * debug descriptions from domain, code and user info.
 */
#include "platform/foundation/error.h"

namespace foundation {

NSError::NSError(std::string domain, std::int64_t code, objc::Dictionary userInfo)
    : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {}

std::shared_ptr<NSError> NSError::make(std::string domain, std::int64_t code,
                                       std::string description) {
  return std::make_shared<NSError>(std::move(domain), code,
                                   objc::Dictionary{{NSLocalizedDescriptionKey, description}});
}

std::shared_ptr<NSError> NSError::make(std::string domain, std::int64_t code) {
  return std::make_shared<NSError>(std::move(domain), code);
}

std::string NSError::localizedDescription() const {
  // Only a text value counts. A non-text entry under the key falls back to the generic sentence.
  if (const objc::Value* d = userInfo_.find(NSLocalizedDescriptionKey); d && d->isText()) {
    return d->asText();
  }
  // Domain "D" with code 7 gives "The operation couldn’t be completed. (D error 7.)".
  return "The operation couldn\u2019t be completed. (" + domain_ + " error " +
         std::to_string(code_) + ".)";
}

std::string NSError::description() const {
  // For that error this gives: Error Domain=D Code=7 "The operation couldn’t be completed. (D
  // error 7.)".
  return "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " \"" +
         localizedDescription() + "\"";
}

}  // namespace foundation
