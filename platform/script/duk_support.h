#pragma once
// Duktape helpers for the script engine (internal to platform/script).
//
// Duktape reports errors by longjmp, which skips C++ destructors. So every Duktape operation
// that can throw once the script has had its say (a property read may run a getter, an
// enumeration a proxy trap) runs here under a protected call, and its failure comes back as
// a C++ ScriptFailure after Duktape's own frames are gone. Main thread only, like the engine.

#include <duktape.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace script::detail {

// A failure the script sees as an error whose message is what().
class ScriptFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Hidden keys: scripts cannot name them.
// An array, not a pointer: duk_get_prop_literal takes its size and keeps the key it interns
// for the calls to come.
inline constexpr char kNativePointerKey[] = DUK_HIDDEN_SYMBOL("lanthorNative");
inline constexpr const char* kObjectPointerKey = DUK_HIDDEN_SYMBOL("lanthorObject");

// Room for `count` more values on the stack; ScriptFailure when there is none left.
void reserveStack(duk_context* ctx, duk_idx_t count);

// [... key] -> [... value]: reads object[key], getters and proxy traps included.
void getProperty(duk_context* ctx, duk_idx_t object);
// [...] -> [... keys]: an array of the object's own enumerable text keys, in enumeration order,
// as the script's Object.keys lists them (a proxy's ownKeys trap included).
void pushOwnKeys(duk_context* ctx, duk_idx_t object);
// Where readEntries finds an object's keys and puts its entries: stack indexes, absolute.
struct EntrySlots {
  duk_idx_t object;
  duk_idx_t keys;    // an array of `count` texts, as pushOwnKeys makes it
  duk_idx_t values;  // count slots for their values
  duk_uarridx_t count;
};
// Reads object[key] for every key, getters and proxy traps included, all under one protected
// call, and puts each value in its slot; the slots must lie below the top.
void readEntries(duk_context* ctx, EntrySlots slots);
// Keeps the engine's Object.keys for pushOwnKeys; once, before any script runs.
void keepOwnKeysFunction(duk_context* ctx);
// [...] -> [... length]: the array's length property as it is; a proxy's may be anything.
void pushLength(duk_context* ctx, duk_idx_t array);
// The kind of a script value as the script's typeof names it, with its article: "a string",
// "an object", "undefined", "null".
std::string kindOf(duk_context* ctx, duk_idx_t index);
// The name of the value's constructor ("Date", "Map"), or "object" when it has none.
std::string constructorName(duk_context* ctx, duk_idx_t object);

// Defines object[key] = top as an ordinary data property and pops the value; never runs a
// setter of the prototype chain.
void defineProperty(duk_context* ctx, duk_idx_t object, std::string_view key);
void defineIndex(duk_context* ctx, duk_idx_t array, duk_uarridx_t index);
// Freezes the object on top, makes it the global `name` and pops it.
void defineFrozenGlobal(duk_context* ctx, std::string_view name);

// The value as text (String(value)), never throwing.
std::string toText(duk_context* ctx, duk_idx_t index);
// The text of a string value, with Duktape's surrogate pairs joined into UTF-8.
std::string stringValue(duk_context* ctx, duk_idx_t index);
// An error's stack trace (or the value's text), without Duktape's internal frames.
std::string errorReport(duk_context* ctx, duk_idx_t index);

// Script strings hold characters outside the basic plane as two surrogates, which Duktape
// keeps encoded one by one (CESU-8); the platform wants UTF-8. Both ways:
std::string cesuToUtf8(std::string_view text);
// The size of cesuToUtf8(text), counted without making it.
std::size_t utf8Size(std::string_view text);
std::string utf8ToCesu(std::string_view text);
// Pushes a platform text as a script string.
void pushText(duk_context* ctx, std::string_view text);

}  // namespace script::detail
