/*
 * Parses decimal text into one canonical spelling and keeps its nearest double beside it. parse
 * strips the sign, splits at the point, rejects any non-digit, trims leading whole zeros and
 * trailing fraction zeros, and counts significant digits against kMaxDigits. It then rebuilds the
 * text for the private constructor, which reads the double once.
 */
#include "platform/storekit/decimal.h"

#include <charconv>
#include <system_error>

namespace storekit {

namespace {

bool allDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
  }
  return true;
}

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
  // Empty text is not negative, and its empty whole part fails the check below.
  bool negative = !text.empty() && text.front() == '-';
  if (negative)
    text.remove_prefix(1);
  std::string_view whole = text;
  std::string_view fraction;
  if (auto point = text.find('.'); point != std::string_view::npos) {
    whole = text.substr(0, point);
    fraction = text.substr(point + 1);
    // A trailing point such as "5." is refused, as is "." alone.
    if (fraction.empty())
      return std::nullopt;
  }
  if (whole.empty() || !allDigits(whole) || !allDigits(fraction))
    return std::nullopt;

  // One digit is kept, so "007" becomes "7" and "000" becomes "0".
  while (whole.size() > 1 && whole.front() == '0')
    whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0')
    fraction.remove_suffix(1);

  // Example: "0.00120" trims to whole "0" and fraction "0012". The whole "0" is dropped, leaving
  // "0012"; skipping its two leading zeros gives 2 significant digits.
  std::string significant = std::string(whole == "0" ? "" : whole) + std::string(fraction);
  std::size_t leadingZeros = significant.find_first_not_of('0');
  std::size_t digits = leadingZeros == std::string::npos ? 0 : significant.size() - leadingZeros;
  if (digits > kMaxDigits)
    return std::nullopt;

  std::string canonical(whole);
  if (!fraction.empty())
    canonical += "." + std::string(fraction);
  // Zero has no sign.
  if (negative && digits > 0)
    canonical.insert(canonical.begin(), '-');
  return Decimal(std::move(canonical));
}

Decimal::Decimal(std::string text) : text_(std::move(text)) {
  // from_chars rounds to the nearest double; the text is always well formed and in range.
  std::from_chars(text_.data(), text_.data() + text_.size(), nearest_);
}

}  // namespace storekit
