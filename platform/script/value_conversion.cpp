#include "platform/script/value_conversion.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "host/script_json_object.h"
#include "host/script_record.h"
#include "platform/script/duk_support.h"
#include "platform/script/script_callbacks.h"
#include "platform/script/script_engine.h"

namespace script {

namespace {

using detail::ScriptFailure;

// What one conversion carries at most: a value whose parts are shared many times over is
// as large as its parts counted in every place they appear.
constexpr std::size_t kMaxValues = 100'000;
constexpr std::size_t kMaxTextBytes = std::size_t{16} << 20;
// Whole numbers up to this size are exact in both a double and an int64.
constexpr double kMaxExactInteger = 9007199254740992.0;  // 2^53

constexpr const char* kHandlePrototypeKey = "handlePrototype";
constexpr const char* kObjectPrototypeKey = "objectPrototype";
constexpr const char* kCallbacksKey = "callbacks";

void pushStashEntry(duk_context* ctx, const char* key) {
  duk_push_heap_stash(ctx);
  duk_get_prop_string(ctx, -1, key);  // the stash is not reachable from script: no getters
  duk_remove(ctx, -2);
}

bool prototypeIs(duk_context* ctx, int index, const char* stashKey) {
  duk_get_prototype(ctx, index);
  pushStashEntry(ctx, stashKey);
  bool same = duk_strict_equals(ctx, -1, -2);
  duk_pop_2(ctx);
  return same;
}

bool hasNoPrototype(duk_context* ctx, int index) {
  duk_get_prototype(ctx, index);
  bool none = duk_is_undefined(ctx, -1);
  duk_pop(ctx);
  return none;
}

bool isHandle(duk_context* ctx, int index) {
  return prototypeIs(ctx, index, kHandlePrototypeKey);
}

// The object a handle stands for. Only a handle itself (its prototype is the handles'
// prototype, which holds no pointer) owns one: an object made from a handle
// (Object.create(handle)) inherits the pointer and the finalizer, but owns nothing.
objc::Id* handlePointer(duk_context* ctx, int index) {
  if (!isHandle(ctx, index))
    return nullptr;
  duk_get_prop_string(ctx, index, detail::kObjectPointerKey);
  auto* pointer = static_cast<objc::Id*>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  return pointer;
}

duk_ret_t finalizeHandle(duk_context* ctx) {
  // Runs on the main thread during garbage collection or heap destruction, once per object
  // that inherits it; the script may also call it (Duktape.fin hands it out). So it releases
  // only what the object owns, and leaves the handle standing for nothing.
  objc::Id* pointer = handlePointer(ctx, 0);
  if (!pointer)
    return 0;
  delete pointer;
  duk_push_string(ctx, detail::kObjectPointerKey);
  duk_push_pointer(ctx, nullptr);
  duk_def_prop(ctx, 0, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);  // the handle is frozen
  return 0;
}

// The name with the article it takes when spoken: "a Date", "an Error", "a URIError" and
// "an HTMLElement" (abbreviations read letter by letter), "a User" and "an Update".
std::string withArticle(const std::string& name) {
  auto at = [&](std::size_t i) {
    return i < name.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])))
                           : '\0';
  };
  auto isVowel = [](char c) { return c != '\0' && std::strchr("aeiou", c) != nullptr; };
  bool abbreviation = name.size() > 1 && std::isupper(static_cast<unsigned char>(name[0])) &&
                      std::isupper(static_cast<unsigned char>(name[1]));
  bool an = false;
  if (abbreviation)
    an = std::strchr("aefhilmnorsx", at(0)) != nullptr;  // the letters named with a vowel
  else if (at(0) == 'u')
    an = at(1) != '\0' && !isVowel(at(1)) && !isVowel(at(2));  // "you" before one consonant
  else
    an = isVowel(at(0));
  return (an ? "an " : "a ") + name;
}

objc::Value numberToNative(double number) {
  if (std::isfinite(number) && std::trunc(number) == number &&
      std::fabs(number) <= kMaxExactInteger) {
    return static_cast<std::int64_t>(number);
  }
  return number;
}

