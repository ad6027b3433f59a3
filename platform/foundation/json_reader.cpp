// The reading half of JSONSerialization, on nlohmann-json's event parser so that values are
// built straight into objc::Value, dictionaries in document order.

#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/foundation/json_serialization.h"

namespace foundation {

namespace {

using json = nlohmann::json;

// Every read failure carries code 3840 in the Cocoa domain and the same user-facing description;
// only the debug description, `detail`, tells the failures apart.
Error readError(std::string detail) {
  return std::make_shared<NSError>(
      NSCocoaErrorDomain, NSPropertyListReadCorruptError,
      objc::Dictionary{
          {NSLocalizedDescriptionKey,
           "The data couldn\u2019t be read because it isn\u2019t in the correct format."},
          {NSDebugDescriptionKey, std::move(detail)}});
}

// Builds the value from the parser's events. The containers being filled sit on an
// explicit stack, so nesting costs no native stack.
class ValueBuilder : public nlohmann::json_sax<json> {
 public:
  bool null() override { return add(objc::Null{}); }
  bool boolean(bool value) override { return add(value); }
  bool number_integer(number_integer_t value) override { return add(value); }
  // A non-negative integer that fits in int64 is given as signed. For example, 5 becomes int64 5,
  // while 2^63 passes the bound and stays uint64.
  bool number_unsigned(number_unsigned_t value) override {
    if (value <= static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
      return add(static_cast<std::int64_t>(value));
    }
    return add(static_cast<std::uint64_t>(value));
  }
  bool number_float(number_float_t value, const string_t&) override { return add(value); }
  bool string(string_t& value) override { return add(std::move(value)); }
  // Returning false ends sax_parse without setting error_, so the caller falls back to "Invalid
  // JSON text".
  bool binary(binary_t&) override { return false; }  // not produced by the JSON parser

  bool start_object(std::size_t) override { return open(true); }
  // The key waits in the innermost container until the next add stores its value under it.
  bool key(string_t& value) override {
    stack_.back().key = std::move(value);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_array() override { return close(); }

  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& error) override {
    std::string message = error.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (auto tagEnd = message.find("] "); message.starts_with("[json.") && tagEnd != message.npos) {
      message.erase(0, tagEnd + 2);
    }
    error_ = std::move(message);
    return false;
  }

  std::optional<objc::Value>& root() { return root_; }
  const std::string& error() const { return error_; }

 private:
  struct Container {
    bool isObject;
    objc::Array array;
    objc::Dictionary dictionary;
    std::string key;  // the key whose value comes next, in an object
  };

  // With no container open, the value is the whole document. Otherwise it goes into the innermost
  // open container, keyed by the pending key if that container is an object.
  bool add(objc::Value value) {
    if (stack_.empty()) {
      root_ = std::move(value);
    } else if (Container& top = stack_.back(); top.isObject) {
      top.dictionary.set(std::move(top.key), std::move(value));
    } else {
      top.array.push_back(std::move(value));
    }
    return true;
  }

  bool open(bool isObject) {
    // The stack size is the number of containers still open, so the 513th nested bracket is
    // refused. Returning false makes sax_parse fail with error_ already set.
    if (stack_.size() >= static_cast<std::size_t>(JSONSerialization::kMaxNestingDepth)) {
      error_ = "Too many nested arrays or dictionaries (more than " +
               std::to_string(JSONSerialization::kMaxNestingDepth) + ")";
      return false;
    }
    stack_.push_back(Container{isObject, {}, {}, {}});
    return true;
  }

  // The parser sends an end event only after its matching start, so the stack is not empty here.
  // The finished container is then added to its parent, or becomes the root.
  bool close() {
    Container top = std::move(stack_.back());
    stack_.pop_back();
    return top.isObject ? add(std::move(top.dictionary)) : add(std::move(top.array));
  }

  std::vector<Container> stack_;
  std::optional<objc::Value> root_;
  std::string error_;
};

}  // namespace

Result<objc::Value> JSONSerialization::JSONObjectWithData(std::string_view data,
                                                          NSJSONReadingOptions options) {
  ValueBuilder builder;
  // Strict mode also rejects anything but whitespace after the value, such as "[1] [2]".
  bool parsed = json::sax_parse(data, &builder, json::input_format_t::json, /*strict=*/true);
  if (!parsed) {
    return Result<objc::Value>::failure(
        readError(builder.error().empty() ? "Invalid JSON text" : builder.error()));
  }
  // A successful parse delivered one complete value, so root_ is set.
  objc::Value& root = *builder.root();
  // For example, "42" parses to a number but is refused here unless NSJSONReadingFragmentsAllowed
  // is given.
  if (!(options & NSJSONReadingFragmentsAllowed) && !root.isArray() && !root.isDictionary()) {
    return Result<objc::Value>::failure(
        readError("JSON text did not start with array or object and option to allow "
                  "fragments not set."));
  }
  return Result<objc::Value>::success(std::move(root));
}

}  // namespace foundation
