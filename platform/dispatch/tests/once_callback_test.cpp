/*
 * Checks OnceCallback. One run empties it and releases its captures. An unrun or throwing callback
 * releases them too. Move-only captures and arguments pass through, and a shareOnce holder lets
 * only the first of its copies run.
 */
#include "platform/dispatch/once_callback.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace dispatch {
namespace {

TEST(OnceCallbackTest, RunsOnceAndLetsGoOfItsCapturesWhenItHasRun) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  std::vector<std::string> seen;
  OnceCallback<std::string> callback(
      [&seen, token = std::move(token)](std::string text) { seen.push_back(std::move(text)); });
  ASSERT_TRUE(callback);

  std::move(callback)("answer");
  EXPECT_FALSE(callback);
  // The weak_ptr expires right after the run, because operator() moved the callable out into a
  // local that is destroyed on return.
  EXPECT_TRUE(watch.expired());

  std::move(callback)("again");  // an emptied callback does nothing
  EXPECT_EQ(seen, std::vector<std::string>{"answer"});
}

TEST(OnceCallbackTest, LetsGoOfItsCapturesWhenDestroyedUnrunOrWhenItThrows) {
  auto unrunToken = std::make_shared<int>(0);
  std::weak_ptr<int> unrunWatch = unrunToken;
  {
    OnceCallback<> callback([token = std::move(unrunToken)] {});
  }
  EXPECT_TRUE(unrunWatch.expired());

  auto throwingToken = std::make_shared<int>(0);
  std::weak_ptr<int> throwingWatch = throwingToken;
  OnceCallback<int> callback(
      [token = std::move(throwingToken)](int) { throw std::runtime_error("failed"); });
  // The exception reaches the caller, yet the callback is already emptied and its capture freed,
  // since operator() took the callable out before running it.
  EXPECT_THROW(std::move(callback)(1), std::runtime_error);
  EXPECT_FALSE(callback);
  EXPECT_TRUE(throwingWatch.expired());
}

TEST(OnceCallbackTest, TakesMoveOnlyCapturesAndArguments) {
  int sum = 0;
  OnceCallback<std::unique_ptr<int>> callback(
      [&sum, owned = std::make_unique<int>(7)](std::unique_ptr<int> more) {
        sum = *owned + *more;
      });
  // The move hands over the callable; the moved-to callback runs it with 7 + 5 = 12.
  OnceCallback<std::unique_ptr<int>> moved = std::move(callback);
  std::move(moved)(std::make_unique<int>(5));
  EXPECT_EQ(sum, 12);
}

TEST(OnceCallbackTest, ASharedHolderAnswersOnlyTheFirstOfItsCopies) {
  int runs = 0;
  auto shared = shareOnce(OnceCallback<>([&runs] { ++runs; }));
  auto first = [shared] {
    OnceCallback<>& callback = *shared;
    std::move(callback)();
  };
  // Copies of the closure share one holder, so second() finds the callback already emptied by
  // first().
  auto second = first;
  first();
  second();
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace dispatch