class FromScript {
 public:
  FromScript(ScriptEngine& engine, const ToNative& how)
      : engine_(engine), ctx_(engine.context()), how_(how) {}

  objc::Value convert(int index, int depth) {
    index = duk_normalize_index(ctx_, index);
    if (depth > kMaxDepthToNative)
      throw ScriptFailure("the value is nested too deeply (does it contain itself?)");
    countValues(1);
    detail::reserveStack(ctx_, 8);
    switch (duk_get_type(ctx_, index)) {
      case DUK_TYPE_NONE:
      case DUK_TYPE_UNDEFINED:
        return objc::Value();
      case DUK_TYPE_NULL:
        return objc::Null{};
      case DUK_TYPE_BOOLEAN:
        return static_cast<bool>(duk_get_boolean(ctx_, index));
      case DUK_TYPE_NUMBER:
        return numberToNative(duk_get_number(ctx_, index));
      case DUK_TYPE_STRING:
        if (duk_is_symbol(ctx_, index))
          throw ScriptFailure("a symbol cannot be passed to native code");
        return textAt(index);
      case DUK_TYPE_BUFFER:
        return bytes(index);
      case DUK_TYPE_LIGHTFUNC:
        return callback(index);
      case DUK_TYPE_OBJECT:
        return object(index, depth);
      default:
        throw ScriptFailure("a raw pointer cannot be passed to native code");
    }
  }

 private:
  objc::Value object(int index, int depth) {
    if (duk_is_function(ctx_, index))
      return callback(index);
    if (duk_is_buffer_data(ctx_, index))
      return bytes(index);
    if (duk_is_array(ctx_, index))
      return array(index, depth);
    if (isHandle(ctx_, index)) {
      objc::Id* pointer = handlePointer(ctx_, index);
      if (!pointer)
        throw ScriptFailure("this handle stands for no object");
      return objc::Value(*pointer);
    }
    if (prototypeIs(ctx_, index, kObjectPrototypeKey) || hasNoPrototype(ctx_, index))
      return dictionary(index, depth);
    if (madeFromHandle(index))
      throw ScriptFailure("an object made from a handle is not a handle");
    std::string constructor = detail::constructorName(ctx_, index);
    if (constructor == "Object") {
      // Made with Object.create from another object: its prototype is not Object.prototype.
      throw ScriptFailure(
          "an object that inherits from another object cannot be passed to "
          "native code (only plain objects can)");
    }
    throw ScriptFailure(withArticle(constructor) + " cannot be passed to native code");
  }

  // The array's length as a count of elements that fits what is left to carry.
  std::size_t arrayLength(int index) {
    detail::pushLength(ctx_, index);
    if (!duk_is_number(ctx_, -1)) {
      std::string kind = detail::kindOf(ctx_, -1);
      duk_pop(ctx_);
      throw ScriptFailure("an array's length must be a whole number, not " + kind);
    }
    double length = duk_get_number(ctx_, -1);
    bool whole = length >= 0 && std::trunc(length) == length;
    // Compared as doubles: a proxy's length may lie beyond every integer type.
    if (!whole || length > static_cast<double>(kMaxValues - values_)) {
      std::string shown = detail::toText(ctx_, -1);
      duk_pop(ctx_);
      if (!whole)
        throw ScriptFailure("an array's length must be a whole number, not " + shown);
      throw ScriptFailure("an array of " + shown + " elements is too large (at most " +
                          std::to_string(kMaxValues) + " values in all)");
    }
    duk_pop(ctx_);
    return static_cast<std::size_t>(length);
  }

