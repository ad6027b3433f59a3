#include "host/globals.h"

namespace host {

int hostArgc = 0;
char** hostArgv = nullptr;

}  // namespace host
