// The script boundary: scripts that call all five modules through the stand-in host with
// arguments of every kind (numbers at their edges, texts of any characters, arrays, objects,
// null, undefined, functions, nesting, values shared between calls and objects that contain
// themselves, proxies answering odd array lengths, texts of emoji around the size limit), run
// one after another in one process against the app bundle's configuration.
// Each run ends as a program run does (sim.exit, an uncaught error, or nothing more that can
// happen), bounded in time; whatever the values, nothing crashes and no run is left half done.
//
// Input: bytes from which the script is generated (see ScriptMaker); the script is printed
// when the target runs with LANTHOR_FUZZ_PRINT_SCRIPT set, to read a find.

#include <fuzzer/FuzzedDataProvider.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/concurrency/task.h"
#include "platform/dispatch/main_queue.h"
#include "platform/host/console_capture.h"
#include "platform/host/module_configuration.h"
#include "platform/host/module_host.h"
#include "platform/script/diagnostics.h"
#include "platform/script/script_engine.h"
#include "platform/script/sim_registry.h"

namespace {

struct ModuleFunctions {
  const char* module;
  std::vector<const char*> functions;
};

const ModuleFunctions kModules[] = {
    {"purchase",
     {"sk2GetSupportInfo", "sk2QueryProducts", "sk2Purchase", "sk2FinishTransaction",
      "sk2GetCurrentEntitlements", "sk2RestorePurchases", "sk2ShowManageSubscriptions",
      "sk2StartTransactionListener", "sk2StopTransactionListener"}},
    {"signin", {"signIn", "isLoggedIn", "getCurrentUser", "getIdToken", "signOut", "isSupportGMS"}},
    {"appsflyer",
     {"initSdk", "registerDeepLink", "onAppOpenAttribution", "logEvent", "generateInviteLink",
      "logInvite", "setCustomerUserId", "setCurrencyCode", "setAppInviteOneLinkID",
      "setOneLinkCustomDomain", "registerUninstall", "getSdkVersion", "getAppsFlyerUID"}},
    {"docchooser", {"chooseFileFromModule"}},
    {"phonehint", {"markTelephoneField", "isPhoneHintSupported", "requestPhoneHint"}},
};

// What the world around the app may do between calls; each may be refused (nothing waits).
const char* const kSimCalls[] = {
    "sim.picker.cancel()",
    "sim.picker.pick('files/proof-of-address.txt')",
    "sim.google.cancelSignIn()",
    "sim.appsflyer.completeEventLog()",
    "sim.appsflyer.answerInviteLink(null)",
    "sim.store.nextPurchase('pending')",
    "sim.store.nextPurchase('cancelled')",
    "sim.os.openURL('lanthor://open?x=1')",
    "sim.exit(0)",
    // What the script passed comes back inside the attribution bridge's answers.
    "sim.appsflyer.deliverConversionData({data: shared[0], more: shared[1]})",
    "sim.appsflyer.deliverDeepLink({status: 'found', clickEvent: {value: shared[2]}})",
    "sim.store.verify(shared[3])",
};

const char* const kKeys[] = {
    "serverClientId",
    "success",
    "fail",
    "complete",
    "devKey",
    "appId",
    "isDebug",
    "timeToWaitForATTUserAuthorization",
    "onInstallConversionDataListener",
    "onDeepLinkListener",
    "eventName",
    "eventValues",
    "channel",
    "customerID",
    "campaign",
    "userParams",
    "deeplinkPath",
    "brandDomain",
    "documentTypes",
    "mode",
    "id",
    "quantity",
    "appAccountToken",
    "__proto__",
    "length",
    "constructor",
    "className",
};

const char* const kNumbers[] = {
    "0",
    "-0",
    "1",
    "-1",
    "0.5",
    "NaN",
    "Infinity",
    "-Infinity",
    "2147483647",
    "-2147483649",
    "4294967296",
    "9007199254740992",
    "9007199254740993",
    "1e308",
    "-1e308",
    "5e-324",
    "1e21",
    "18446744073709551616",
};

// Makes the script from the fuzzer's bytes. Every statement is one of the menu's; nothing
// in it loops, so a run's time is bounded by what the modules and timers do.
class ScriptMaker {
 public:
  explicit ScriptMaker(FuzzedDataProvider& data) : data_(data) {}

