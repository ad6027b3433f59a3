/*
 * Splits URL texts into parts, composes parts back into text, resolves a reference against a base,
 * and handles percent-encoding. parse checks every character first, then peels off fragment,
 * query, scheme and authority in that order, leaving the path. compose writes the parts back,
 * escaping a path that would otherwise read back as an authority or scheme. resolve combines
 * reference and base part by part, merging paths and removing dot segments.
 */
#include "platform/foundation/url_syntax.h"

#include <algorithm>
#include <charconv>

namespace foundation::url_syntax {

namespace {

bool isAlpha(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isHex(char c) {
  return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool isUnreserved(char c) {
  return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelimiter(char c) {
  return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}
bool isGenDelimiter(char c) {
  return std::string_view(":/?#[]@").find(c) != std::string_view::npos;
}

// A scheme is a letter followed by letters, digits, '+', '-' or '.': 'com.x-1' passes, '1a' does
// not.
bool isValidScheme(std::string_view s) {
  if (s.empty() || !isAlpha(s[0]))
    return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.';
  });
}

bool hasBrackets(std::string_view s) {
  return s.find_first_of("[]") != std::string_view::npos;
}

// Checks that the user info has no brackets, that an IPv6 literal is hex digits, colons and dots
// closed by ']', and that the port has at most five digits. An empty port after ':' is allowed.
bool isValidAuthority(std::string_view authority) {
  std::size_t at = authority.rfind('@');
  std::string_view hostPort = at == authority.npos ? authority : authority.substr(at + 1);
  if (at != authority.npos && hasBrackets(authority.substr(0, at)))
    return false;
  std::string_view portText;
  if (hostPort.starts_with('[')) {
    std::size_t close = hostPort.find(']');
    if (close == hostPort.npos)
      return false;
    std::string_view literal = hostPort.substr(1, close - 1);
    if (literal.empty() || !std::all_of(literal.begin(), literal.end(),
                                        [](char c) { return isHex(c) || c == ':' || c == '.'; })) {
      return false;
    }
    std::string_view after = hostPort.substr(close + 1);
    if (!after.empty() && !after.starts_with(':'))
      return false;
    if (!after.empty())
      portText = after.substr(1);
  } else {
    if (hasBrackets(hostPort))
      return false;
    if (std::size_t colon = hostPort.rfind(':'); colon != hostPort.npos) {
      portText = hostPort.substr(colon + 1);
    }
  }
  return portText.size() <= 5 && std::all_of(portText.begin(), portText.end(), isDigit);
}

// Walks the input segment by segment: '/..' drops the last output segment, '.' segments vanish,
// and leading '../' or './' are discarded. For example '/b/c/g/./h/../i' becomes '/b/c/g/i'.
std::string removeDotSegments(std::string_view input) {
  std::string output;
  while (!input.empty()) {
    if (input.starts_with("../")) {
      input.remove_prefix(3);
    } else if (input.starts_with("./")) {
      input.remove_prefix(2);
    } else if (input.starts_with("/./")) {
      input.remove_prefix(2);
    } else if (input == "/.") {
      input = "/";
    } else if (input.starts_with("/../") || input == "/..") {
      input = input.size() == 3 ? std::string_view("/") : input.substr(3);
      std::size_t last = output.rfind('/');
      output.erase(last == output.npos ? 0 : last);
    } else if (input == "." || input == "..") {
      input = {};
    } else {
      std::size_t next = input.find('/', 1);
      std::size_t length = next == input.npos ? input.size() : next;
      output.append(input.substr(0, length));
      input.remove_prefix(length);
    }
  }
  return output;
}

// Joins a relative reference path to the base's directory, meaning everything up to and including
// the base path's last slash: base '/b/c/d;p' and 'g' give '/b/c/g'.
std::string merge(const Parts& base, std::string_view referencePath) {
  if (base.authority && base.path.empty())
    return "/" + std::string(referencePath);
  std::size_t slash = base.path.rfind('/');
  if (slash == std::string::npos)
    return std::string(referencePath);
  return base.path.substr(0, slash + 1) + std::string(referencePath);
}

// The path as it must be written so that it reads back as a path. A text never holds these
// forms, but appending a component or resolving a reference can make them: without an
// authority, a path that starts with "//" would read as one; without a scheme either, a first
// segment with a colon after scheme characters would read as a scheme. The character that
// would be misread is percent-encoded, so the decoded path stays the same.
std::string pathAsWritten(const Parts& parts) {
  std::string path = parts.path;
  if (parts.authority)
    return path;
  if (path.starts_with("//"))
    return "/%2F" + path.substr(2);
  if (parts.scheme)
    return path;
  std::size_t colon = path.find(':');
  // Only a colon before the first slash counts, and only after a valid scheme: 'javascript:alert'
  // becomes 'javascript%3Aalert', while '1a:b' stays because '1a' is no scheme.
  if (colon != path.npos && colon < path.find('/') && isValidScheme(path.substr(0, colon)))
    path.replace(colon, 1, "%3A");
  return path;
}

}  // namespace

std::optional<Parts> parse(std::string_view text) {
  if (text.empty())
    return std::nullopt;
  // Any byte outside the unreserved, sub-delimiter and general-delimiter sets is refused, so
  // spaces, control characters, quotes, backslashes and non-ASCII bytes never reach the splitting
  // below.
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      // A '%' needs two hex digits after it, so 'x/%4' and 'x/%zz' are refused.
      if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
        return std::nullopt;
      i += 2;
    } else if (!isUnreserved(c) && !isSubDelimiter(c) && !isGenDelimiter(c)) {
      return std::nullopt;
    }
  }

