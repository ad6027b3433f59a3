#include "platform/script/duk_support.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace script::detail {

namespace {

// The heap stash's entry for the engine's own Object.keys.
constexpr const char* kOwnKeysFunctionKey = "ownKeys";

// The protected bodies below hold no C++ object with a destructor: Duktape may longjmp out of
// them, back to the duk_safe_call that runs them.

duk_ret_t getPropertyBody(duk_context* ctx, void*) {
  duk_get_prop(ctx, -2);  // [object key] -> [object value]
  return 1;
}

// A safe call's body sees the whole stack, its arguments on top.

duk_ret_t ownKeysBody(duk_context* ctx, void*) {
  // [... object] -> [... keys], by the engine's own Object.keys as it was at the start (a
  // script may replace the global one). It makes the array at its final size, where an
  // enumeration read key by key would look each key up again as it goes.
  duk_push_heap_stash(ctx);
  duk_get_prop_string(ctx, -1, kOwnKeysFunctionKey);
  duk_remove(ctx, -2);
  duk_swap_top(ctx, -2);
  duk_call(ctx, 1);
  return 1;
}

duk_ret_t readEntriesBody(duk_context* ctx, void* udata) {
  const auto* slots = static_cast<const EntrySlots*>(udata);
  for (duk_uarridx_t i = 0; i < slots->count; ++i) {
    duk_get_prop_index(ctx, slots->keys, i);  // a dense array of texts: no getter runs
    duk_get_prop(ctx, slots->object);
    duk_replace(ctx, slots->values + static_cast<duk_idx_t>(i));
  }
  return 0;
}

duk_ret_t lengthBody(duk_context* ctx, void*) {
  duk_get_prop_string(ctx, -1, "length");
  return 1;
}

duk_ret_t constructorNameBody(duk_context* ctx, void*) {
  duk_get_prop_string(ctx, -1, "constructor");
  if (!duk_is_object(ctx, -1)) {
    duk_push_undefined(ctx);
    return 1;
  }
  duk_get_prop_string(ctx, -1, "name");
  return 1;
}

// Pops the error on top of the stack and throws it as a ScriptFailure.
[[noreturn]] void throwTop(duk_context* ctx) {
  std::string message = toText(ctx, -1);
  duk_pop(ctx);
  throw ScriptFailure(message);
}

void protectedCall(duk_context* ctx, duk_safe_call_function body, duk_idx_t nargs,
                   void* udata = nullptr) {
  if (duk_safe_call(ctx, body, udata, nargs, 1) != DUK_EXEC_SUCCESS)
    throwTop(ctx);
}

bool isInternalFrame(std::string_view line) {
  return line.ends_with(" internal");
}

// Drops Duktape's frame flags, which say nothing to a script's author.
std::string withoutFrameFlags(std::string line) {
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (std::string_view flag : {" preventsyield", " strict"}) {
      if (line.ends_with(flag)) {
        line.resize(line.size() - flag.size());
        dropped = true;
      }
    }
  }
  return line;
}

}  // namespace

void reserveStack(duk_context* ctx, duk_idx_t count) {
  if (!duk_check_stack(ctx, count))
    throw ScriptFailure("the value is nested too deeply");
}

void getProperty(duk_context* ctx, duk_idx_t object) {
  object = duk_normalize_index(ctx, object);
  reserveStack(ctx, 4);
  duk_dup(ctx, object);
  duk_swap_top(ctx, -2);  // [... object key]
  protectedCall(ctx, getPropertyBody, 2);
}

void pushOwnKeys(duk_context* ctx, duk_idx_t object) {
  object = duk_normalize_index(ctx, object);
  reserveStack(ctx, 6);
  duk_dup(ctx, object);
  protectedCall(ctx, ownKeysBody, 1);
}

void readEntries(duk_context* ctx, EntrySlots slots) {
  reserveStack(ctx, 4);
  // One result, which a failure needs for its error.
  protectedCall(ctx, readEntriesBody, 0, &slots);
  duk_pop(ctx);
}

