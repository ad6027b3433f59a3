#pragma once
// NSURL: a URL made from a text (URLWithString) or a file-system path (fileURLWithPath),
// possibly relative to a base URL, with the platform's accessors. A file URL's text is
// "file://" + the percent-encoded path; `path` gives the decoded file-system path.
//
// Security-scoped access is played by the control face in security_scope.h: start answers
// true unless that URL was made to refuse, and both calls are counted per URL.
//
// Immutable; safe on any thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/url_syntax.h"
#include "platform/objc/object.h"

namespace foundation {

class NSURL : public objc::Object {
 public:
  // nullptr when `text` is no valid URL or relative reference (empty, or holding spaces,
  // non-ASCII or other characters a URL may not hold as they are).
  static std::shared_ptr<NSURL> URLWithString(std::string_view text);
  static std::shared_ptr<NSURL> URLWithStringRelativeToURL(std::string_view text,
                                                           std::shared_ptr<const NSURL> base);
  // A file URL for `path`. A directory that exists on disk gets a trailing slash; a
  // relative path is taken relative to the current directory, which becomes the base.
  static std::shared_ptr<NSURL> fileURLWithPath(std::string_view path);
  static std::shared_ptr<NSURL> fileURLWithPathIsDirectory(std::string_view path, bool isDirectory);

  static constexpr std::string_view kClassName = "NSURL";
  std::string_view className() const override { return kClassName; }
  std::string description() const override { return absoluteString(); }

  const std::string& absoluteString() const { return absoluteString_; }
  // The text as given, before resolution against the base.
  const std::string& relativeString() const { return relativeString_; }
  const std::shared_ptr<const NSURL>& baseURL() const { return base_; }

  std::optional<std::string> scheme() const { return absolute_.scheme; }
  // Decoded; nullopt when the URL has no host (a file URL, a relative reference).
  std::optional<std::string> host() const;
  std::optional<int> port() const;
  // Percent-encoded, as written.
  std::optional<std::string> query() const { return absolute_.query; }
  std::optional<std::string> fragment() const { return absolute_.fragment; }

  // The decoded path, without a trailing slash (except for "/" itself). For a file URL this
  // is the file-system path.
  std::string path() const;
  // The decoded path of the relative part alone.
  std::string relativePath() const;
  std::string lastPathComponent() const;
  bool hasDirectoryPath() const { return absolute_.path.ends_with('/'); }
  bool isFileURL() const;

  // The URL with `component` (percent-encoded as needed) appended to its path; query and
  // fragment stay. Without `isDirectory`, a file URL asks the disk whether the result is a
  // directory, as the platform does.
  std::shared_ptr<NSURL> URLByAppendingPathComponent(std::string_view component) const;
  std::shared_ptr<NSURL> URLByAppendingPathComponentIsDirectory(std::string_view component,
                                                                bool isDirectory) const;

  bool startAccessingSecurityScopedResource() const;
  void stopAccessingSecurityScopedResource() const;

  // Same text and same base, as the platform compares URLs.
  bool isEqual(const NSURL& other) const;

  // Use the factories above; this is for them (and make_shared).
  NSURL(url_syntax::Parts relative, std::shared_ptr<const NSURL> base);

 private:
  url_syntax::Parts relative_;
  std::shared_ptr<const NSURL> base_;
  url_syntax::Parts absolute_;
  std::string relativeString_;
  std::string absoluteString_;
};

}  // namespace foundation