  objc::Value array(int index, int depth) {
    std::size_t length = arrayLength(index);
    objc::Array items;
    items.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
      duk_push_uint(ctx_, static_cast<duk_uint_t>(i));
      detail::getProperty(ctx_, index);
      path_.push_back({nullptr, i});
      objc::Value item = convert(-1, depth + 1);
      path_.pop_back();
      duk_pop(ctx_);
      // The platform's arrays hold no nil.
      items.push_back(item.isNil() ? objc::Value(objc::Null{}) : std::move(item));
    }
    return items;
  }

  objc::Value dictionary(int index, int depth) {
    detail::pushOwnKeys(ctx_, index);
    int keys = duk_normalize_index(ctx_, -1);
    std::size_t count = duk_get_length(ctx_, keys);  // our own array of texts
    // Each entry is at least one value: a count beyond what is left is refused before the
    // stack is made room for their values.
    if (count > kMaxValues - values_)
      throw tooManyValues();
    detail::reserveStack(ctx_, static_cast<duk_idx_t>(count + 8));
    duk_idx_t values = keys + 1;
    duk_set_top(ctx_, values + static_cast<duk_idx_t>(count));
    detail::readEntries(ctx_, {.object = index,
                               .keys = keys,
                               .values = values,
                               .count = static_cast<duk_uarridx_t>(count)});
    std::vector<objc::Dictionary::Entry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      duk_get_prop_index(ctx_, keys, static_cast<duk_uarridx_t>(i));  // our own array of texts
      std::string key = textAt(-1);
      duk_pop(ctx_);
      path_.push_back({&key, 0});
      objc::Value value = convert(values + static_cast<duk_idx_t>(i), depth + 1);
      path_.pop_back();
      if (!value.isNil())
        entries.emplace_back(std::move(key), std::move(value));
    }
    duk_set_top(ctx_, keys);
    return objc::Dictionary(std::move(entries));
  }

  // The label of the value being converted: the call's, with the keys and indexes that lead
  // to it. Made only for callbacks, which keep it.
  std::string labelHere() const {
    std::string label = how_.label;
    for (const auto& step : path_)
      label += step.key ? "." + *step.key : "[" + std::to_string(step.index) + "]";
    return label;
  }

  objc::Value callback(int index) {
    std::string label = labelHere();
    auto table = engine_.callbacks();
    std::uint64_t id = table->nextId();
    pushStashEntry(ctx_, kCallbacksKey);
    duk_dup(ctx_, index);
    duk_put_prop_index(ctx_, -2, static_cast<duk_uarridx_t>(id));  // a bare object
    duk_pop(ctx_);
    std::weak_ptr<ScriptEngine> engine = engine_.shared_from_this();
    if (how_.callbacks == CallbackKind::Bridge)
      return std::make_shared<ScriptFunctionBridgeCallback>(engine, table, id, label);
    return std::make_shared<ScriptFunctionCallback>(engine, table, id, label);
  }

  std::string textAt(int index) {
    duk_size_t size = 0;
    const char* data = duk_get_lstring(ctx_, index, &size);
    std::string_view held = data ? std::string_view(data, size) : std::string_view();
    // Counted as it will be carried, in UTF-8: the engine holds a character beyond the basic
    // plane as two surrogates of three bytes each, which become one sequence of four. The
    // UTF-8 form is never the longer, so only a text over what is left is measured before it
    // is copied (and refused when its UTF-8 form is over too).
    if (held.size() > kMaxTextBytes - textBytes_) {
      countTextBytes(detail::utf8Size(held));
      return detail::cesuToUtf8(held);
    }
    std::string utf8 = detail::cesuToUtf8(held);
    countTextBytes(utf8.size());
    return utf8;
  }

  objc::Value bytes(int index) {
    duk_size_t size = 0;
    auto* data = static_cast<const std::uint8_t*>(duk_get_buffer_data(ctx_, index, &size));
    if (!data)
      size = 0;
    countTextBytes(size);
    return objc::Bytes(data, data + size);
  }

  bool madeFromHandle(int index) {
    duk_get_prototype(ctx_, index);
    bool fromHandle = duk_is_object(ctx_, -1) && isHandle(ctx_, -1);
    duk_pop(ctx_);
    return fromHandle;
  }

  static ScriptFailure tooManyValues() {
    return ScriptFailure("the value is too large (at most " + std::to_string(kMaxValues) +
                         " values in all; a part used in several places counts each time)");
  }

  void countValues(std::size_t count) {
    if (count > kMaxValues - values_)
      throw tooManyValues();
    values_ += count;
  }

  void countTextBytes(std::size_t size) {
    if (size > kMaxTextBytes - textBytes_) {
      throw ScriptFailure("the value's texts and bytes are too large (at most " +
                          std::to_string(kMaxTextBytes >> 20) + " MiB in all)");
    }
    textBytes_ += size;
  }

  ScriptEngine& engine_;
  duk_context* ctx_;
  const ToNative& how_;
  struct PathStep {
    const std::string* key;  // or, when null, an index
    std::size_t index;
  };
  std::vector<PathStep> path_;  // from the value converted to the one converted now
  std::size_t values_ = 0;      // counted so far, this value and its parts
  std::size_t textBytes_ = 0;   // of texts, keys and bytes so far
};

