#pragma once
// The hold on the drawing of a session key that the test session can ask for
// (StoreTestSession::holdNextKeyGeneration). Internal to the stand-in.

namespace storekit::detail {

// Called by a session key's generation once the crypto library is up and before the key is
// drawn: holds there when a hold was asked for and the caller is a thread of the task
// runtime's shared pool; returns at once otherwise.
void holdKeyGenerationIfAsked();

}  // namespace storekit::detail
