/*
 * Wraps a foundation::Error for scripts; description forwards to the error's own description, or
 * gives "(null)" when it holds none.
 */
#include "host/script_error.h"

namespace host {

ScriptError::ScriptError(foundation::Error error) : error_(std::move(error)) {}

std::shared_ptr<ScriptError> ScriptError::make(foundation::Error error) {
  return std::make_shared<ScriptError>(std::move(error));
}

const foundation::Error& ScriptError::error() const {
  return error_;
}

std::string ScriptError::description() const {
  return error_ ? error_->description() : "(null)";
}

}  // namespace host
