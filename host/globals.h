#pragma once
// The process arguments as the host keeps them. The program entry sets both before the
// application loop starts; the host reads them afterwards (it hands them to hook classes).
// Written once, on the main thread, before anything else runs.

namespace host {

extern int hostArgc;
extern char** hostArgv;

}  // namespace host