  std::string make() {
    std::string script =
        "var shared = [];\n"
        "var m = {};\n"
        "host.modules().forEach(function (name) { m[name] = host.require(name); });\n"
        // A listener a run before left running would keep every later run going. The call
        // takes no arguments: given any, it is refused and stops nothing.
        "m.purchase.sk2StopTransactionListener();\n";
    int statements = data_.ConsumeIntegralInRange(1, 12);
    for (int i = 0; i < statements && data_.remaining_bytes() > 0; ++i)
      script += statement(0) + "\n";
    return script;
  }

 private:
  std::string statement(int depth) {
    switch (data_.ConsumeIntegralInRange(0, 9)) {
      case 0:
        return "shared.push(" + value(depth) + ");";
      case 1:
        return std::string("try { ") + pick(kSimCalls) + "; } catch (e) {}";
      case 2:
        return "setTimeout(function () { " + statement(depth + 1) + " }, " +
               std::to_string(data_.ConsumeIntegralInRange(0, 20)) + ");";
      case 3:
        return call(depth);  // uncaught: a refusal ends the run with status 1
      default:
        return "try { " + call(depth) + " } catch (e) { shared.push(e); }";
    }
  }

  std::string call(int depth) {
    const ModuleFunctions& module = pick(kModules);
    std::string text =
        std::string("m.") + module.module + "." +
        module
            .functions[data_.ConsumeIntegralInRange<std::size_t>(0, module.functions.size() - 1)] +
        "(";
    int count = data_.ConsumeIntegralInRange(0, 5);
    for (int i = 0; i < count; ++i)
      text += (i ? ", " : "") + value(depth + 1);
    return "shared.push(" + text + "));";
  }

  std::string value(int depth) {
    int limit = depth >= 3 ? 6 : 14;
    switch (data_.ConsumeIntegralInRange(0, limit)) {
      case 0:
        return "undefined";
      case 1:
        return "null";
      case 2:
        return data_.ConsumeBool() ? "true" : "false";
      case 3:
        return pick(kNumbers);
      case 4:
        return std::to_string(data_.ConsumeIntegral<std::int32_t>());
      case 5:
        return text(data_.ConsumeRandomLengthString(24));
      case 6:
        return "shared[" + std::to_string(data_.ConsumeIntegralInRange(0, 8)) + "]";
      case 7: {
        std::string items = "[";
        int count = data_.ConsumeIntegralInRange(0, 4);
        for (int i = 0; i < count; ++i)
          items += (i ? ", " : "") + value(depth + 1);
        return items + "]";
      }
      case 8:
      case 9: {
        std::string object = "{";
        int count = data_.ConsumeIntegralInRange(0, 4);
        for (int i = 0; i < count; ++i) {
          std::string key =
              data_.ConsumeBool() ? std::string(pick(kKeys)) : data_.ConsumeRandomLengthString(8);
          object += (i ? ", " : "") + text(key) + ": " + value(depth + 1);
        }
        return object + "}";
      }
      case 10:
        return "function (a, b) { " + statement(depth + 1) + " }";
      case 11:
        return "(function () { var o = {}; o.self = o; o.list = [o]; return o; })()";
      case 12:
        return "new Uint8Array([1, 2, 255])";
      case 13: {
        // Nesting deeper than any app would, built without a loop in the script.
        std::string nested = "0";
        int levels = data_.ConsumeIntegralInRange(1, 300);
        for (int i = 0; i < levels; ++i)
          nested = "[" + nested + "]";
        return nested;
      }
      default:
        return oddValue();
    }
  }

  // Values at the edges of what crosses: objects of other kinds, arrays whose length a proxy
  // answers, texts of characters beyond the basic plane (built without a loop).
  std::string oddValue() {
    static const char* const kLengths[] = {"2",  "1e300", "Infinity", "-Infinity", "NaN",
                                           "-1", "2.5",   "'2'",      "100000",    "4294967296"};
    // An emoji doubled this often: 2^16 of them are 256 KiB in UTF-8 and 384 KiB as the
    // engine holds them, so that one text shared in many places reaches the size limit.
    static const int kDoublings[] = {0, 4, 12, 16};
    switch (data_.ConsumeIntegralInRange(0, 5)) {
      case 0:
        return "Object.create(shared[0] || null)";
      case 1:
        return "new Date(0)";
      case 2:
        return std::string("new Proxy([1, 'a'], {get: function (t, k) { return k === 'length' ? ") +
               pick(kLengths) + " : t[k]; }})";
      case 3: {
        std::string doubled = "(function () { var s = '\\ud83d\\ude00'; ";
        for (int i = pick(kDoublings); i > 0; --i)
          doubled += "s += s; ";
        return doubled + "return s; })()";
      }
      case 4:
        return "new Error('x')";
      default:
        return "Object.create({a: 1})";
    }
  }

