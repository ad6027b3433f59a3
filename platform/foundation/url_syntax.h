#pragma once
// The generic URL syntax (RFC 3986) that NSURL is built on: splitting a text into its
// parts, resolving a reference against a base, and percent-encoding. Internal to the
// Foundation stand-in. Pure functions; safe on any thread.

#include <optional>
#include <string>
#include <string_view>

namespace foundation::url_syntax {

// The parts of a URL or relative reference, each still percent-encoded as written.
struct Parts {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;  // without the leading "//"
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

struct Authority {
  std::optional<std::string> user;  // user info before '@'
  std::string host;                 // without the brackets of an IPv6 literal
  std::optional<int> port;
};

// nullopt when `text` is empty, holds a character that a URL may not hold (space,
// non-ASCII, '"', '<', '\\', ...), a '%' without two hex digits, a second '#', brackets
// outside the host, or a port that is not a number.
std::optional<Parts> parse(std::string_view text);
// The text of the parts. It reads back as the same parts, but for a path that would read as an
// authority or a scheme: that path is written with the misread character percent-encoded.
std::string compose(const Parts& parts);
// The target of `reference` taken relative to `base` (RFC 3986 section 5.2).
Parts resolve(const Parts& base, const Parts& reference);
// Splits an authority that parse() accepted.
Authority splitAuthority(std::string_view authority);

// Percent-encodes what a URL path may not hold as it is; '/' stays a separator.
std::string encodePath(std::string_view path);
std::string decode(std::string_view text);

}  // namespace foundation::url_syntax
