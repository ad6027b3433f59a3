/*
 * Checks UIDevice, the version check isSystemVersionAtLeast, and UIScreen bounds as
 * OperatingSystem changes them. Versions are compared part by part as numbers, and a missing part
 * counts as zero. A malformed version is refused and leaves the current one as it was.
 * SystemVersionReading fixes the version seen by its own thread for as long as it lives, and
 * readings nest.
 */
#include "platform/uikit/device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/objc/runtime.h"
#include "platform/uikit/screen.h"
#include "platform/uikit/tests/uikit_test.h"

namespace uikit {
namespace {

using test::UIKitTest;

class DeviceTest : public UIKitTest {};

TEST_F(DeviceTest, AvailabilityTestComparesMajorMinorPatch) {
  struct Case {
    const char* version;
    int major, minor, patch;
    bool atLeast;
  };
  // The comparison is numeric: "9.10" passes at 9.2 because 10 > 2. "26.3.9" fails at 26.4.0
  // because the minor 3 < 4 decides it before the patch is looked at.
  const Case cases[] = {
      {"26.4.1", 26, 4, 0, true}, {"26.3.9", 26, 4, 0, false}, {"26.4", 26, 4, 0, true},
      {"26.4", 26, 4, 1, false},  {"26.4.0", 26, 4, 0, true},  {"27", 26, 4, 0, true},
      {"26", 26, 4, 0, false},    {"10.3.3", 11, 0, 0, false}, {"11.0", 11, 0, 0, true},
      {"13.7", 14, 0, 0, false},  {"14.0", 14, 0, 0, true},    {"9.10", 9, 2, 0, true},
  };
  for (const auto& c : cases) {
    OperatingSystem::setSystemVersion(c.version);
    EXPECT_EQ(isSystemVersionAtLeast(c.major, c.minor, c.patch), c.atLeast)
        << c.version << " >= " << c.major << "." << c.minor << "." << c.patch;
  }
}

// With no OperatingSystem changes, the device reports 17.0 and the phone idiom, and the screen is
// 390x844 points.
TEST_F(DeviceTest, DefaultsToSeventeenOnAPhone) {
  auto device = UIDevice::currentDevice();
  EXPECT_EQ(device->systemVersion(), "17.0");
  EXPECT_TRUE(device->respondsToUserInterfaceIdiom());
  EXPECT_EQ(device->userInterfaceIdiom(), UIUserInterfaceIdiomPhone);
  EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 390, 844));
  // The same version can be read by message send through the runtime.
  EXPECT_EQ(objc::send(objc::sendClass("UIDevice", "currentDevice").asObject(), "systemVersion"),
            objc::Value("17.0"));
}

TEST_F(DeviceTest, MalformedVersionIsRejectedAndChangesNothing) {
  OperatingSystem::setSystemVersion("26.4");
  // Each of these throws invalid_argument: an empty string, letters, empty parts, four parts, a
  // sign, a suffix, a leading space and an overlong number.
  for (const char* bad :
       {"", "abc", "26.", ".4", "26..4", "1.2.3.4", "-1", "26.4b", " 26", "99999999999"}) {
    EXPECT_THROW(OperatingSystem::setSystemVersion(bad), std::invalid_argument) << bad;
  }
  // The refusals leave the last good version in place.
  EXPECT_EQ(UIDevice::currentDevice()->systemVersion(), "26.4");
}

TEST_F(DeviceTest, IdiomThatCannotBeAskedFailsLikeAMissingSelector) {
  OperatingSystem::setUserInterfaceIdiom(UIUserInterfaceIdiomPad);
  auto device = UIDevice::currentDevice();
  EXPECT_EQ(device->userInterfaceIdiom(), UIUserInterfaceIdiomPad);
  // Once the device no longer answers the idiom selector, reading the idiom throws
  // UnrecognizedSelector, as sending any unanswered message does.
  OperatingSystem::setRespondsToUserInterfaceIdiom(false);
  EXPECT_FALSE(device->respondsToUserInterfaceIdiom());
  EXPECT_THROW(device->userInterfaceIdiom(), objc::UnrecognizedSelector);
  // UIKit's own defaults treat such a device as not a pad.
  EXPECT_EQ(UIViewController::platformSupportedInterfaceOrientations(),
            UIInterfaceOrientationMaskAllButUpsideDown);
}

TEST_F(DeviceTest, ReadsFromOtherThreadsWhileTheSystemChanges) {
  std::atomic<bool> stop{false};
  // The writer flips the version, idiom and screen width 500 times while the reader reads. The
  // reader may only see a written value or the default.
  std::thread writer([&] {
    for (int i = 0; i < 500; ++i) {
      OperatingSystem::setSystemVersion(i % 2 ? "26.4.1" : "26.3");
      OperatingSystem::setUserInterfaceIdiom(i % 2);
      OperatingSystem::setScreenBounds(CGRectMake(0, 0, 390 + i % 2, 844));
    }
    stop = true;
  });
  std::thread reader([&] {
    while (!stop) {
      auto version = UIDevice::currentDevice()->systemVersion();
      EXPECT_TRUE(version == "26.4.1" || version == "26.3" || version == "17.0") << version;
      (void)isSystemVersionAtLeast(26, 4);
      (void)UIDevice::currentDevice()->userInterfaceIdiom();
      (void)UIScreen::mainScreen()->bounds();
    }
  });
  writer.join();
  reader.join();
}

TEST_F(DeviceTest, AReadingHoldsOneVersionForItsThreadWhileTheSystemChanges) {
  OperatingSystem::setSystemVersion("26.4");
  {
    // A reading made without an argument fixes the running version, 26.4, on this thread, so the
    // change to 17.0 does not reach the checks here.
    SystemVersionReading reading;
    OperatingSystem::setSystemVersion("17.0");
    EXPECT_TRUE(isSystemVersionAtLeast(26, 4));
    {
      // A reading given an explicit version takes over inside its scope, and a default reading
      // made there reports that innermost version.
      SystemVersionReading inner(SystemVersion{15, 0, 0});
      EXPECT_FALSE(isSystemVersionAtLeast(16, 0));
      EXPECT_EQ(SystemVersionReading().version(), (SystemVersion{15, 0, 0}));
    }
    // Leaving the inner scope brings back the outer reading's 26.4.
    EXPECT_TRUE(isSystemVersionAtLeast(26, 4));
    // Other threads see the running system.
    bool elsewhere = true;
    // Another thread does not see this thread's reading, so it checks against 17.0.
    std::thread([&] { elsewhere = isSystemVersionAtLeast(26, 4); }).join();
    EXPECT_FALSE(elsewhere);
  }
  // Once the outer reading ends, this thread sees the running 17.0 too.
  EXPECT_FALSE(isSystemVersionAtLeast(26, 4));
}

}  // namespace
}  // namespace uikit