  // A script string literal of any bytes: everything but letters and digits escaped.
  static std::string text(const std::string& raw) {
    static const char* hex = "0123456789abcdef";
    std::string literal = "'";
    for (unsigned char c : raw) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        literal += static_cast<char>(c);
      } else {
        literal += "\\x";
        literal += hex[c >> 4];
        literal += hex[c & 0xF];
      }
    }
    return literal + "'";
  }

  template <class T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[data_.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
  }

  FuzzedDataProvider& data_;
};

// A run ends once nothing is outstanding for a few turns in a row, as a program run does, or
// at sim.exit or an uncaught error; past the time bound it is ended from outside. A run that
// can end by itself mostly does so within tens of milliseconds; only timers nested many levels
// deep (each waits up to 20 ms) take longer.
constexpr auto kRunBound = std::chrono::seconds(1);
constexpr int kIdleTurnsToEnd = 3;
// A run whose only outstanding work is tasks, with no timer, callback or other thread left to
// wake them (a transaction listener waits for updates only the script could bring about),
// cannot end by itself: once it has stood so for this many turns it is ended as the bound
// would end it, only sooner. Most fuzzing time went on such runs waiting out the bound.
constexpr int kStalledTurnsToEnd = 50;

// Whether the only outstanding work is tasks.
bool onlyTasksOutstanding(const std::vector<dispatch::PendingWork>& pending) {
  return pending.size() == 1 && pending.front().count == concurrency::runningTasks();
}

std::shared_ptr<host::ModuleHost> modules;

void runScript(const std::string& source) {
  std::optional<int> status;
  auto engine = script::ScriptEngine::create(
      {.modules = modules, .onEnd = [&status](int code) { status = code; }});
  if (!engine->run(source, "app.js") && !status) {
    std::fprintf(stderr, "script boundary: the script did not run:\n%s\n", source.c_str());
    std::abort();
  }
  if (status == script::kStatusBundleProblem) {
    std::fprintf(stderr, "script boundary: the generated script did not compile:\n%s\n",
                 source.c_str());
    std::abort();
  }
  auto& queue = dispatch::MainQueue::shared();
  auto deadline = std::chrono::steady_clock::now() + kRunBound;
  int idleTurns = 0;
  int stalledTurns = 0;
  while (!status && idleTurns < kIdleTurnsToEnd && stalledTurns < kStalledTurnsToEnd &&
         std::chrono::steady_clock::now() < deadline) {
    queue.runUntil([] { return false; }, std::chrono::milliseconds(2));
    auto pending = dispatch::pendingWork();
    idleTurns = pending.empty() ? idleTurns + 1 : 0;
    stalledTurns = onlyTasksOutstanding(pending) ? stalledTurns + 1 : 0;
  }
  if (!status)
    engine->end(0);
  engine.reset();
  queue.drain();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  dispatch::MainQueue::shared().makeCurrentThreadMain();
  const std::filesystem::path bundle = FUZZ_TARGET_DIR "/../../app";
  auto configuration = host::ModuleConfiguration::load(bundle / "modules.json");
  modules = std::make_shared<host::ModuleHost>(std::move(*configuration));
  for (const auto& problem : modules->load())
    std::fprintf(stderr, "script boundary: %s\n", problem.c_str());
  // The stand-ins read the bundle's files (the store's products, the Firebase app).
  for (const auto& section : script::registeredSimSections()) {
    if (section.launch)
      section.launch(bundle);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  std::string source = ScriptMaker(provider).make();
  if (std::getenv("LANTHOR_FUZZ_PRINT_SCRIPT"))
    std::fprintf(stderr, "%s\n", source.c_str());
  host::ConsoleCapture console;
  script::DiagnosticsCapture diagnostics;
  runScript(source);
  return 0;
}
