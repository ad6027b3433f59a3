#pragma once
// Conversion between script values and platform values (objc::Value), both ways.
//
// Script to platform:
//   undefined -> nil; null -> NSNull; booleans -> bool; numbers -> signed integers when they
//   are whole and exact (|n| <= 2^53), doubles otherwise; strings -> texts (UTF-8);
//   Uint8Array, ArrayBuffer and other buffers -> bytes; arrays -> arrays; plain objects
//   (object literals, Object.create(null)) -> dictionaries in key order, undefined entries
//   left out; functions -> a callback object of the requested kind; handles -> the object
//   they stand for. Anything else (symbols, dates, class instances, ...) cannot be carried.
//
// Platform to script:
//   nil -> undefined; NSNull -> null; numbers -> numbers (an integer beyond 2^53 cannot be
//   carried exactly and is refused); texts -> strings; bytes -> Uint8Array; arrays and
//   dictionaries -> arrays and plain objects; our own callback objects -> their function;
//   records (ScriptRecord) and ScriptJSONObjects -> plain objects of their present fields;
//   any other object -> a handle: a frozen object { className, description? } that stands
//   for the object and gives it back when passed to native code.
//
// A value that cannot be carried throws detail::ScriptFailure naming it. So does a script value
// too large to carry, found out before it is copied: more than 100,000 values (the value,
// every element and every entry, counted in each place a shared part appears), more than
// 16 MiB of texts, keys and bytes together (as UTF-8), more than kMaxDepthToNative levels, or
// an array whose length is not a whole number. Main thread only.

#include <cstdint>
#include <string>

#include "platform/objc/value.h"

namespace script {

// How far below the value converted a part may lie, each way. Native code hands back what it
// was given wrapped in answers (a result dictionary, an event, a list of calls), so the way
// back to the script takes deeper values, by more than any answer wraps: whatever the script
// could pass in reaches it again.
inline constexpr int kMaxDepthToNative = 128;
inline constexpr int kMaxDepthToScript = 256;

class ScriptEngine;

enum class CallbackKind { Script, Bridge };

struct ToNative {
  CallbackKind callbacks = CallbackKind::Script;
  // Names the callbacks made here in the trace ("purchase.sk2Purchase"); keys and indexes
  // of nested functions are appended.
  std::string label;
};

objc::Value toNative(ScriptEngine& engine, int index, const ToNative& how);
// Pushes the script form of `value` on the engine's stack.
void pushScriptValue(ScriptEngine& engine, const objc::Value& value);

// Whether the script value at `index` is a plain object.
bool isPlainObject(ScriptEngine& engine, int index);
bool isFunction(ScriptEngine& engine, int index);

// The readable text of an object that describes itself (its class has its own description),
// or empty: the default description holds an address, which differs from run to run.
std::string ownDescription(const objc::Object& object);

// Pushes the script function that callback `id` holds; false (nothing pushed) when it is gone.
bool pushCallbackFunction(ScriptEngine& engine, std::uint64_t id);
// Lets the function of a released callback go.
void forgetCallbackFunction(ScriptEngine& engine, std::uint64_t id);

// Installs what conversion needs in a new heap: the handle prototype and its finalizer.
void installConversion(ScriptEngine& engine);

}  // namespace script
