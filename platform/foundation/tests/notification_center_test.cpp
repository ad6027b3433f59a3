/*
 * Tests NotificationCenter delivery. Posting runs matching observers synchronously on the posting
 * thread, in the order they were added, whether they are closures or objects answering a
 * registered selector. An observer matches by name and also by sender if it gave one. Selector
 * observers are held weakly and may be registered twice, with each registration delivering once.
 * Removing by the token addObserver returns stops delivery, and a handler may itself post.
 */
#include "platform/foundation/notification_center.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/objc/runtime.h"

namespace foundation {
namespace {

struct Listener : objc::Object {
  std::string_view className() const override { return "TestNotificationListener"; }
  std::vector<std::string> heard;
  std::thread::id thread;
};

// call_once keeps repeat calls from registering the class again when several tests call this.
void registerListener() {
  static std::once_flag once;
  std::call_once(once, [] {
    objc::Runtime::shared().registerClass(
        {.name = "TestNotificationListener",
         .instanceMethods = {{"heard:", [](const objc::Id& self, objc::Args args) {
                                // The handler records the notification name and the thread it ran
                                // on, which the first test compares with the test thread.
                                auto me = std::static_pointer_cast<Listener>(self);
                                me->heard.push_back(args[0].as<NSNotification>()->name());
                                me->thread = std::this_thread::get_id();
                                return objc::Value();
                              }}}});
  });
}

TEST(NotificationCenterTest, DeliversSynchronouslyInOrderOnThePostingThread) {
  registerListener();
  NotificationCenter center;
  std::vector<std::string> order;
  auto listener = std::make_shared<Listener>();
  center.addObserver("n", nullptr, [&](auto&) { order.push_back("closure"); });
  center.addObserver(listener, "heard:", "n");
  center.addObserver("n", nullptr, [&](auto&) { order.push_back("closure2"); });
  // Posting from another thread shows that delivery happens on the poster: the listener's recorded
  // thread differs from this one.
  std::thread poster([&] { center.post("n"); });
  poster.join();
  EXPECT_EQ(order, (std::vector<std::string>{"closure", "closure2"}));
  EXPECT_EQ(listener->heard, std::vector<std::string>{"n"});
  EXPECT_NE(listener->thread, std::this_thread::get_id());
}

TEST(NotificationCenterTest, MatchesNameAndSender) {
  NotificationCenter center;
  auto a = std::make_shared<objc::Object>();
  auto b = std::make_shared<objc::Object>();
  int fromA = 0, fromAny = 0;
  center.addObserver("n", a, [&](auto& n) {
    EXPECT_EQ(n->object(), a);
    ++fromA;
  });
  center.addObserver("n", nullptr, [&](auto&) { ++fromAny; });
  // Posting with sender a reaches both observers, with b only the sender-less one, and under
  // another name neither, so fromA ends at 1 and fromAny at 2.
  center.post("n", a);
  center.post("n", b);
  center.post("other", a);
  EXPECT_EQ(fromA, 1);
  EXPECT_EQ(fromAny, 2);

  a.reset();  // a sender that is gone matches nothing, not even a post without sender
  center.post("n");
  EXPECT_EQ(fromA, 1);
  EXPECT_EQ(fromAny, 3);
}

TEST(NotificationCenterTest, SelectorObserversAreHeldWeaklyAndCanBeAddedTwice) {
  registerListener();
  NotificationCenter center;
  auto listener = std::make_shared<Listener>();
  center.addObserver(listener, "heard:", "n");
  center.addObserver(listener, "heard:", "n");
  center.post("n");
  EXPECT_EQ(listener->heard.size(), 2u);
  std::weak_ptr<Listener> weak = listener;
  listener.reset();
  EXPECT_TRUE(weak.expired());
  center.post("n");  // nothing left to deliver to
}

TEST(NotificationCenterTest, RemovalAndReentrantPosting) {
  NotificationCenter center;
  int inner = 0;
  auto token = center.addObserver("outer", nullptr, [&](auto&) { center.post("inner"); });
  center.addObserver("inner", nullptr, [&](auto&) { ++inner; });
  center.post("outer");
  EXPECT_EQ(inner, 1);
  center.removeObserver(token);
  center.post("outer");
  EXPECT_EQ(inner, 1);
}

}  // namespace
}  // namespace foundation
