#include "modules/docchooser/choose_file.h"

#include <utility>

#include "host/host_platform.h"
#include "host/script_callback.h"
#include "modules/docchooser/native_code.h"
#include "platform/uikit/view_controller.h"

namespace sieveport {

namespace {

using Options = ChooseFileOptionsJSONObject;

// Invokes the options object's function, as it is set now, with the one value.
void forward(const Options& options, const records::CallbackOption& option, objc::Value value) {
  if (auto callback = options.get(option))
    callback->invoke({std::move(value)});
}

}  // namespace

void chooseFileFromModuleByJs(std::shared_ptr<ChooseFileOptionsJSONObject> options) {
  ChooseFileFunction choose = chooseFileFromModule();
  if (!options)
    options = ChooseFileOptionsJSONObject::make();
  auto success = ChooseFileOptions::success.wrap([options](std::shared_ptr<ChooseFileResult> r) {
    forward(*options, Options::success, objc::Value(std::move(r)));
  });
  auto fail = ChooseFileOptions::fail.wrap([options](std::shared_ptr<ChooseFileFail> failure) {
    forward(*options, Options::fail, objc::Value(std::move(failure)));
  });
  auto complete = ChooseFileOptions::complete.wrap(
      [options](objc::Value value) { forward(*options, Options::complete, std::move(value)); });
  // Each forwarder has its field's type, so the construction cannot be refused.
  std::shared_ptr<ChooseFileOptions> record = ChooseFileOptions::build({
      {"success", objc::Value(std::move(success))},
      {"fail", objc::Value(std::move(fail))},
      {"complete", objc::Value(std::move(complete))},
  });
  choose(std::move(record));
}

ChooseFileFunction chooseFileFromModule() {
  return ChooserState::chooseFileFromModule();
}

void setChooseFileFromModule(ChooseFileFunction function) {
  // The previous function is released here, after the lock is let go.
  auto previous = ChooserState::exchangeChooseFileFromModule(std::move(function));
}

void defaultChooseFileFromModule(std::shared_ptr<ChooseFileOptions> options) {
  NativeCode::setCurrentViewController(host::HostPlatform::activeViewController());
  NativeCode::openFilePicker(
      [options = std::move(options)](std::optional<std::string> path, std::int64_t size) {
        answerChoice(*options, path, size);
      });
}

void answerChoice(const ChooseFileOptions& options, const std::optional<std::string>& path,
                  std::int64_t size) {
  // The path as the file system gives it, spaces and all: nothing is percent-encoded.
  auto result = ChooseFileResult::build({
      {"size", objc::Value(size)},
      {"path", objc::Value("file://" + path.value_or(""))},
      {"name", objc::Value("")},
  });
  if (auto success = options.get(ChooseFileOptions::success))
    (*success)(result);
  if (auto complete = options.get(ChooseFileOptions::complete))
    (*complete)(objc::Value(result));
}

}  // namespace sieveport
