// URLs the operating system opens, and URLs the system composes from them: a URL made by
// appending a path component, by resolving a reference or from a file path must read back,
// from its own text, as what was composed. A path never reads back as a host or a scheme.
//
// Input: the URL text, a line break, then the component, reference or path.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/foundation/url.h"

namespace {

using foundation::NSURL;

[[noreturn]] void fail(const char* what, const NSURL& url) {
  std::fprintf(stderr, "url composition: %s: %s\n", what, url.absoluteString().c_str());
  std::abort();
}

// The URL that the composed URL's text reads back as must have the same parts.
void checkReadsBack(const NSURL& composed) {
  if (composed.absoluteString().empty()) {
    // The empty reference (what "." makes against a bare fragment): no URL text to read.
    if (composed.scheme() || composed.host() || !composed.path().empty() || composed.query())
      fail("parts were lost on the way to an empty text", composed);
    return;
  }
  auto reread = NSURL::URLWithString(composed.absoluteString());
  if (!reread)
    fail("its text is no URL", composed);
  if (reread->scheme() != composed.scheme())
    fail("the scheme reads back otherwise", composed);
  if (reread->host() != composed.host() || reread->port() != composed.port())
    fail("the host reads back otherwise", composed);
  if (reread->path() != composed.path())
    fail("the path reads back otherwise", composed);
  if (reread->query() != composed.query() || reread->fragment() != composed.fragment())
    fail("the query or fragment reads back otherwise", composed);
}

void checkAppending(const NSURL& url, std::string_view component) {
  auto appended = url.URLByAppendingPathComponentIsDirectory(component, false);
  checkReadsBack(*appended);
  if (appended->scheme() != url.scheme() || appended->host() != url.host())
    fail("appending a path component changed the scheme or host", *appended);
  if (appended->query() != url.query() || appended->fragment() != url.fragment())
    fail("appending a path component changed the query or fragment", *appended);
}

void checkResolving(const std::shared_ptr<NSURL>& base, std::string_view reference) {
  auto resolved = NSURL::URLWithStringRelativeToURL(reference, base);
  if (!resolved)
    return;
  checkReadsBack(*resolved);
  auto alone = NSURL::URLWithString(reference);
  if (!alone->scheme() && !alone->host() && !reference.starts_with("//") &&
      (resolved->scheme() != base->scheme() || resolved->host() != base->host())) {
    fail("a relative reference changed the scheme or host", *resolved);
  }
}

void checkFilePath(std::string_view path) {
  if (!path.starts_with('/'))
    return;  // relative paths are taken from the current directory
  auto url = NSURL::fileURLWithPathIsDirectory(path, false);
  checkReadsBack(*url);
  std::string expected(path);
  if (expected.size() > 1 && expected.ends_with('/'))
    expected.pop_back();
  if (url->path() != expected || !url->isFileURL())
    fail("a file URL does not give back its path", *url);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t newline = input.find('\n');
  std::string_view text = input.substr(0, newline);
  std::string_view other = newline == input.npos ? std::string_view() : input.substr(newline + 1);

  auto url = NSURL::URLWithString(text);
  checkFilePath(other);
  if (!url)
    return 0;
  checkReadsBack(*url);
  checkAppending(*url, other);
  checkResolving(url, other);
  return 0;
}
