#pragma once
// Control face of security-scoped URL access: plays the sandbox that lends the app access
// to documents the user picked outside its container. Tests make a URL refuse access and
// read how often access to it was started and stopped. URLs are told apart by their
// absolute text. Thread-safe.

#include "platform/foundation/url.h"

namespace foundation {

class SecurityScopedAccess {
 public:
  // From now on, startAccessingSecurityScopedResource on this URL answers false.
  static void refuse(const NSURL& url);
  static int startCount(const NSURL& url);
  static int stopCount(const NSURL& url);
  // Forgets refusals and counts.
  static void reset();

 private:
  friend class NSURL;
  static bool start(const NSURL& url);
  static void stop(const NSURL& url);
};

}  // namespace foundation