void keepOwnKeysFunction(duk_context* ctx) {
  duk_push_heap_stash(ctx);
  duk_get_global_string(ctx, "Object");
  duk_get_prop_string(ctx, -1, "keys");
  duk_remove(ctx, -2);
  duk_put_prop_string(ctx, -2, kOwnKeysFunctionKey);
  duk_pop(ctx);
}

void pushLength(duk_context* ctx, duk_idx_t array) {
  reserveStack(ctx, 4);
  duk_dup(ctx, array);
  protectedCall(ctx, lengthBody, 1);
}

std::string kindOf(duk_context* ctx, duk_idx_t index) {
  switch (duk_get_type(ctx, index)) {
    case DUK_TYPE_UNDEFINED:
    case DUK_TYPE_NONE:
      return "undefined";
    case DUK_TYPE_NULL:
      return "null";
    case DUK_TYPE_BOOLEAN:
      return "a boolean";
    case DUK_TYPE_NUMBER:
      return "a number";
    case DUK_TYPE_STRING:
      return duk_is_symbol(ctx, index) ? "a symbol" : "a string";
    case DUK_TYPE_LIGHTFUNC:
      return "a function";
    case DUK_TYPE_OBJECT:
      return duk_is_function(ctx, index) ? "a function" : "an object";
    default:
      return "an object";  // a plain buffer or a pointer, which scripts meet as objects
  }
}

std::string constructorName(duk_context* ctx, duk_idx_t object) {
  reserveStack(ctx, 4);
  duk_dup(ctx, object);
  try {
    protectedCall(ctx, constructorNameBody, 1);
  } catch (const ScriptFailure&) {
    return "object";
  }
  std::string name = duk_is_string(ctx, -1) ? stringValue(ctx, -1) : "";
  duk_pop(ctx);
  return name.empty() ? "object" : name;
}

void defineProperty(duk_context* ctx, duk_idx_t object, std::string_view key) {
  object = duk_normalize_index(ctx, object);
  pushText(ctx, key);
  duk_swap_top(ctx, -2);  // [... key value]
  duk_def_prop(ctx, object, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WEC);
}

void defineIndex(duk_context* ctx, duk_idx_t array, duk_uarridx_t index) {
  array = duk_normalize_index(ctx, array);
  duk_push_uint(ctx, index);
  duk_swap_top(ctx, -2);
  duk_def_prop(ctx, array, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_SET_WEC);
}

void defineFrozenGlobal(duk_context* ctx, std::string_view name) {
  duk_freeze(ctx, -1);
  duk_push_global_object(ctx);
  duk_swap_top(ctx, -2);
  defineProperty(ctx, -2, name);
  duk_pop(ctx);
}

std::string toText(duk_context* ctx, duk_idx_t index) {
  duk_size_t size = 0;
  duk_dup(ctx, index);
  const char* text = duk_safe_to_lstring(ctx, -1, &size);
  std::string result = cesuToUtf8(std::string_view(text, size));
  duk_pop(ctx);
  return result;
}

std::string stringValue(duk_context* ctx, duk_idx_t index) {
  duk_size_t size = 0;
  const char* text = duk_get_lstring(ctx, index, &size);
  return text ? cesuToUtf8(std::string_view(text, size)) : std::string();
}

std::string errorReport(duk_context* ctx, duk_idx_t index) {
  duk_dup(ctx, index);
  std::string trace = cesuToUtf8(duk_safe_to_stacktrace(ctx, -1));
  duk_pop(ctx);
  std::istringstream lines(trace);
  std::string line;
  std::string report;
  while (std::getline(lines, line)) {
    if (isInternalFrame(line))
      continue;
    if (!report.empty())
      report += '\n';
    report += withoutFrameFlags(line);
  }
  return report;
}

namespace {
// Whether a surrogate pair starts at `i`: a high surrogate ED A0..AF xx followed by a low
// surrogate ED B0..BF xx, six bytes that are one four-byte sequence in UTF-8.
bool surrogatePairAt(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  return i + 5 < text.size() && byte(i) == 0xED && (byte(i + 1) & 0xF0) == 0xA0 &&
         byte(i + 3) == 0xED && (byte(i + 4) & 0xF0) == 0xB0;
}
}  // namespace