class ToScript {
 public:
  explicit ToScript(ScriptEngine& engine) : engine_(engine), ctx_(engine.context()) {}

  void push(const objc::Value& value, int depth) {
    if (depth > kMaxDepthToScript)
      throw ScriptFailure("the value is nested too deeply");
    detail::reserveStack(ctx_, 8);
    switch (value.kind()) {
      case objc::Kind::Nil:
        duk_push_undefined(ctx_);
        return;
      case objc::Kind::Null:
        duk_push_null(ctx_);
        return;
      case objc::Kind::Bool:
        duk_push_boolean(ctx_, value.asBool());
        return;
      case objc::Kind::Signed:
        pushInteger(static_cast<double>(value.asSigned()), value);
        return;
      case objc::Kind::Unsigned:
        pushInteger(static_cast<double>(value.asUnsigned()), value);
        return;
      case objc::Kind::Double:
        duk_push_number(ctx_, value.asDouble());
        return;
      case objc::Kind::Text:
        detail::pushText(ctx_, value.asText());
        return;
      case objc::Kind::Bytes:
        pushBytes(value.asBytes());
        return;
      case objc::Kind::Array:
        pushArray(value.asArray(), depth);
        return;
      case objc::Kind::Dictionary:
        pushDictionary(value.asDictionary(), depth);
        return;
      case objc::Kind::Object:
        pushObject(value.asObject(), depth);
        return;
    }
  }

 private:
  void pushInteger(double number, const objc::Value& value) {
    if (std::fabs(number) > kMaxExactInteger) {
      throw ScriptFailure("the number " + value.describe() +
                          " cannot be carried exactly by a script number");
    }
    duk_push_number(ctx_, number);
  }

  void pushBytes(const objc::Bytes& bytes) {
    void* data = duk_push_fixed_buffer(ctx_, bytes.size());
    if (!bytes.empty())
      std::memcpy(data, bytes.data(), bytes.size());
    duk_push_buffer_object(ctx_, -1, 0, bytes.size(), DUK_BUFOBJ_UINT8ARRAY);
    duk_remove(ctx_, -2);
  }

  void pushArray(const objc::Array& items, int depth) {
    int array = duk_push_array(ctx_);
    duk_uarridx_t i = 0;
    for (const auto& item : items) {
      push(item, depth + 1);
      detail::defineIndex(ctx_, array, i++);
    }
  }

  void pushDictionary(const objc::Dictionary& entries, int depth) {
    int object = duk_push_object(ctx_);
    for (const auto& [key, value] : entries) {
      push(value, depth + 1);
      detail::defineProperty(ctx_, object, key);
    }
  }

  void pushRecord(const host::ScriptRecord& record, int depth) {
    int object = duk_push_object(ctx_);
    auto fields = host::makeFieldIterator(record);
    while (auto name = fields.next()) {
      if (auto value = host::readField(record, *name)) {
        push(*value, depth + 1);
        detail::defineProperty(ctx_, object, *name);
      }
    }
  }