  Parts parts;
  std::string_view rest = text;
  // The first '#' starts the fragment; a second '#' or a bracket inside it refuses the text.
  if (std::size_t hash = rest.find('#'); hash != rest.npos) {
    std::string_view fragment = rest.substr(hash + 1);
    if (fragment.find('#') != fragment.npos || hasBrackets(fragment))
      return std::nullopt;
    parts.fragment = std::string(fragment);
    rest = rest.substr(0, hash);
  }
  if (std::size_t question = rest.find('?'); question != rest.npos) {
    std::string_view query = rest.substr(question + 1);
    if (hasBrackets(query))
      return std::nullopt;
    parts.query = std::string(query);
    rest = rest.substr(0, question);
  }
  // A colon ends a scheme only after valid scheme characters, so a relative path like 'a/b:c'
  // keeps its colon.
  if (std::size_t colon = rest.find(':');
      colon != rest.npos && isValidScheme(rest.substr(0, colon))) {
    parts.scheme = std::string(rest.substr(0, colon));
    rest = rest.substr(colon + 1);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    std::size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (!isValidAuthority(authority))
      return std::nullopt;
    parts.authority = std::string(authority);
    rest = slash == rest.npos ? std::string_view() : rest.substr(slash);
  }
  if (hasBrackets(rest))
    return std::nullopt;
  parts.path = std::string(rest);
  return parts;
}

std::string compose(const Parts& parts) {
  std::string text;
  // Each part is written only if present, so an empty but present query still writes '?'.
  if (parts.scheme)
    text += *parts.scheme + ":";
  if (parts.authority)
    text += "//" + *parts.authority;
  text += pathAsWritten(parts);
  if (parts.query)
    text += "?" + *parts.query;
  if (parts.fragment)
    text += "#" + *parts.fragment;
  return text;
}

Parts resolve(const Parts& base, const Parts& reference) {
  Parts target;
  if (reference.scheme) {
    target = reference;
    target.path = removeDotSegments(reference.path);
    return target;
  }
  target.scheme = base.scheme;
  target.fragment = reference.fragment;
  if (reference.authority) {
    target.authority = reference.authority;
    target.path = removeDotSegments(reference.path);
    target.query = reference.query;
    return target;
  }
  target.authority = base.authority;
  // An empty reference path keeps the base path and, unless the reference has its own query, the
  // base query: '?y' replaces the query, while '#s' keeps 'q'.
  if (reference.path.empty()) {
    target.path = base.path;
    target.query = reference.query ? reference.query : base.query;
  } else {
    // Absolute reference paths are used as given; relative ones are first merged with the base,
    // and dot segments are removed from either.
    target.path = removeDotSegments(reference.path.starts_with('/') ? reference.path
                                                                    : merge(base, reference.path));
    target.query = reference.query;
  }
  return target;
}

Authority splitAuthority(std::string_view authority) {
  Authority result;
  if (std::size_t at = authority.rfind('@'); at != authority.npos) {
    result.user = decode(authority.substr(0, at));
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::string_view portText;
  if (authority.starts_with('[')) {
    std::size_t close = authority.find(']');
    // The host of a bracketed literal excludes the brackets, and the port starts two characters
    // after ']', skipping the ':' that isValidAuthority required.
    host = authority.substr(1, close - 1);
    if (close + 1 < authority.size())
      portText = authority.substr(close + 2);
  } else if (std::size_t colon = authority.rfind(':'); colon != authority.npos) {
    host = authority.substr(0, colon);
    portText = authority.substr(colon + 1);
  }
  result.host = decode(host);
  int port = 0;
  // An empty or unparsable port leaves port unset; a port of at most five digits that passed
  // validation fits in an int.
  if (!portText.empty() &&
      std::from_chars(portText.data(), portText.data() + portText.size(), port).ec == std::errc()) {
    result.port = port;
  }
  return result;
}

std::string encodePath(std::string_view path) {
  static const char* hex = "0123456789ABCDEF";
  std::string encoded;
  for (char c : path) {
    // The platform's URL-path set: unreserved, sub-delimiters but ';', ':', '@' and '/'.
    if (isUnreserved(c) || (isSubDelimiter(c) && c != ';') || c == ':' || c == '@' || c == '/') {
      encoded += c;
    } else {
      // Casting to unsigned char keeps bytes above 0x7F from shifting as negative values; each
      // byte becomes two uppercase hex digits.
      auto byte = static_cast<unsigned char>(c);
      encoded += '%';
      encoded += hex[byte >> 4];
      encoded += hex[byte & 0xF];
    }
  }
  return encoded;
}

std::string decode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
      int value = 0;
      std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
      decoded += static_cast<char>(value);
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

}  // namespace foundation::url_syntax
