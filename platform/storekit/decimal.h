#pragma once
// Decimal: an exact decimal number, as Foundation's Decimal keeps a price (up to 38
// significant digits, no binary rounding). doubleValue() gives the nearest 64-bit float, as
// NSDecimalNumber's doubleValue does, so "0.99" becomes the double 0.99.
// Immutable value; safe on any thread.

#include <optional>
#include <string>
#include <string_view>

namespace storekit {

class Decimal {
 public:
  static constexpr std::size_t kMaxDigits = 38;

  // Zero.
  Decimal() = default;

  // "0.99", "-12", "100.50": an optional minus sign, digits, and optionally a point followed
  // by digits. nullopt for anything else (exponents, a plus sign, spaces, more than
  // kMaxDigits significant digits).
  static std::optional<Decimal> parse(std::string_view text);

  // The canonical text: no leading zeros, no trailing fractional zeros ("100.5", "0", "-0.99").
  const std::string& description() const { return text_; }
  double doubleValue() const { return nearest_; }

  friend bool operator==(const Decimal&, const Decimal&) = default;

 private:
  explicit Decimal(std::string text);
  std::string text_ = "0";
  double nearest_ = 0;  // the text's nearest double, read once: prices are written often
};

}  // namespace storekit