  void pushObject(const objc::Id& object, int depth) {
    if (const ScriptFunctionRef* function = scriptFunctionOf(object);
        function && function->table() == engine_.callbacks().get() &&
        pushCallbackFunction(engine_, function->id())) {
      return;
    }
    if (auto* record = dynamic_cast<const host::ScriptRecord*>(object.get())) {
      pushRecord(*record, depth);
      return;
    }
    if (auto* json = dynamic_cast<const host::ScriptJSONObject*>(object.get())) {
      pushDictionary(json->entries(), depth);
      return;
    }
    pushHandle(object);
  }

  void pushHandle(const objc::Id& object) {
    int handle = duk_push_object(ctx_);
    pushStashEntry(ctx_, kHandlePrototypeKey);
    duk_set_prototype(ctx_, handle);
    detail::pushText(ctx_, object->className());
    detail::defineProperty(ctx_, handle, "className");
    if (std::string description = ownDescription(*object); !description.empty()) {
      detail::pushText(ctx_, description);
      detail::defineProperty(ctx_, handle, "description");
    }
    duk_push_pointer(ctx_, new objc::Id(object));
    duk_put_prop_string(ctx_, handle, detail::kObjectPointerKey);
    duk_freeze(ctx_, handle);
  }

  ScriptEngine& engine_;
  duk_context* ctx_;
};

}  // namespace

objc::Value toNative(ScriptEngine& engine, int index, const ToNative& how) {
  return FromScript(engine, how).convert(index, 0);
}

void pushScriptValue(ScriptEngine& engine, const objc::Value& value) {
  duk_context* ctx = engine.context();
  duk_idx_t top = duk_get_top(ctx);
  try {
    ToScript(engine).push(value, 0);
  } catch (...) {
    duk_set_top(ctx, top);
    throw;
  }
}

bool isPlainObject(ScriptEngine& engine, int index) {
  duk_context* ctx = engine.context();
  if (!duk_is_object(ctx, index) || duk_is_function(ctx, index) || duk_is_array(ctx, index) ||
      duk_is_buffer_data(ctx, index)) {
    return false;
  }
  return prototypeIs(ctx, index, kObjectPrototypeKey) || hasNoPrototype(ctx, index);
}

bool isFunction(ScriptEngine& engine, int index) {
  return duk_is_function(engine.context(), index);
}

std::string ownDescription(const objc::Object& object) {
  std::string description = object.description();
  return description == object.objc::Object::description() ? std::string() : description;
}

bool pushCallbackFunction(ScriptEngine& engine, std::uint64_t id) {
  duk_context* ctx = engine.context();
  pushStashEntry(ctx, kCallbacksKey);
  duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(id));
  duk_remove(ctx, -2);
  if (duk_is_function(ctx, -1))
    return true;
  duk_pop(ctx);
  return false;
}

void forgetCallbackFunction(ScriptEngine& engine, std::uint64_t id) {
  duk_context* ctx = engine.context();
  pushStashEntry(ctx, kCallbacksKey);
  duk_del_prop_index(ctx, -1, static_cast<duk_uarridx_t>(id));
  duk_pop(ctx);
}

void installConversion(ScriptEngine& engine) {
  duk_context* ctx = engine.context();
  duk_push_heap_stash(ctx);
  duk_push_bare_object(ctx);
  duk_put_prop_string(ctx, -2, kCallbacksKey);

  duk_get_global_string(ctx, "Object");
  duk_get_prop_string(ctx, -1, "prototype");
  duk_put_prop_string(ctx, -3, kObjectPrototypeKey);
  duk_pop(ctx);
  detail::keepOwnKeysFunction(ctx);

  duk_push_object(ctx);  // the handles' prototype
  duk_push_c_function(ctx, finalizeHandle, 1);
  duk_set_finalizer(ctx, -2);
  duk_put_prop_string(ctx, -2, kHandlePrototypeKey);
  duk_pop(ctx);
}

}  // namespace script
