/*
 * Generates random version-4 UUIDs, parses the 36-character hyphenated text form and writes it
 * back in upper case, and wraps the value as an NSUUID object. random fills 16 bytes from 32-bit
 * draws and then forces the version and variant bits. parse and uuidString share one layout of hex
 * digit groups 8-4-4-4-12, so any text parse accepts comes back out of uuidString in upper case.
 */
#include "platform/foundation/uuid.h"

#include <random>

namespace foundation {

namespace {

// Offsets 8, 13, 18 and 23 split the 36 characters into groups of 8, 4, 4, 4 and 12 hex digits.
constexpr bool isHyphenPosition(std::size_t i) {
  return i == 8 || i == 13 || i == 18 || i == 23;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

}  // namespace

UUID UUID::random() {
  // std::random_device reads the kernel's random source (getrandom) on this platform.
  std::random_device source;
  Bytes bytes;
  // Each draw gives 32 bits, written low byte first, so four draws fill the 16 bytes.
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint32_t word = source();
    for (std::size_t k = 0; k < 4; ++k)
      bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return UUID(bytes);
}

std::optional<UUID> UUID::parse(std::string_view text) {
  if (text.size() != 36)
    return std::nullopt;
  Bytes bytes{};
  std::size_t nibble = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isHyphenPosition(i)) {
      if (text[i] != '-')
        return std::nullopt;
      continue;
    }
    int value = hexDigit(text[i]);
    if (value < 0)
      return std::nullopt;
    // Even nibble indices fill the high half of a byte and odd ones the low half: "E6" puts 14 <<
    // 4 = 0xE0 into byte 0, then ORs in 6 for 0xE6. The OR relies on bytes starting zeroed.
    bytes[nibble / 2] =
        static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 ? value : value << 4));
    ++nibble;
  }
  return UUID(bytes);
}

std::string UUID::uuidString() const {
  static const char* hex = "0123456789ABCDEF";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    // A hyphen before bytes 4, 6, 8 and 10 lands after 8, 12, 16 and 20 hex digits, which are the
    // offsets parse expects.
    if (i == 4 || i == 6 || i == 8 || i == 10)
      text += '-';
    text += hex[bytes_[i] >> 4];
    text += hex[bytes_[i] & 0xF];
  }
  return text;
}

std::shared_ptr<NSUUID> NSUUID::make() {
  return std::make_shared<NSUUID>(UUID::random());
}

std::shared_ptr<NSUUID> NSUUID::initWithUUIDString(std::string_view text) {
  auto uuid = UUID::parse(text);
  return uuid ? std::make_shared<NSUUID>(*uuid) : nullptr;
}

}  // namespace foundation
