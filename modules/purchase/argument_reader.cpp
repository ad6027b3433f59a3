#include "modules/purchase/argument_reader.h"

#include <utility>

#include "modules/purchase/answer_texts.h"
#include "modules/purchase/velto_sk2_native.h"
#include "platform/objc/runtime.h"

namespace tollbook {

namespace {

bool isAbsent(const objc::Value& value) {
  return value.isNil() || value.isNull();
}

// "a signed number", "an object of class NSURL".
std::string describe(const objc::Value& value) {
  if (value.isObject())
    return "an object of class " + std::string(value.asObject()->className());
  std::string_view kind = objc::kindName(value.kind());
  bool vowel = kind.find_first_of("aeiou") == 0;
  return std::string(vowel ? "an " : "a ") + std::string(kind);
}

}  // namespace

void ArgumentReader::refuse(std::string what) {
  if (!refusal_)
    refusal_ = std::move(what);
}

std::string ArgumentReader::text(std::size_t index, std::string_view name) {
  const objc::Value& value = objc::arg(args_, index);
  if (value.isText())
    return value.asText();
  if (!isAbsent(value))
    refuse(std::string(name) + " is " + describe(value) + ", not a text");
  return {};
}

std::vector<std::string> ArgumentReader::textList(std::size_t index, std::string_view name) {
  const objc::Value& value = objc::arg(args_, index);
  std::vector<std::string> texts;
  if (isAbsent(value))
    return texts;
  if (!value.isArray()) {
    refuse(std::string(name) + " is " + describe(value) + ", not a list");
    return texts;
  }
  const objc::Array& elements = value.asArray();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (!elements[i].isText()) {
      refuse(std::string(name) + "[" + std::to_string(i) + "] is " + describe(elements[i]) +
             ", not a text");
      return {};
    }
    texts.push_back(elements[i].asText());
  }
  return texts;
}

std::shared_ptr<host::ScriptCallback> ArgumentReader::callback(std::size_t index) {
  const objc::Value& value = objc::arg(args_, index);
  callback_ = value.as<host::ScriptCallback>();
  if (!callback_) {
    refuse(isAbsent(value) ? std::string("callback is missing")
                           : "callback is " + describe(value) + ", not a ScriptCallback");
  }
  return callback_;
}

bool ArgumentReader::accept() {
  if (!refusal_)
    return true;
  if (callback_) {
    std::vector<objc::Value> values;
    values.emplace_back(
        VeltoSK2Native::failJSON(-1, std::string(texts::kInvalidArgument) + *refusal_));
    callback_->invoke(std::move(values));
  } else {
    VeltoSK2Native::log(std::string(function_) + " rejected: " + *refusal_);
  }
  return false;
}

}  // namespace tollbook
