/*
 * Builds the runtime's class-method tables from ClassMethods declarations, and works out the name
 * a refused argument gives a class method from its selector.
 */
#include "platform/objc/method_table.h"

namespace objc {

std::string refusalName(std::string_view selector) {
  constexpr std::string_view prefix = "s_";
  constexpr std::string_view suffix = "ByJs";
  // Only the part before the first colon is tested: "s_sk2PurchaseByJs::::" gives "sk2Purchase",
  // while "s_ByJs", with nothing between the ends, keeps the whole selector.
  std::string_view head = selector.substr(0, selector.find(':'));
  if (head.starts_with(prefix) && head.ends_with(suffix) &&
      head.size() > prefix.size() + suffix.size()) {
    return std::string(head.substr(prefix.size(), head.size() - prefix.size() - suffix.size()));
  }
  return std::string(selector);
}

ClassMethodTable ClassMethods::table(bool underAliases) const {
  ClassMethodTable table;
  for (const auto& d : declarations_) {
    if (underAliases && d.alias.empty())
      continue;
    // Under an alias the name comes from the alias again, not from d.name, which came from the
    // selector.
    std::string name = underAliases ? refusalName(d.alias) : d.name;
    table[underAliases ? d.alias : d.selector] = [name, body = d.body](Args args) -> Value {
      ArgumentReader in(name, args);
      return body(in);
    };
  }
  return table;
}

}  // namespace objc
