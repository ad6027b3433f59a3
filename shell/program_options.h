#pragma once
// The program's own options, read before the application launches: --help (-h) and
// --version print and end the program. Everything else, --app and --trace included, is left
// in the arguments for the host, and whatever neither knows reaches the app untouched, as a
// device passes launch arguments. Plain function; any thread.

#include <optional>
#include <ostream>

namespace shell {

// The exit status when an option ends the program before launch (its text written to `out`);
// none when the application is to run.
std::optional<int> answerProgramOptions(int argc, const char* const* argv, std::ostream& out);

}  // namespace shell