std::string cesuToUtf8(std::string_view text) {
  // Surrogates start with ED; most texts have none and are UTF-8 already.
  std::size_t first = text.find('\xED');
  if (first == std::string_view::npos)
    return std::string(text);
  std::string out(utf8Size(text), '\0');
  char* to = out.data();
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  std::size_t copied = 0;  // what lies before is in `out`
  for (std::size_t i = first; i != std::string_view::npos; i = text.find('\xED', i)) {
    if (!surrogatePairAt(text, i)) {
      ++i;
      continue;
    }
    to = std::copy(text.begin() + copied, text.begin() + i, to);
    unsigned high = 0xD000u | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
    unsigned low = 0xD000u | ((byte(i + 4) & 0x3Fu) << 6) | (byte(i + 5) & 0x3Fu);
    unsigned code = 0x10000u + ((high - 0xD800u) << 10) + (low - 0xDC00u);
    *to++ = static_cast<char>(0xF0u | (code >> 18));
    *to++ = static_cast<char>(0x80u | ((code >> 12) & 0x3Fu));
    *to++ = static_cast<char>(0x80u | ((code >> 6) & 0x3Fu));
    *to++ = static_cast<char>(0x80u | (code & 0x3Fu));
    i += 6;
    copied = i;
  }
  std::copy(text.begin() + copied, text.end(), to);
  return out;
}

std::size_t utf8Size(std::string_view text) {
  std::size_t size = text.size();
  for (std::size_t i = text.find('\xED'); i != std::string_view::npos;) {
    bool pair = surrogatePairAt(text, i);
    size -= pair ? 2 : 0;
    i = text.find('\xED', i + (pair ? 6 : 1));
  }
  return size;
}

namespace {
// Where the first byte from `from` on lies that may begin a four-byte sequence, the only
// sequences CESU-8 writes otherwise; the text's size when there is none, as in most texts.
std::size_t nextFourByteLead(std::string_view text, std::size_t from) {
  for (; from < text.size(); ++from) {
    if (static_cast<unsigned char>(text[from]) >= 0xF0)
      return from;
  }
  return text.size();
}
}  // namespace

std::string utf8ToCesu(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  auto surrogate = [&](unsigned unit) {
    out += static_cast<char>(0xE0u | (unit >> 12));
    out += static_cast<char>(0x80u | ((unit >> 6) & 0x3Fu));
    out += static_cast<char>(0x80u | (unit & 0x3Fu));
  };
  for (std::size_t i = 0; i < text.size();) {
    // What comes before the next possible four-byte sequence is the same in both.
    std::size_t lead = nextFourByteLead(text, i);
    out.append(text.substr(i, lead - i));
    i = lead;
    if (i == text.size())
      break;
    if (byte(i) <= 0xF4 && i + 3 < text.size() && (byte(i + 1) & 0xC0) == 0x80 &&
        (byte(i + 2) & 0xC0) == 0x80 && (byte(i + 3) & 0xC0) == 0x80) {
      unsigned code = ((byte(i) & 0x07u) << 18) | ((byte(i + 1) & 0x3Fu) << 12) |
                      ((byte(i + 2) & 0x3Fu) << 6) | (byte(i + 3) & 0x3Fu);
      if (code >= 0x10000u && code <= 0x10FFFFu) {
        code -= 0x10000u;
        surrogate(0xD800u + (code >> 10));
        surrogate(0xDC00u + (code & 0x3FFu));
        i += 4;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

void pushText(duk_context* ctx, std::string_view text) {
  // A text without four-byte sequences is the same in CESU-8: pushed as it is. The whole
  // text is looked over without stopping early, which the compiler does many bytes a step.
  bool fourByteLead = false;
  for (char c : text)
    fourByteLead |= static_cast<unsigned char>(c) >= 0xF0;
  if (!fourByteLead) {
    duk_push_lstring(ctx, text.data(), text.size());
    return;
  }
  std::string converted = utf8ToCesu(text);
  duk_push_lstring(ctx, converted.data(), converted.size());
}

}  // namespace script::detail
