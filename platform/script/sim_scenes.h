#pragma once
// The scene part of sim.os: the application's connected scenes. The application launches
// with one window scene, whose activation state follows the application's events; the script
// may disconnect it, and connect scenes of its own. A connection or disconnection holds at
// once, before the current script function returns. sim_os.cpp adds these functions to its
// section; main thread, as every sim function.
//
//   sim.os.scenes()                      [{window, state}] in the set's order
//   sim.os.connectScene({window, state}?)
//                                        a scene at the end of the set's order: a window
//                                        scene unless window is false, in the application's
//                                        state unless a state is given
//   sim.os.disconnectScene(index?)       the scene at that place in the set's order, or,
//                                        without an index, every scene
//
// States: "foregroundActive", "foregroundInactive", "background", "unattached".

#include "platform/script/sim_registry.h"

namespace script {

void addSceneFunctions(SimSection& os);

}  // namespace script
