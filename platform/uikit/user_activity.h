#pragma once
// NSUserActivity as the operating system hands it to the application: an activity type, a
// web page URL (any object; nil when none) and user info. Filled in by whoever creates it,
// then only read, from any thread.

#include <string>
#include <string_view>

#include "platform/objc/object.h"
#include "platform/objc/value.h"

namespace uikit {

inline constexpr const char* NSUserActivityTypeBrowsingWeb = "NSUserActivityTypeBrowsingWeb";

class NSUserActivity : public objc::Object {
 public:
  explicit NSUserActivity(std::string activityType) : activityType_(std::move(activityType)) {}

  static constexpr std::string_view kClassName = "NSUserActivity";
  std::string_view className() const override { return kClassName; }

  const std::string& activityType() const { return activityType_; }
  const objc::Id& webpageURL() const { return webpageURL_; }
  void setWebpageURL(objc::Id url) { webpageURL_ = std::move(url); }
  const objc::Dictionary& userInfo() const { return userInfo_; }
  void setUserInfo(objc::Dictionary userInfo) { userInfo_ = std::move(userInfo); }

 private:
  std::string activityType_;
  objc::Id webpageURL_;
  objc::Dictionary userInfo_;
};

}  // namespace uikit
