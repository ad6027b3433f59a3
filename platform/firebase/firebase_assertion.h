#pragma once
// The Firebase client refuses a call made out of order (the authentication instance asked for
// before a default app exists, the default app configured twice or without a configuration
// file in the app bundle) by a failed assertion, which stops the app on the platform. Here it
// is this exception, so that tests can see it. Thrown on the calling thread.

#include <stdexcept>

namespace firebase {

class FirebaseAssertion : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

}  // namespace firebase
