/*
 * Checks that the Foundation classes are registered with the objc runtime and that their selectors
 * can be sent by name through it, with arguments and results carried as objc::Value.
 */
#include <gtest/gtest.h>

#include "platform/foundation/date.h"
#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/url.h"
#include "platform/foundation/uuid.h"
#include "platform/objc/argument_error.h"
#include "platform/objc/runtime.h"

namespace foundation {
namespace {

// Each object must report a class the runtime knows, count as a kind of its own class and of
// NSObject, and not as an unrelated class.
TEST(FoundationClassesTest, AreKnownToTheObjectRuntime) {
  objc::Id objects[] = {
      NSError::make("D", 1), std::make_shared<NSNotification>("n", nullptr, objc::Dictionary{}),
      NSDate::now(),         NSURL::URLWithString("https://x.com"),
      NSUUID::make(),
  };
  for (const auto& object : objects) {
    std::string name(object->className());
    EXPECT_TRUE(objc::Runtime::shared().hasClass(name)) << name;
    EXPECT_TRUE(objc::isKindOfClass(object, name)) << name;
    EXPECT_TRUE(objc::isKindOfClass(object, "NSObject")) << name;
  }
  EXPECT_FALSE(objc::isKindOfClass(objc::Id(NSDate::now()), "NSURL"));
}

TEST(FoundationClassesTest, AnswerTheirSelectorsThroughTheRuntime) {
  auto url = objc::sendClass("NSURL", "URLWithString:", "https://x.com/a?b=c");
  ASSERT_TRUE(url.isObject());
  EXPECT_EQ(objc::send(url.asObject(), "host"), objc::Value("x.com"));
  EXPECT_EQ(objc::send(url.asObject(), "fragment"), objc::Value());
  auto appended = objc::send(url.asObject(), "URLByAppendingPathComponent:", "d");
  EXPECT_EQ(objc::send(appended.asObject(), "absoluteString"),
            objc::Value("https://x.com/a/d?b=c"));
  // An unparseable URL string answers nil, while an argument of the wrong type throws
  // ArgumentError instead.
  EXPECT_TRUE(objc::sendClass("NSURL", "URLWithString:", "not a url").isNil());
  EXPECT_THROW(objc::sendClass("NSURL", "URLWithString:", 5), objc::ArgumentError);

  // A null userInfo leaves no description, so the generic sentence built from domain and code is
  // returned.
  auto error = objc::sendClass("NSError", "errorWithDomain:code:userInfo:", "Bad", 2, nullptr);
  EXPECT_EQ(objc::send(error.asObject(), "localizedDescription"),
            objc::Value("The operation couldn\u2019t be completed. (Bad error 2.)"));

  auto date = objc::sendClass("NSDate", "dateWithTimeIntervalSince1970:", 1.5);
  EXPECT_EQ(objc::send(date.asObject(), "timeIntervalSince1970"), objc::Value(1.5));

  // Creating by class name alone must still give an instance whose UUIDString parses as a UUID.
  auto uuid = objc::Runtime::shared().createInstance("NSUUID");
  ASSERT_TRUE(uuid);
  EXPECT_TRUE(UUID::parse(objc::send(uuid, "UUIDString").asText()));
}

}  // namespace
}  // namespace foundation
