#pragma once
// UIView: a rectangle in its superview with a hidden flag, a background colour and its
// subviews in back-to-front order. A view holds its subviews; it does not hold its superview,
// which unlinks its subviews when it goes.
// Animations run their block at once and record the duration they were given.
// Main thread only, except reading plain properties of a view no one else is using.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/objc/type_index.h"
#include "platform/uikit/color.h"
#include "platform/uikit/geometry.h"
#include "platform/uikit/responder.h"

namespace uikit {

class UIWindow;

class UIView : public UIResponder {
 public:
  UIView() = default;
  explicit UIView(CGRect frame);
  // Takes apart the subtrees only this view holds in a loop, so that releasing a tree of
  // any depth does not nest one destructor per level on the stack.
  ~UIView() override;

  static constexpr std::string_view kClassName = "UIView";
  std::string_view className() const override { return kClassName; }
  const std::type_info* typeSharingClassName() const override { return &typeid(UIView); }

  CGRect frame() const { return rest_ ? rest_->frame : CGRect{}; }
  void setFrame(CGRect frame) { rest().frame = frame; }
  // The bounds share the frame's size; their origin is the view's own.
  CGRect bounds() const {
    return rest_ ? CGRect{rest_->boundsOrigin, rest_->frame.size} : CGRect{};
  }
  // Changes the size around the frame's centre, as the platform does.
  void setBounds(CGRect bounds);

  // The number objc::TypeIndices::shared() gives this view's type, kept here by the first
  // pass over the tree that asks for it (objc::kTypeIndexNotYet until then): later passes
  // answer the view's class by it without reading its type.
  objc::TypeIndex& keptTypeIndex() { return typeIndex_; }

  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { hidden_ = hidden; }

  // None (nil, drawn clear) until set.
  std::optional<UIColor> backgroundColor() const {
    return rest_ ? rest_->backgroundColor : std::nullopt;
  }
  void setBackgroundColor(std::optional<UIColor> color) { rest().backgroundColor = color; }

  // Back to front. Valid until the subviews change.
  std::span<const std::shared_ptr<UIView>> subviews() const {
    return {subviews_.get(), subviewCount_};
  }
  // None once the superview has begun to go.
  std::shared_ptr<UIView> superview() const;
  // The window the view is in, or none.
  std::shared_ptr<UIWindow> window() const;
  bool isDescendantOfView(const UIView* view) const;

  // Puts `view` in front of the other subviews, taking it out of its old superview first.
  // Throws std::invalid_argument for none, the view itself or one of its ancestors.
  void addSubview(const std::shared_ptr<UIView>& view);
  void removeFromSuperview();

  // The duration of the legacy begin/commit animations.
  static constexpr double kDefaultAnimationDuration = 0.2;
  // Runs `animations` at once; `completion` runs on a later turn of the main loop with true.
  static void animateWithDuration(double duration, const std::function<void()>& animations,
                                  std::function<void(bool finished)> completion = {});
  // An animation of the platform's default duration.
  static void animate(const std::function<void()>& animations);

 private:
  friend class OperatingSystem;
  static std::vector<double>& animationDurations();  // main thread
  // Puts `view` after the other subviews; it is in no superview.
  void appendSubview(std::shared_ptr<UIView> view);
  // Moves the subviews to the end of `out`, unlinked from this view.
  void moveSubviewsInto(std::vector<std::shared_ptr<UIView>>& out);

  // What a walk over the tree does not read, made when first set: a view stays small, and a
  // walk over a large tree, bound by reaching each view, reaches fewer bytes. Until then the
  // frame and bounds are zero and there is no background colour.
  struct Rest {
    CGRect frame;
    CGPoint boundsOrigin;
    std::optional<UIColor> backgroundColor;
  };
  Rest& rest();

  // What a walk reads of each view (its subviews, its type's number, its hidden flag) sits
  // on the object's first cache line, and a plain view is 56 bytes. The subviews lie in
  // slots for a power of two of them, made as they are added: a leaf has none.
  std::unique_ptr<std::shared_ptr<UIView>[]> subviews_;
  std::uint32_t subviewCount_ = 0;
  bool hidden_ = false;
  objc::TypeIndex typeIndex_ = objc::kTypeIndexNotYet;
  std::unique_ptr<Rest> rest_;
  UIView* superview_ = nullptr;
};

}  // namespace uikit
