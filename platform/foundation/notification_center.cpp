/*
 * Keeps registrations for named notifications, either a selector sent to a weakly held observer or
 * a handler identified by a token. post matches them by name and optional sender while holding the
 * lock, then delivers to copies after releasing it. Dead selector observers are pruned on each
 * post, and a registration with a sender that has gone away no longer matches.
 */
#include "platform/foundation/notification_center.h"

#include <algorithm>

#include "platform/objc/runtime.h"

namespace foundation {

NotificationCenter& NotificationCenter::defaultCenter() {
  // Never destroyed, so posts during shutdown still find it.
  static NotificationCenter* center = new NotificationCenter();
  return *center;
}

void NotificationCenter::addObserver(const objc::Id& observer, std::string selector,
                                     std::string name, const objc::Id& sender) {
  std::lock_guard lock(mutex_);
  // A null sender marks the registration as taking posts from any sender.
  registrations_.push_back({nextToken_++, std::move(name), sender, sender == nullptr, observer,
                            std::move(selector), nullptr});
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, const objc::Id& sender,
                                                          Handler handler) {
  std::lock_guard lock(mutex_);
  Token token = nextToken_++;
  registrations_.push_back(
      {token, std::move(name), sender, sender == nullptr, {}, {}, std::move(handler)});
  return token;
}

void NotificationCenter::removeObserver(const objc::Id& observer) {
  std::lock_guard lock(mutex_);
  // Only selector registrations are matched here; handler registrations are removed by token.
  std::erase_if(registrations_,
                [&](const Registration& r) { return !r.handler && r.observer.lock() == observer; });
}

void NotificationCenter::removeObserver(Token token) {
  std::lock_guard lock(mutex_);
  std::erase_if(registrations_, [&](const Registration& r) { return r.token == token; });
}

void NotificationCenter::post(const std::string& name, const objc::Id& object,
                              objc::Dictionary userInfo) {
  // Delivery uses copies taken under the lock, so a handler may add or remove observers. A
  // registration removed during delivery still receives this post.
  std::vector<Registration> matching;
  {
    std::lock_guard lock(mutex_);
    // Selector observers that are gone are dropped here, as weak references end.
    std::erase_if(registrations_,
                  [](const Registration& r) { return !r.handler && r.observer.expired(); });
    for (const auto& r : registrations_) {
      if (r.name != name)
        continue;
      // An observer of one sender that is gone must not take posts without a sender.
      if (!r.anySender && (r.sender.expired() || r.sender.lock() != object))
        continue;
      matching.push_back(r);
    }
  }
  auto notification = std::make_shared<NSNotification>(name, object, std::move(userInfo));
  for (const auto& r : matching) {
    if (r.handler) {
      r.handler(notification);
    } else if (auto observer = r.observer.lock()) {
      objc::send(observer, r.selector, notification);
    }
  }
}

}  // namespace foundation
