/*
 * NSURL stores its relative parts and an optional base. At construction it resolves them into
 * absolute parts and composes both texts, so accessors only read stored fields. Factories either
 * parse text through url_syntax or build parts from a file path, asking the disk whether it is a
 * directory and using the current directory as base for relative paths. Path accessors decode and
 * drop a trailing slash.
 */
#include "platform/foundation/url.h"

#include <filesystem>
#include <system_error>

#include "platform/foundation/security_scope.h"

namespace foundation {

namespace {

// The process's current directory; "/" when it cannot be told (it was removed, say).
std::string currentDirectory() {
  std::error_code ec;
  std::string directory = std::filesystem::current_path(ec).string();
  // A non-absolute result is also replaced by '/', so the value returned always starts with '/'
  // and callers can prefix it to build an absolute path.
  return ec || !directory.starts_with('/') ? std::string("/") : directory;
}

bool isDirectoryOnDisk(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

std::string withoutTrailingSlash(std::string path) {
  // A lone '/' keeps its slash, so the root path stays '/'.
  if (path.size() > 1 && path.ends_with('/'))
    path.pop_back();
  return path;
}

}  // namespace

// Member order matters: absolute_ is initialized from base_ and relative_, which are declared
// before it and so already hold their values.
NSURL::NSURL(url_syntax::Parts relative, std::shared_ptr<const NSURL> base)
    : relative_(std::move(relative)),
      base_(std::move(base)),
      absolute_(base_ ? url_syntax::resolve(base_->absolute_, relative_) : relative_),
      relativeString_(url_syntax::compose(relative_)),
      absoluteString_(url_syntax::compose(absolute_)) {}

std::shared_ptr<NSURL> NSURL::URLWithString(std::string_view text) {
  return URLWithStringRelativeToURL(text, nullptr);
}

std::shared_ptr<NSURL> NSURL::URLWithStringRelativeToURL(std::string_view text,
                                                         std::shared_ptr<const NSURL> base) {
  auto parts = url_syntax::parse(text);
  if (!parts)
    return nullptr;
  // An absolute text needs no base.
  if (parts->scheme)
    base = nullptr;
  return std::make_shared<NSURL>(std::move(*parts), std::move(base));
}

std::shared_ptr<NSURL> NSURL::fileURLWithPath(std::string_view path) {
  // Only the directory check uses the full path; the given path is passed on unchanged so the URL
  // keeps it relative to the current directory.
  std::string fullPath = path.empty() ? std::string(".") : std::string(path);
  if (!fullPath.starts_with('/'))
    fullPath = currentDirectory() + "/" + fullPath;
  return fileURLWithPathIsDirectory(path, isDirectoryOnDisk(fullPath));
}

std::shared_ptr<NSURL> NSURL::fileURLWithPathIsDirectory(std::string_view path, bool isDirectory) {
  std::string text = path.empty() ? std::string(".") : std::string(path);
  if (isDirectory && !text.ends_with('/'))
    text += '/';
  url_syntax::Parts parts;
  parts.path = url_syntax::encodePath(text);
  if (text.starts_with('/')) {
    parts.scheme = "file";
    parts.authority = "";
    return std::make_shared<NSURL>(std::move(parts), nullptr);
  }
  auto base = fileURLWithPathIsDirectory(currentDirectory(), true);
  return std::make_shared<NSURL>(std::move(parts), std::move(base));
}

std::optional<std::string> NSURL::host() const {
  if (!absolute_.authority)
    return std::nullopt;
  std::string host = url_syntax::splitAuthority(*absolute_.authority).host;
  if (host.empty())
    return std::nullopt;
  return host;
}

std::optional<int> NSURL::port() const {
  if (!absolute_.authority)
    return std::nullopt;
  return url_syntax::splitAuthority(*absolute_.authority).port;
}

std::string NSURL::path() const {
  return withoutTrailingSlash(url_syntax::decode(absolute_.path));
}

std::string NSURL::relativePath() const {
  return withoutTrailingSlash(url_syntax::decode(relative_.path));
}

std::string NSURL::lastPathComponent() const {
  std::string full = path();
  if (full.size() <= 1)
    return full;  // "" or "/"
  return full.substr(full.rfind('/') + 1);
}

bool NSURL::isFileURL() const {
  if (!absolute_.scheme || absolute_.scheme->size() != 4)
    return false;
  std::string lower;
  for (char c : *absolute_.scheme)
    lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return lower == "file";
}

std::shared_ptr<NSURL> NSURL::URLByAppendingPathComponent(std::string_view component) const {
  auto appended = URLByAppendingPathComponentIsDirectory(component, false);
  // The disk is asked only for file URLs, using the decoded path of the plain result.
  if (isFileURL() && isDirectoryOnDisk(appended->path())) {
    return URLByAppendingPathComponentIsDirectory(component, true);
  }
  return appended;
}

std::shared_ptr<NSURL> NSURL::URLByAppendingPathComponentIsDirectory(std::string_view component,
                                                                     bool isDirectory) const {
  url_syntax::Parts parts = relative_;
  // No slash is inserted when the path is empty and there is no authority, so appending 'p' to a
  // bare 'scheme:' gives 'scheme:p', while a URL with an authority and an empty path gets '/p'.
  if (!parts.path.ends_with('/') && !(parts.path.empty() && !parts.authority))
    parts.path += '/';
  parts.path += url_syntax::encodePath(component);
  if (isDirectory && !parts.path.ends_with('/'))
    parts.path += '/';
  return std::make_shared<NSURL>(std::move(parts), base_);
}

bool NSURL::startAccessingSecurityScopedResource() const {
  return SecurityScopedAccess::start(*this);
}

void NSURL::stopAccessingSecurityScopedResource() const {
  SecurityScopedAccess::stop(*this);
}

bool NSURL::isEqual(const NSURL& other) const {
  // Two URLs are equal only if their relative texts match and their bases are both absent or equal
  // in turn.
  if (relativeString_ != other.relativeString_)
    return false;
  if (!base_ || !other.base_)
    return base_ == other.base_;
  return base_->isEqual(*other.base_);
}

}  // namespace foundation
