// Registers ZjHybAppsFlyerModule with the object runtime when the program loads: its exported
// methods, declared once with their export-table numbers, and the activation handler the
// notification center calls by selector. Arguments are read here, through the shared reader:
// a callback that is no function, and an argument of a kind the bridge cannot answer for, are
// refused as script errors naming the method and the argument; options of the wrong kind are
// answered as a failure through the callback.

#include <optional>
#include <utility>

#include "attribution/answers.h"
#include "attribution/zj_hyb_apps_flyer_module.h"
#include "host/exported_methods.h"
#include "platform/objc/runtime.h"

namespace attribution {

namespace {

using objc::ArgumentReader;
using Module = ZjHybAppsFlyerModule;

// The script's function, or none when the script passed none (its answer is then dropped).
Callback callbackAt(const ArgumentReader& in, std::size_t index) {
  return in.optionalCallback<host::BridgeCallback>(index, "callback");
}

// The options object at 0: an object, or none when absent or null. Options of another kind
// are answered through `callback` as a failure, and none is read.
std::optional<std::optional<objc::Dictionary>> optionsOrAnswer(const ArgumentReader& in,
                                                               const Callback& callback,
                                                               bool repeats) {
  try {
    return in.dictionary(0, "options");
  } catch (const objc::ArgumentError& refused) {
    answer(callback, failureResult(refused.reason()), repeats);
    return std::nullopt;
  }
}

host::ExportedMethods<Module> exportedMethods() {
  host::ExportedMethods<Module> exports;
  exports
      .on(17, "onAppOpenAttribution:withCallback:",
          [](Module& m, ArgumentReader& in) {
            m.onAppOpenAttributionWithCallback(callbackAt(in, 1));
          })
      .on(22, "registerDeepLink:withCallback:",
          [](Module& m, ArgumentReader& in) { m.registerDeepLinkWithCallback(callbackAt(in, 1)); })
      .on(27, "setCustomerUserId:cb:",
          [](Module& m, ArgumentReader& in) {
            m.setCustomerUserIdCb(in.raw(0), callbackAt(in, 1));
          })
      .on(33, "getSdkVersion:",
          [](Module& m, ArgumentReader& in) { m.getSdkVersion(callbackAt(in, 0)); })
      .on(38, "getAppsFlyerUID:",
          [](Module& m, ArgumentReader& in) { m.getAppsFlyerUID(callbackAt(in, 0)); })
      .on(43, "setAppInviteOneLinkID:withCallback:",
          [](Module& m, ArgumentReader& in) {
            m.setAppInviteOneLinkIDWithCallback(in.raw(0), callbackAt(in, 1));
          })
      .on(49, "setOneLinkCustomDomain:withCallback:",
          [](Module& m, ArgumentReader& in) {
            m.setOneLinkCustomDomainWithCallback(in.raw(0), callbackAt(in, 1));
          })
      .on(55, "setCurrencyCode:withCallback:",
          [](Module& m, ArgumentReader& in) { m.setCurrencyCodeWithCallback(callbackAt(in, 1)); })
      .on(61, "registerUninstall:",
          [](Module& m, ArgumentReader& in) { m.registerUninstall(in.optionalText(0, "token")); })
      .on(66, "generateInviteLink:withCallback:",
          [](Module& m, ArgumentReader& in) {
            Callback callback = callbackAt(in, 1);
            // Null options make no link and get no answer; absent ones make a bare link.
            if (in.raw(0).isNull())
              return;
            if (auto options = optionsOrAnswer(in, callback, false))
              m.generateInviteLinkWithCallback(options->value_or(objc::Dictionary{}),
                                               std::move(callback));
          })
      .on(100, "initSdk:withCallback:",
          [](Module& m, ArgumentReader& in) {
            Callback callback = callbackAt(in, 1);
            if (auto options = optionsOrAnswer(in, callback, true))
              m.initSdkWithCallback(std::move(*options), std::move(callback));
          })
      .on(111, "logEvent:withCallback:",
          [](Module& m, ArgumentReader& in) {
            Callback callback = callbackAt(in, 1);
            if (auto options = optionsOrAnswer(in, callback, false))
              m.logEventWithCallback(std::move(*options), std::move(callback));
          })
      .on(130, "logInvite:data:", [](Module& m, ArgumentReader& in) {
        m.logInviteData(in.raw(0), in.dictionary(1, "parameters"));
      });
  exports.methods().on("sendLaunch:", [](Module& m, ArgumentReader& in) {
    m.sendLaunch(in.object<foundation::NSNotification>(0, "notification"));
  });
  return exports;
}

[[maybe_unused]] const bool registered = [] {
  const host::ExportedMethods<Module> exports = exportedMethods();
  objc::Runtime::shared().registerClass(
      {.name = std::string(Module::kClassName),
       .superclass = std::string(host::ScriptModuleBase::kClassName),
       .factory = [] { return objc::Id(std::make_shared<Module>()); },
       .classMethods = exports.exportTable(),
       .instanceMethods = exports.methods().selectors()});
  return true;
}();

}  // namespace

}  // namespace attribution
