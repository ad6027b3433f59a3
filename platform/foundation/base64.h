#pragma once
// Base64 as NSData writes and reads it with options 0: the standard alphabet, '=' padding
// to a multiple of four characters, and strict decoding that ignores nothing (whitespace,
// line breaks or any other character make the whole text undecodable). Stateless.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/objc/value.h"

namespace foundation {

// NSData initWithBase64EncodedString:options:0 — nullopt when the text does not decode.
std::optional<objc::Bytes> dataWithBase64EncodedString(std::string_view text);
// NSData base64EncodedStringWithOptions:0.
std::string base64EncodedString(std::span<const std::uint8_t> bytes);

}  // namespace foundation
