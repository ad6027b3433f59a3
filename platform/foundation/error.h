#pragma once
// NSError: a domain, a code and a user-info dictionary. Its localized description is the
// one given in the user info, or else the platform's composed generic sentence.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/objc/object.h"
#include "platform/objc/value.h"

namespace foundation {

inline constexpr const char* NSLocalizedDescriptionKey = "NSLocalizedDescription";
// Detail for developers (a parser's position, say); never shown to the user.
inline constexpr const char* NSDebugDescriptionKey = "NSDebugDescription";
inline constexpr const char* NSFilePathErrorKey = "NSFilePath";
// The lower-level error (an NSError object) that caused this one.
inline constexpr const char* NSUnderlyingErrorKey = "NSUnderlyingError";

inline constexpr const char* NSCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* NSPOSIXErrorDomain = "NSPOSIXErrorDomain";

class NSError : public objc::Object {
 public:
  NSError(std::string domain, std::int64_t code, objc::Dictionary userInfo = {});

  // An error whose localized description is `description`.
  static std::shared_ptr<NSError> make(std::string domain, std::int64_t code,
                                       std::string description);
  // An error without a description of its own.
  static std::shared_ptr<NSError> make(std::string domain, std::int64_t code);

  static constexpr std::string_view kClassName = "NSError";
  std::string_view className() const override { return kClassName; }
  std::string description() const override;

  const std::string& domain() const { return domain_; }
  std::int64_t code() const { return code_; }
  const objc::Dictionary& userInfo() const { return userInfo_; }
  // The user info's description, or "The operation couldn’t be completed. (<domain> error
  // <code>.)" when it has none.
  std::string localizedDescription() const;

 private:
  std::string domain_;
  std::int64_t code_;
  objc::Dictionary userInfo_;
};

using Error = std::shared_ptr<NSError>;

}  // namespace foundation
