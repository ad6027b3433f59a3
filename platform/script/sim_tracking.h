#pragma once
// The tracking part of sim.os: the user's tracking permission, the system's tracking prompt
// and the device's advertising identifier (the AdSupport stand-in). sim_os.cpp adds these
// functions to its section; main thread, as every sim function.
//
//   sim.os.setTrackingStatus("notDetermined" | "restricted" | "denied" | "authorized" | n)
//                                        as the user would in the system's settings
//   sim.os.tracking()                    {status, promptShowing, promptsShown, requests}
//   sim.os.whenTrackingPrompt(fn)        fn(that) once the tracking prompt shows
//   sim.os.answerTrackingPrompt("authorized" | "denied")
//                                        the user answers the prompt that shows
//   sim.os.setAdvertisingIdentifier("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")
//                                        the device's identifier (random unless set)

#include "platform/script/sim_registry.h"

namespace script {

void addTrackingFunctions(SimSection& os);

}  // namespace script
