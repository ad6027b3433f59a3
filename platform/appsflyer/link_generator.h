#pragma once
// AppsFlyerLinkGenerator: what an invite link is made of. The client hands one to the app's
// generator block, which fills it in; the client then builds the link from it. It keeps
// each value as it was handed over, in the order it was first set. Used by one thread at a
// time (the generator block's).

#include <string>

#include "platform/objc/value.h"

namespace appsflyer {

class AppsFlyerLinkGenerator {
 public:
  void setChannel(objc::Value channel) { set("channel", std::move(channel)); }
  void setReferrerCustomerId(objc::Value id) { set("referrerCustomerId", std::move(id)); }
  void setCampaign(objc::Value campaign) { set("campaign", std::move(campaign)); }
  void setReferrerName(objc::Value name) { set("referrerName", std::move(name)); }
  void setReferrerImageURL(objc::Value url) { set("referrerImageURL", std::move(url)); }
  void setDeeplinkPath(objc::Value path) { set("deeplinkPath", std::move(path)); }
  void setBaseDeeplink(objc::Value link) { set("baseDeeplink", std::move(link)); }
  void setBrandDomain(objc::Value domain) { set("brandDomain", std::move(domain)); }
  // Extra link parameters, merged into those added before.
  void addParameters(const objc::Dictionary& parameters) {
    for (const auto& [key, value] : parameters)
      parameters_.set(key, value);
  }

  // The values set, keyed by setter ("channel", "referrerCustomerId", ...), in order.
  const objc::Dictionary& values() const { return values_; }
  const objc::Dictionary& parameters() const { return parameters_; }

 private:
  void set(std::string key, objc::Value value) { values_.set(std::move(key), std::move(value)); }

  objc::Dictionary values_;
  objc::Dictionary parameters_;
};

}  // namespace appsflyer
