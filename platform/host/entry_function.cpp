/*
 * Recognises class-method selectors that stand for script functions and splits them into a name
 * and an argument count; entryFunctionsOf applies that test to a class's own selectors and keeps
 * the matches in the order the runtime returns them.
 */
#include "platform/host/entry_function.h"

#include "platform/objc/runtime.h"

namespace host {

namespace {
constexpr std::string_view kEntryPrefix = "s_";
constexpr std::string_view kEntrySuffix = "ByJs";
}  // namespace

std::optional<EntryFunction> entryFunction(std::string_view selector) {
  if (!selector.starts_with(kEntryPrefix))
    return std::nullopt;
  auto colons = selector.find(':');
  std::string_view head = selector.substr(0, colons);
  std::string_view tail = colons == std::string_view::npos ? "" : selector.substr(colons);
  // The tail must be only colons and the name between prefix and suffix non-empty:
  // "s_sk2PurchaseByJs::::" gives sk2Purchase with arity 4, "s_fooByJs" gives arity 0, while
  // "s_ByJs" and "s_fooByJs:x:" are rejected.
  if (tail.find_first_not_of(':') != std::string_view::npos || !head.ends_with(kEntrySuffix) ||
      head.size() <= kEntryPrefix.size() + kEntrySuffix.size()) {
    return std::nullopt;
  }
  std::string_view name =
      head.substr(kEntryPrefix.size(), head.size() - kEntryPrefix.size() - kEntrySuffix.size());
  return EntryFunction{std::string(name), std::string(selector), tail.size()};
}

std::vector<EntryFunction> entryFunctionsOf(std::string_view className) {
  std::vector<EntryFunction> functions;
  for (const auto& selector : objc::Runtime::shared().ownClassSelectors(className)) {
    if (auto function = entryFunction(selector))
      functions.push_back(std::move(*function));
  }
  return functions;
}

}  // namespace host
