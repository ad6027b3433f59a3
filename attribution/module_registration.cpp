// Registers ZjHybAppsFlyerModule with the object runtime when the program loads: its export
// table for the host, its exported methods, and the activation handler the notification
// center calls by selector. Host values become the module's arguments here.

#include <functional>
#include <map>
#include <string>

#include "attribution/answers.h"
#include "attribution/zj_hyb_apps_flyer_module.h"
#include "platform/objc/runtime.h"

namespace attribution {

namespace {

using objc::arg;
using objc::Args;
using objc::Value;
using Module = ZjHybAppsFlyerModule;

// The export table: number, then the selector the host calls.
const std::map<int, std::string> kExports = {
    {17, "onAppOpenAttribution:withCallback:"},
    {22, "registerDeepLink:withCallback:"},
    {27, "setCustomerUserId:cb:"},
    {33, "getSdkVersion:"},
    {38, "getAppsFlyerUID:"},
    {43, "setAppInviteOneLinkID:withCallback:"},
    {49, "setOneLinkCustomDomain:withCallback:"},
    {55, "setCurrencyCode:withCallback:"},
    {61, "registerUninstall:"},
    {66, "generateInviteLink:withCallback:"},
    {100, "initSdk:withCallback:"},
    {111, "logEvent:withCallback:"},
    {130, "logInvite:data:"},
};

// An instance method of the module; a receiver of another C++ type answers nil.
objc::Method moduleMethod(std::function<void(Module&, Args)> body) {
  return [body = std::move(body)](const objc::Id& self, Args args) -> Value {
    if (auto module = std::dynamic_pointer_cast<Module>(self))
      body(*module, args);
    return Value();
  };
}

std::map<std::string, objc::Method, std::less<>> instanceMethods() {
  return {
      {"onAppOpenAttribution:withCallback:", moduleMethod([](Module& m, Args a) {
         m.onAppOpenAttributionWithCallback(arg(a, 0), callbackFrom(arg(a, 1)));
       })},
      {"registerDeepLink:withCallback:", moduleMethod([](Module& m, Args a) {
         m.registerDeepLinkWithCallback(arg(a, 0), callbackFrom(arg(a, 1)));
       })},
      {"setCustomerUserId:cb:", moduleMethod([](Module& m, Args a) {
         m.setCustomerUserIdCb(arg(a, 0), callbackFrom(arg(a, 1)));
       })},
      {"getSdkVersion:",
       moduleMethod([](Module& m, Args a) { m.getSdkVersion(callbackFrom(arg(a, 0))); })},
      {"getAppsFlyerUID:",
       moduleMethod([](Module& m, Args a) { m.getAppsFlyerUID(callbackFrom(arg(a, 0))); })},
      {"setAppInviteOneLinkID:withCallback:", moduleMethod([](Module& m, Args a) {
         m.setAppInviteOneLinkIDWithCallback(arg(a, 0), callbackFrom(arg(a, 1)));
       })},
      {"setOneLinkCustomDomain:withCallback:", moduleMethod([](Module& m, Args a) {
         m.setOneLinkCustomDomainWithCallback(arg(a, 0), callbackFrom(arg(a, 1)));
       })},
      {"setCurrencyCode:withCallback:", moduleMethod([](Module& m, Args a) {
         m.setCurrencyCodeWithCallback(arg(a, 0), callbackFrom(arg(a, 1)));
       })},
      {"registerUninstall:",
       moduleMethod([](Module& m, Args a) { m.registerUninstall(arg(a, 0)); })},
      {"generateInviteLink:withCallback:", moduleMethod([](Module& m, Args a) {
         m.generateInviteLinkWithCallback(arg(a, 0), callbackFrom(arg(a, 1)));
       })},
      {"initSdk:withCallback:", moduleMethod([](Module& m, Args a) {
         m.initSdkWithCallback(arg(a, 0), callbackFrom(arg(a, 1)));
       })},
      {"logEvent:withCallback:", moduleMethod([](Module& m, Args a) {
         m.logEventWithCallback(arg(a, 0), callbackFrom(arg(a, 1)));
       })},
      {"logInvite:data:",
       moduleMethod([](Module& m, Args a) { m.logInviteData(arg(a, 0), arg(a, 1)); })},
      {"sendLaunch:", moduleMethod([](Module& m, Args a) {
         m.sendLaunch(arg(a, 0).as<foundation::NSNotification>());
       })},
  };
}

std::map<std::string, objc::ClassMethod, std::less<>> exportTable() {
  std::map<std::string, objc::ClassMethod, std::less<>> table;
  for (const auto& [number, selector] : kExports) {
    table.emplace(std::string(host::kExportMethodPrefix) + std::to_string(number),
                  [selector = selector](Args) { return Value(selector); });
  }
  return table;
}

[[maybe_unused]] const bool registered = [] {
  objc::Runtime::shared().registerClass(
      {.name = std::string(Module::kClassName),
       .superclass = std::string(host::ScriptModuleBase::kClassName),
       .factory = [] { return objc::Id(std::make_shared<Module>()); },
       .classMethods = exportTable(),
       .instanceMethods = instanceMethods()});
  return true;
}();

}  // namespace

}  // namespace attribution
