#pragma once
// The run's transcript lines (with --trace): one compact JSON object per line, written in
// the order things happen, with nothing that changes from run to run (no times, addresses
// or thread ids):
//
//   {"call":"<module>.<function>","args":[...]}     the script calls a module
//   {"return":"<module>.<function>","value":...}    what the call returned, when not nil
//   {"answer":"<label>","values":[...]}             a callback's values reach the script
//   {"sim":"<section>.<function>","args":[...]}     the script drives the platform
//
// An answer's label is the call that made the callback ("purchase.sk2Purchase"), with the
// option key (".success") or argument position ("#2") where a call took several functions.
// Values are written as JSON: callbacks as "<function>", bytes as "<0a1b...>", records and
// dictionaries as objects, other objects as {"className":..., "description":...}. A compact
// JWS signed with ES256 (the store's signed transactions), alone or inside a text, is written
// "<jws>": its ECDSA signature differs on every run.
// Stateless; any thread.

#include <string>
#include <string_view>
#include <vector>

#include "platform/objc/value.h"

namespace script {

std::string traceValue(const objc::Value& value);
std::string traceCall(std::string_view function, const std::vector<objc::Value>& args);
std::string traceReturn(std::string_view function, const objc::Value& value);
std::string traceAnswer(std::string_view label, const std::vector<objc::Value>& values);
std::string traceSim(std::string_view function, const std::vector<objc::Value>& args);

}  // namespace script
