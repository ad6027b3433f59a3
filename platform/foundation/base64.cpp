/*
 * Converts between bytes and base64 text with one 64-character alphabet and a 256-entry reverse
 * table built at compile time. Decoding requires the length to be a multiple of four and rejects
 * any character outside the alphabet, including '=' anywhere except the last one or two places.
 * Encoding pads the last group with '='.
 */
#include "platform/foundation/base64.h"

#include <array>

namespace foundation {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte value starts at -1, meaning not in the alphabet; each alphabet character then gets
// its 6-bit position.
constexpr std::array<int, 256> makeDecodeTable() {
  std::array<int, 256> table{};
  table.fill(-1);
  for (int i = 0; i < 64; ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}
constexpr auto kDecode = makeDecodeTable();

}  // namespace

std::optional<objc::Bytes> dataWithBase64EncodedString(std::string_view text) {
  if (text.size() % 4 != 0)
    return std::nullopt;
  std::size_t padding = 0;
  // Only the last two characters are checked. A non-empty text that passed the length check has at
  // least four characters, so text.size() - 2 is always in range.
  if (!text.empty() && text.back() == '=')
    padding = text[text.size() - 2] == '=' ? 2 : 1;

  objc::Bytes bytes;
  bytes.reserve(text.size() / 4 * 3);
  const std::size_t dataLength = text.size() - padding;
  std::uint32_t buffer = 0;
  int bits = 0;
  // Each character adds 6 bits, and a byte is emitted whenever 8 or more are pending. One group
  // with a single '=' gives 18 bits: two bytes, with 2 bits left over and dropped. Older bits may
  // shift out of the 32-bit buffer, but only the pending low bits are read.
  for (std::size_t i = 0; i < dataLength; ++i) {
    int value = kDecode[static_cast<unsigned char>(text[i])];
    if (value < 0)
      return std::nullopt;  // includes '=' before the end
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<std::uint8_t>(buffer >> bits));
    }
  }
  return bytes;
}

std::string base64EncodedString(std::span<const std::uint8_t> bytes) {
  std::string text;
  // Every started group of three bytes becomes four characters. For example, 4 bytes give
  // (4+2)/3*4 = 8 characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size())
      group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size())
      group |= bytes[i + 2];
    text += kAlphabet[(group >> 18) & 63];
    text += kAlphabet[(group >> 12) & 63];
    // With one byte left, only 8 bits are set, so two characters carry data and two '=' follow.
    // With two bytes left, only the last character is '='.
    text += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
  }
  return text;
}

}  // namespace foundation
