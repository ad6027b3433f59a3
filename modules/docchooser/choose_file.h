#pragma once
// The script-facing side of the document chooser.
//
// chooseFileFromModuleByJs (the adapter the entry class calls) wraps the options object's
// three script functions in forwarders, builds ChooseFileOptions from them and runs the
// function in the chooseFileFromModule slot. A forwarder reads its property of the options
// object when it is called, so a function the host sets after the call is the one invoked.
//
// The slot is public and replaceable; its default, defaultChooseFileFromModule, takes the
// view controller the app shows now, opens the picker (native_code.h) and answers through
// success and then complete with one ChooseFileResult ("size", "path" = "file://" + path,
// "name" = ""), or not at all after a cancel or a failed copy. `fail` is never called.
//
// Threads: the adapter and the default run on the caller's thread to the end; the answer
// comes on the main thread after a pick, or at once on the caller's thread when the app shows
// no view controller. The slot is read and replaced under chooserStateLock.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "modules/docchooser/chooser_records.h"
#include "modules/docchooser/chooser_state.h"

namespace sieveport {

// An options object the host left empty, or none at all, still gets a picker and a copy;
// the answer then reaches nobody.
void chooseFileFromModuleByJs(std::shared_ptr<ChooseFileOptionsJSONObject> options);

// The slot: its function now, and replacing it (an empty function throws
// std::invalid_argument). Both safe from any thread.
ChooseFileFunction chooseFileFromModule();
void setChooseFileFromModule(ChooseFileFunction function);

// The slot's value at load.
void defaultChooseFileFromModule(std::shared_ptr<ChooseFileOptions> options);

// The answer of a choice: builds the result record from the path (none: no copy) and the size,
// then calls the options' success and complete closures with it, in that order.
void answerChoice(const ChooseFileOptions& options, const std::optional<std::string>& path,
                  std::int64_t size);

}  // namespace sieveport
