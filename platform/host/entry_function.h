#pragma once
// The script functions of a typed-script module's entry class: class methods named
// `s_<function>ByJs` followed by one colon per argument ("s_sk2PurchaseByJs::::" is
// sk2Purchase with four arguments). Stateless; any thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct EntryFunction {
  std::string name;      // "sk2Purchase"
  std::string selector;  // "s_sk2PurchaseByJs::::"
  std::size_t arity = 0;
};

// The function a class-method selector stands for; none for other selectors.
std::optional<EntryFunction> entryFunction(std::string_view selector);
// The entry functions a registered class defines itself, in selector order.
std::vector<EntryFunction> entryFunctionsOf(std::string_view className);

}  // namespace host
