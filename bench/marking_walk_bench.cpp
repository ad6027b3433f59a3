// The phone-field marking walk over view trees of 10k, 100k and 1M views, wide (one container
// holding every view), bushy (eight subviews per view) and deep (one subview per view),
// against a plain loop over plain structs of the same shape doing the same tests and writes.
// Both trees allocate their nodes in the same order; one view in eight is a text field, some
// of them secure or hidden, and the containers are of three classes.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/ratio_report.h"
#include "modules/phonehint/phone_hint.h"
#include "platform/dispatch/main_queue.h"
#include "platform/uikit/container_views.h"
#include "platform/uikit/text_field.h"

namespace {

enum class Shape { wide, bushy, deep };
enum class Kind { view, stack, scroll, textField };

struct Node {
  Kind kind;
  bool secure;
  bool hidden;
};

Node nodeAt(std::size_t index) {
  switch (index % 8) {
    case 0:
      return {Kind::textField, index % 24 == 0, index % 40 == 0};
    case 3:
      return {Kind::stack, false, index % 11 == 0};
    case 5:
      return {Kind::scroll, false, false};
    default:
      return {Kind::view, false, false};
  }
}

// The superview of view `index` (> 0); view 0 is the root.
std::size_t parentOf(Shape shape, std::size_t index) {
  switch (shape) {
    case Shape::wide:
      return 0;
    case Shape::bushy:
      return (index - 1) / 8;
    case Shape::deep:
      return index - 1;
  }
  return 0;
}

// The tree the walk gets: real views.
struct ViewTree {
  std::vector<std::shared_ptr<uikit::UIView>> views;  // in allocation order; [0] the root
};

std::shared_ptr<uikit::UIView> makeView(std::size_t index) {
  Node node = index == 0 ? Node{Kind::view, false, false} : nodeAt(index);
  std::shared_ptr<uikit::UIView> view;
  switch (node.kind) {
    case Kind::textField: {
      auto field = std::make_shared<uikit::UITextField>();
      field->setSecureTextEntry(node.secure);
      view = field;
      break;
    }
    case Kind::stack:
      view = std::make_shared<uikit::UIStackView>();
      break;
    case Kind::scroll:
      view = std::make_shared<uikit::UIScrollView>();
      break;
    case Kind::view:
      view = std::make_shared<uikit::UIView>();
      break;
  }
  view->setHidden(node.hidden);
  return view;
}

// Every tree, of either side, is built once and kept for the whole run: each lies on memory
// no tree before it used, so neither side walks nodes scattered over a freed tree's chunks.
//
// Linked from the last view back, so that no view is in a tree yet when it is given a
// subview: adding stays constant time even a million levels deep.
const ViewTree& viewTree(Shape shape, std::size_t size) {
  static std::map<std::pair<Shape, std::size_t>, std::unique_ptr<ViewTree>> built;
  std::unique_ptr<ViewTree>& cached = built[{shape, size}];
  if (cached)
    return *cached;
  auto tree = std::make_unique<ViewTree>();
  tree->views.reserve(size);
  for (std::size_t i = 0; i < size; ++i)
    tree->views.push_back(makeView(i));
  for (std::size_t i = size - 1; i > 0; --i)
    tree->views[parentOf(shape, i)]->addSubview(tree->views[i]);
  cached = std::move(tree);
  return *cached;
}

// The baseline's tree: plain structs, subviews as plain pointers, owned in one list.
struct PlainView {
  Kind kind;
  bool secure;
  bool hidden;
  std::string contentType;
  std::vector<PlainView*> subviews;
};

struct PlainTree {
  std::vector<std::unique_ptr<PlainView>> views;
};

const PlainTree& plainTree(Shape shape, std::size_t size) {
  static std::map<std::pair<Shape, std::size_t>, std::unique_ptr<PlainTree>> built;
  std::unique_ptr<PlainTree>& cached = built[{shape, size}];
  if (cached)
    return *cached;
  auto tree = std::make_unique<PlainTree>();
  tree->views.reserve(size);
  for (std::size_t i = 0; i < size; ++i) {
    Node node = i == 0 ? Node{Kind::view, false, false} : nodeAt(i);
    tree->views.push_back(std::make_unique<PlainView>(
        PlainView{node.kind, node.secure, node.hidden, std::string(), {}}));
  }
  for (std::size_t i = size - 1; i > 0; --i)
    tree->views[parentOf(shape, i)]->subviews.push_back(tree->views[i].get());
  cached = std::move(tree);
  return *cached;
}

// The same walk as the module's: depth-first, each subview before its own subviews, back to
// front, on a stack of its own.
std::size_t markPlain(const PlainView& root) {
  std::size_t marked = 0;
  std::vector<PlainView*> stack(root.subviews.rbegin(), root.subviews.rend());
  while (!stack.empty()) {
    PlainView* view = stack.back();
    stack.pop_back();
    if (view->kind == Kind::textField && !view->secure && !view->hidden) {
      view->contentType = uikit::UITextContentTypeTelephoneNumber;
      ++marked;
    }
    stack.insert(stack.end(), view->subviews.rbegin(), view->subviews.rend());
  }
  return marked;
}

void ours(benchmark::State& state, Shape shape, std::size_t size) {
  dispatch::MainQueue::shared().makeCurrentThreadMain();
  const ViewTree& tree = viewTree(shape, size);
  std::size_t expected = markPlain(*plainTree(shape, size).views[0]);
  for (auto _ : state) {
    auto marked = dialmark::markTextFields(*tree.views[0]);
    if (static_cast<std::size_t>(marked) != expected) {
      state.SkipWithError("the walk marked another number of fields than the plain loop");
      return;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (size - 1)));
}

void baseline(benchmark::State& state, Shape shape, std::size_t size) {
  const PlainTree& tree = plainTree(shape, size);
  for (auto _ : state)
    benchmark::DoNotOptimize(markPlain(*tree.views[0]));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (size - 1)));
}

}  // namespace

int main(int argc, char** argv) {
  lanthor_bench::addRow({"marking", "phone-field marking walk, per view", 1.5});
  const std::pair<Shape, const char*> shapes[] = {
      {Shape::wide, "wide"}, {Shape::bushy, "bushy"}, {Shape::deep, "deep"}};
  std::vector<std::pair<std::size_t, const char*>> sizes = {{10'000, "10k"}};
  if (!lanthor_bench::quick()) {
    sizes.emplace_back(100'000, "100k");
    sizes.emplace_back(1'000'000, "1M");
  }
  for (const auto& [shape, shapeName] : shapes) {
    for (const auto& [size, sizeName] : sizes) {
      std::string name = std::string("marking/") + shapeName + "/" + sizeName;
      // Ours first, then the baseline on the same shape, so each tree is built once.
      benchmark::RegisterBenchmark((name + "/ours").c_str(), ours, shape, size);
      benchmark::RegisterBenchmark((name + "/baseline").c_str(), baseline, shape, size);
    }
  }
  return lanthor_bench::runMain(argc, argv);
}
