#pragma once
// UUID, the value (Swift's UUID), and NSUUID, its object form for Values.
// Parsing takes only the standard 36-character hyphenated hexadecimal form, in either
// case; uuidString writes upper case. Immutable; safe on any thread.

#include <array>
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/objc/object.h"

namespace foundation {

class UUID {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

  // A new random (version 4) UUID from the system's random source.
  static UUID random();
  // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F" (either case), or nullopt for any other text.
  static std::optional<UUID> parse(std::string_view text);

  std::string uuidString() const;
  const Bytes& bytes() const { return bytes_; }

  friend auto operator<=>(const UUID&, const UUID&) = default;

 private:
  Bytes bytes_;
};

class NSUUID : public objc::Object {
 public:
  explicit NSUUID(UUID uuid) : uuid_(uuid) {}

  // [NSUUID UUID]: a new random UUID.
  static std::shared_ptr<NSUUID> make();
  // nullptr when `text` is not a UUID text.
  static std::shared_ptr<NSUUID> initWithUUIDString(std::string_view text);

  std::string_view className() const override { return "NSUUID"; }
  std::string description() const override { return UUIDString(); }

  std::string UUIDString() const { return uuid_.uuidString(); }
  const UUID& uuid() const { return uuid_; }

 private:
  UUID uuid_;
};

}  // namespace foundation
