/*
 * Tests NSURL: splitting absolute texts into their parts, refusing texts a URL cannot hold,
 * resolving references against a base, percent-encoding file paths and decoding them back,
 * directory slashes, appending components, and escaping composed paths so they read back as paths.
 * The last test drives SecurityScopedAccess, whose shared counters it resets.
 */
#include "platform/foundation/url.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "platform/foundation/security_scope.h"

namespace foundation {
namespace {

TEST(NSURLTest, SplitsAnAbsoluteURLIntoItsParts) {
  // Each case lists what the accessors must return. nullopt means the part is absent, while an
  // empty string means present but empty, as with the trailing '?' of the last case.
  struct Case {
    std::string text;
    std::optional<std::string> scheme, host;
    std::optional<int> port;
    std::string path, lastComponent;
    std::optional<std::string> query, fragment;
  } cases[] = {
      {"https://user@app.example.com:8443/a/b%20c/?x=1&y=%2F#top", "https", "app.example.com", 8443,
       "/a/b c", "b c", "x=1&y=%2F", "top"},
      {"com.googleusercontent.apps.123-abc:/oauth2redirect?code=4%2F0&state=s",
       "com.googleusercontent.apps.123-abc", std::nullopt, std::nullopt, "/oauth2redirect",
       "oauth2redirect", "code=4%2F0&state=s", std::nullopt},
      {"lanthor://open", "lanthor", "open", std::nullopt, "", "", std::nullopt, std::nullopt},
      {"mailto:someone@example.com", "mailto", std::nullopt, std::nullopt, "someone@example.com",
       "someone@example.com", std::nullopt, std::nullopt},
      {"http://[::1]:80/", "http", "::1", 80, "/", "/", std::nullopt, std::nullopt},
      {"HTTPS://Example.com/a?", "HTTPS", "Example.com", std::nullopt, "/a", "a", "", std::nullopt},
  };
  // Texts without a base are their own relative and absolute forms, and none of them has the file
  // scheme.
  for (const auto& c : cases) {
    auto url = NSURL::URLWithString(c.text);
    ASSERT_TRUE(url) << c.text;
    EXPECT_EQ(url->absoluteString(), c.text);
    EXPECT_EQ(url->relativeString(), c.text);
    EXPECT_EQ(url->scheme(), c.scheme) << c.text;
    EXPECT_EQ(url->host(), c.host) << c.text;
    EXPECT_EQ(url->port(), c.port) << c.text;
    EXPECT_EQ(url->path(), c.path) << c.text;
    EXPECT_EQ(url->relativePath(), c.path) << c.text;
    EXPECT_EQ(url->lastPathComponent(), c.lastComponent) << c.text;
    EXPECT_EQ(url->query(), c.query) << c.text;
    EXPECT_EQ(url->fragment(), c.fragment) << c.text;
    EXPECT_FALSE(url->isFileURL());
    EXPECT_EQ(url->description(), c.text);
  }
}

TEST(NSURLTest, RefusesTextsThatAreNoURL) {
  // Each text breaks one rule: empty, a space, raw non-ASCII bytes, a bad or cut-off percent
  // escape, a second '#', a non-numeric port, brackets outside a host, an unclosed IPv6 literal, a
  // backslash, quote, angle bracket or control character.
  for (std::string_view text :
       {"", "http://a b/", "https://example.com/caf\xC3\xA9", "http://x/%zz", "http://x/%4",
        "a#b#c", "http://host:port/", "http://x/[y]", "http://[::1/", "<html>", "\"q\"",
        "http://x/\\y", "line\nbreak", "tab\there"}) {
    EXPECT_EQ(NSURL::URLWithString(text), nullptr) << text;
  }
}

TEST(NSURLTest, ResolvesReferencesAgainstABase) {
  // The base has a ';p' segment and a query, so the cases show which parts a reference keeps and
  // which it replaces.
  auto base = NSURL::URLWithString("http://a/b/c/d;p?q");
  ASSERT_TRUE(base);
  struct Case {
    std::string_view reference, absolute;
  } cases[] = {{"g", "http://a/b/c/g"},
               {"./g", "http://a/b/c/g"},
               {"g/", "http://a/b/c/g/"},
               {"/g", "http://a/g"},
               {"//g", "http://g"},
               {"?y", "http://a/b/c/d;p?y"},
               {"g?y#s", "http://a/b/c/g?y#s"},
               {"#s", "http://a/b/c/d;p?q#s"},
               {"../g", "http://a/b/g"},
               {"../../../g", "http://a/g"},
               {"..", "http://a/b/"},
               {"g/./h/../i", "http://a/b/c/g/i"},
               {"https:x", "https:x"}};
  // relativeString keeps the reference exactly as given, while absoluteString is the resolved
  // form; '..' past the root is dropped, as '../../../g' shows.
  for (const auto& c : cases) {
    auto url = NSURL::URLWithStringRelativeToURL(c.reference, base);
    ASSERT_TRUE(url) << c.reference;
    EXPECT_EQ(url->absoluteString(), c.absolute) << c.reference;
    EXPECT_EQ(url->relativeString(), c.reference);
  }
}

TEST(NSURLTest, FileURLsPercentEncodeThePathAndDecodeItBack) {
  // The name holds characters a path may not hold raw: space becomes %20, '#' %23, '?' %3F, ';'
  // %3B, '%' %25, and each non-ASCII byte its own %XX.
  std::string path = "/tmp/some dir/na\xC3\xAFve #1?;100%.txt";
  auto url = NSURL::fileURLWithPath(path);
  EXPECT_EQ(url->absoluteString(), "file:///tmp/some%20dir/na%C3%AFve%20%231%3F%3B100%25.txt");
  EXPECT_TRUE(url->isFileURL());
  EXPECT_EQ(url->scheme(), "file");
  EXPECT_EQ(url->host(), std::nullopt);
  EXPECT_EQ(url->path(), path);
  EXPECT_EQ(url->relativePath(), path);
  EXPECT_EQ(url->lastPathComponent(), "na\xC3\xAFve #1?;100%.txt");
  EXPECT_FALSE(url->hasDirectoryPath());

  // A text naming a file parses to the same file.
  auto parsed = NSURL::URLWithString(url->absoluteString());
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed->isFileURL());
  EXPECT_EQ(parsed->path(), path);
  // isEqual compares texts and bases, so the parsed file URL equals the one built from the path.
  EXPECT_TRUE(parsed->isEqual(*url));
}

TEST(NSURLTest, FileURLsOfDirectoriesEndInASlash) {
  std::string directory = std::filesystem::temp_directory_path().string();
  auto url = NSURL::fileURLWithPath(directory);
  EXPECT_TRUE(url->hasDirectoryPath());
  EXPECT_EQ(url->absoluteString(), "file://" + directory + "/");
  EXPECT_EQ(url->path(), directory);  // no trailing slash
  EXPECT_EQ(NSURL::fileURLWithPathIsDirectory("/no/such/dir", true)->absoluteString(),
            "file:///no/such/dir/");
  EXPECT_EQ(NSURL::fileURLWithPath("/")->path(), "/");
  EXPECT_EQ(NSURL::fileURLWithPath("/")->lastPathComponent(), "/");
}

TEST(NSURLTest, RelativeFilePathsAreTakenFromTheCurrentDirectory) {
  // A relative path gets the current directory as its base URL; the relative accessors show only
  // the given text.
  auto url = NSURL::fileURLWithPath("docs/a b.txt");
  ASSERT_TRUE(url->baseURL());
  EXPECT_EQ(url->relativeString(), "docs/a%20b.txt");
  EXPECT_EQ(url->relativePath(), "docs/a b.txt");
  EXPECT_EQ(url->path(), (std::filesystem::current_path() / "docs/a b.txt").string());
  EXPECT_TRUE(url->isFileURL());
  EXPECT_EQ(url->lastPathComponent(), "a b.txt");
}

TEST(NSURLTest, RelativeFilePathsSurviveARemovedCurrentDirectory) {
  // The test removes the directory it stands in. When the current directory cannot be read,
  // currentDirectory falls back to '/', so the path stays absolute. The previous directory is
  // restored before any assertion can return early.
  auto previous = std::filesystem::current_path();
  std::string gone = (std::filesystem::temp_directory_path() / "url-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(gone.data()), nullptr);
  std::filesystem::current_path(gone);
  std::filesystem::remove(gone);
  auto url = NSURL::fileURLWithPath("a.txt");
  std::filesystem::current_path(previous);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->lastPathComponent(), "a.txt");
  EXPECT_TRUE(url->path().starts_with("/"));
}

TEST(NSURLTest, AppendingAPathComponentEncodesItAndKeepsTheQuery) {
  // Appending puts the encoded component before the query and fragment; a URL with a host but an
  // empty path gets a leading slash.
  auto api = NSURL::URLWithString("https://x.com/api?k=v#f");
  EXPECT_EQ(api->URLByAppendingPathComponent("v1 beta")->absoluteString(),
            "https://x.com/api/v1%20beta?k=v#f");
  EXPECT_EQ(
      NSURL::URLWithString("https://x.com")->URLByAppendingPathComponent("p")->absoluteString(),
      "https://x.com/p");
  auto folder = NSURL::fileURLWithPathIsDirectory("/tmp/inbox", true);
  auto file = folder->URLByAppendingPathComponent("r\xC3\xA9sum\xC3\xA9 #2.pdf");
  EXPECT_EQ(file->absoluteString(), "file:///tmp/inbox/r%C3%A9sum%C3%A9%20%232.pdf");
  EXPECT_EQ(file->path(), "/tmp/inbox/r\xC3\xA9sum\xC3\xA9 #2.pdf");
  EXPECT_EQ(folder->URLByAppendingPathComponentIsDirectory("sub", true)->absoluteString(),
            "file:///tmp/inbox/sub/");
  // A file URL asks the disk whether the result is a directory.
  auto root = NSURL::fileURLWithPathIsDirectory("/", true);
  // The temp directory's own name, appended to the root, names an existing directory, so the
  // result ends in a slash.
  std::string tmpName = std::filesystem::temp_directory_path().filename().string();
  EXPECT_TRUE(root->URLByAppendingPathComponent(tmpName)->hasDirectoryPath());
}

// Appending to, or resolving against, a URL without an authority can make a path that would
// read as a host ("//...") or a scheme ("x:..."): its text escapes the misread character, so
// the URL reads back from its text as what was composed.
TEST(NSURLTest, AComposedPathReadsBackAsAPath) {
  // Each case names a start URL and either the component to append (resolve false) or the
  // reference to resolve (resolve true), then the expected text and decoded path.
  struct Case {
    std::string_view url, component, absolute, path;
    bool resolve;
  } cases[] = {
      {"lanthor:", "//evil.example/x", "lanthor:/%2Fevil.example/x", "//evil.example/x", false},
      {"?q", "javascript:alert", "javascript%3Aalert?q", "javascript:alert", false},
      {"a/b", "..//x", "/%2Fx", "//x", true},
      {"?q", "./javascript:alert", "javascript%3Aalert", "javascript:alert", true},
      {"lanthor:a/b", "..//evil.example/x", "lanthor:/%2Fevil.example/x", "//evil.example/x", true},
      // What needs no escaping stays as it is.
      {"?q", "1a:b", "1a:b?q", "1a:b", false},
      {"lanthor:", "x:y", "lanthor:x:y", "x:y", false},
      {"https://h.example", "//p", "https://h.example///p", "///p", false},
  };
  for (const auto& c : cases) {
    auto url = NSURL::URLWithString(c.url);
    ASSERT_TRUE(url) << c.url;
    // For "a/b" resolved with "..//x", merge gives "a/..//x" and dot removal leaves "//x". With no
    // authority, the text becomes "/%2Fx", which reads back as the path "//x".
    auto composed = c.resolve ? NSURL::URLWithStringRelativeToURL(c.component, url)
                              : url->URLByAppendingPathComponentIsDirectory(c.component, false);
    ASSERT_TRUE(composed) << c.component;
    EXPECT_EQ(composed->absoluteString(), c.absolute) << c.url << " + " << c.component;
    EXPECT_EQ(composed->path(), c.path) << c.url << " + " << c.component;
    // Rereading the text must give back the same scheme, host and path, so the escape neither adds
    // an authority nor turns a segment into a scheme.
    auto reread = NSURL::URLWithString(composed->absoluteString());
    ASSERT_TRUE(reread) << composed->absoluteString();
    EXPECT_EQ(reread->scheme(), url->scheme()) << composed->absoluteString();
    EXPECT_EQ(reread->host(), url->host()) << composed->absoluteString();
    EXPECT_EQ(reread->path(), c.path) << composed->absoluteString();
  }
}

TEST(NSURLTest, SecurityScopedAccessIsCountedPerURLAndCanBeRefused) {
  // The counters are shared state, so the test clears them at the start and again before its last
  // checks.
  SecurityScopedAccess::reset();
  auto picked = NSURL::fileURLWithPath("/outside/picked.pdf");
  auto sameText = NSURL::URLWithString("file:///outside/picked.pdf");
  auto other = NSURL::fileURLWithPath("/outside/other.pdf");

  EXPECT_TRUE(picked->startAccessingSecurityScopedResource());
  // A URL parsed from the same text is counted together with picked, so two starts are recorded.
  EXPECT_TRUE(sameText->startAccessingSecurityScopedResource());
  picked->stopAccessingSecurityScopedResource();
  EXPECT_EQ(SecurityScopedAccess::startCount(*picked), 2);
  EXPECT_EQ(SecurityScopedAccess::stopCount(*picked), 1);
  EXPECT_EQ(SecurityScopedAccess::startCount(*other), 0);

  SecurityScopedAccess::refuse(*other);
  // A refused URL answers false, yet the attempt still counts as a start.
  EXPECT_FALSE(other->startAccessingSecurityScopedResource());
  EXPECT_EQ(SecurityScopedAccess::startCount(*other), 1);
  EXPECT_TRUE(picked->startAccessingSecurityScopedResource());

  SecurityScopedAccess::reset();
  // reset also lifts refusals and zeroes the counts.
  EXPECT_TRUE(other->startAccessingSecurityScopedResource());
  EXPECT_EQ(SecurityScopedAccess::startCount(*picked), 0);
}

}  // namespace
}  // namespace foundation
