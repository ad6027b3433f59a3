#pragma once
// A dictionary's key: a text, compared as its bytes. A key the program spells out as
// "productId"_key is the literal itself, which lasts as long as the program, so making the
// key copies nothing; any other text is copied into the key. Answers are built of many
// small dictionaries whose keys are the same few literals, and a copy of each key past the
// short-text size costs an allocation.

#include <compare>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace objc {

class Key;
inline namespace literals {
Key operator""_key(const char* text, std::size_t size);
}  // namespace literals

class Key {
 public:
  Key() : view_(owned_) {}
  Key(std::string text) : owned_(std::move(text)), view_(owned_) {}
  Key(std::string_view text) : owned_(text), view_(owned_) {}
  Key(const char* text) : owned_(text), view_(owned_) {}
  Key(const Key& other) : owned_(other.owned_) { view_ = other.isLiteral() ? other.view_ : owned_; }
  Key(Key&& other) noexcept : owned_(std::move(other.owned_)) {
    view_ = other.isLiteral() ? other.view_ : owned_;
    other.view_ = other.owned_;
  }
  Key& operator=(const Key& other) {
    if (this != &other) {
      owned_ = other.owned_;
      view_ = other.isLiteral() ? other.view_ : owned_;
    }
    return *this;
  }
  Key& operator=(Key&& other) noexcept {
    if (this != &other) {
      bool literal = other.isLiteral();
      owned_ = std::move(other.owned_);
      view_ = literal ? other.view_ : owned_;
      other.view_ = other.owned_;
    }
    return *this;
  }

  std::string_view view() const { return view_; }
  operator std::string_view() const { return view_; }
  std::string str() const { return std::string(view_); }
  std::size_t size() const { return view_.size(); }
  bool empty() const { return view_.empty(); }

  friend bool operator==(const Key& a, const Key& b) { return a.view_ == b.view_; }
  friend bool operator==(const Key& a, std::string_view b) { return a.view_ == b; }
  friend bool operator==(const Key& a, const std::string& b) { return a.view_ == b; }
  friend bool operator==(const Key& a, const char* b) { return a.view_ == b; }
  friend std::strong_ordering operator<=>(const Key& a, const Key& b) {
    return a.view_ <=> b.view_;
  }
  friend std::ostream& operator<<(std::ostream& out, const Key& key);

 private:
  friend Key literals::operator""_key(const char* text, std::size_t size);
  struct Literal {};
  Key(Literal, const char* text, std::size_t size) : view_(text, size) {}

  // A literal's text lies outside the key; an owned text is the key's own.
  bool isLiteral() const { return view_.data() != owned_.data(); }

  std::string owned_;      // empty for a literal
  std::string_view view_;  // the text: owned_, or the literal
};

inline namespace literals {
// A key that is this literal, with nothing copied.
inline Key operator""_key(const char* text, std::size_t size) {
  return Key(Key::Literal{}, text, size);
}
}  // namespace literals

}  // namespace objc
