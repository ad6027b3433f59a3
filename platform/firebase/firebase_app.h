#pragma once
// FirebaseApp: the default app of the Firebase client, configured once from the app bundle's
// configuration file. Thread-safe.

#include <memory>
#include <string>

namespace firebase {

// What the app bundle's configuration file holds.
struct FirebaseOptions {
  std::string googleAppID;
  std::string apiKey;
  std::string projectID;
  std::string clientID;

  bool operator==(const FirebaseOptions&) const = default;
};

class FirebaseApp {
 public:
  // Configures the default app from the app bundle. Throws FirebaseAssertion when a default
  // app exists already or the bundle has no configuration file.
  static void configure();
  // The default app; null until configure() ran.
  static std::shared_ptr<FirebaseApp> app();

  const std::string& name() const { return name_; }
  const FirebaseOptions& options() const { return options_; }

  FirebaseApp(std::string name, FirebaseOptions options)
      : name_(std::move(name)), options_(std::move(options)) {}

 private:
  std::string name_;
  FirebaseOptions options_;
};

inline constexpr const char* kFirebaseDefaultAppName = "__FIRAPP_DEFAULT";

}  // namespace firebase
