#pragma once
// The default notification center. Posting delivers synchronously, on the posting thread,
// to every matching observer in the order they were added. Observers match by name and,
// when they name one, by sender. Selector observers are held weakly, as the platform holds
// them; closure observers live until removed. Safe to use from any thread: no lock is held
// while an observer runs, so observers may post or add observers themselves.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/objc/object.h"
#include "platform/objc/value.h"

namespace foundation {

inline constexpr const char* UIApplicationDidBecomeActiveNotification =
    "UIApplicationDidBecomeActiveNotification";

class NSNotification : public objc::Object {
 public:
  NSNotification(std::string name, objc::Id object, objc::Dictionary userInfo)
      : name_(std::move(name)), object_(std::move(object)), userInfo_(std::move(userInfo)) {}
  static constexpr std::string_view kClassName = "NSNotification";
  std::string_view className() const override { return kClassName; }

  const std::string& name() const { return name_; }
  const objc::Id& object() const { return object_; }
  const objc::Dictionary& userInfo() const { return userInfo_; }

 private:
  std::string name_;
  objc::Id object_;
  objc::Dictionary userInfo_;
};

class NotificationCenter {
 public:
  using Token = std::uint64_t;
  using Handler = std::function<void(const std::shared_ptr<NSNotification>&)>;

  static NotificationCenter& defaultCenter();

  // `observer` receives `selector` with the notification as its one argument. A null
  // `sender` matches any sender. Adding the same observer twice delivers twice.
  void addObserver(const objc::Id& observer, std::string selector, std::string name,
                   const objc::Id& sender = nullptr);
  Token addObserver(std::string name, const objc::Id& sender, Handler handler);
  void removeObserver(const objc::Id& observer);
  void removeObserver(Token token);

  void post(const std::string& name, const objc::Id& object = nullptr,
            objc::Dictionary userInfo = {});

 private:
  struct Registration {
    Token token;
    std::string name;
    std::weak_ptr<objc::Object> sender;
    bool anySender;
    std::weak_ptr<objc::Object> observer;  // for selector observers
    std::string selector;
    Handler handler;  // for closure observers
  };

  std::mutex mutex_;  // guards registrations_ and nextToken_
  std::vector<Registration> registrations_;
  Token nextToken_ = 1;
};

}  // namespace foundation
