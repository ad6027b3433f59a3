#pragma once
// JSONSerialization: the platform's JSON writer and reader over objc::Value.
//
// The writer accepts what the platform writer accepts: an array or a dictionary at the top
// (any valid value with NSJSONWritingFragmentsAllowed); texts (valid UTF-8), numbers
// (finite doubles only), NSNull and nested arrays and dictionaries inside. Anything else
// (nil inside a container, bytes, any object) is an NSError in NSCocoaErrorDomain, code
// 3840. Output is compact and keeps each dictionary's own key order unless sorting is asked.
//
// The reader gives integers as signed numbers (unsigned above the signed range), other
// numbers as doubles, objects as dictionaries in document order.
//
// Stateless: every function may run on any thread at the same time.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/result.h"
#include "platform/objc/value.h"

namespace foundation {

inline constexpr std::int64_t NSPropertyListReadCorruptError = 3840;

using NSJSONWritingOptions = unsigned;
inline constexpr NSJSONWritingOptions NSJSONWritingPrettyPrinted = 1u << 0;
inline constexpr NSJSONWritingOptions NSJSONWritingSortedKeys = 1u << 1;
inline constexpr NSJSONWritingOptions NSJSONWritingFragmentsAllowed = 1u << 2;

using NSJSONReadingOptions = unsigned;
inline constexpr NSJSONReadingOptions NSJSONReadingFragmentsAllowed = 1u << 2;

class JSONSerialization {
 public:
  // Nesting deeper than this is refused by the reader, so hostile input cannot exhaust the
  // stack of whoever walks or frees the value.
  static constexpr int kMaxNestingDepth = 512;

  // True when dataWithJSONObject would write `object` without options.
  static bool isValidJSONObject(const objc::Value& object);
  // The UTF-8 JSON text of `object`, or the error that names what could not be written.
  static Result<std::string> dataWithJSONObject(const objc::Value& object,
                                                NSJSONWritingOptions options = 0);
  // The value of one JSON text (UTF-8), or an error whose NSDebugDescription says where
  // the text went wrong. A scalar at the top needs NSJSONReadingFragmentsAllowed.
  static Result<objc::Value> JSONObjectWithData(std::string_view data,
                                                NSJSONReadingOptions options = 0);
};

}  // namespace foundation
