#pragma once
// The bridge's three process-wide listener slots: the script functions that receive
// app-open attribution, deep links and install conversion data. A write replaces the held
// callback (the latest registration wins); a write without a callback changes nothing, so a
// slot is never cleared once it holds one. A read hands out a strong reference. Written on
// the host's calling thread, read on the main thread: one lock guards all three, held only
// while a slot is read or replaced, never while a listener runs.

#include <mutex>

#include "attribution/answers.h"

namespace attribution {

enum class ListenerSlot { OpenAttribution, DeepLink, ConversionData };

class ListenerSlots {
 public:
  static ListenerSlots& shared();

  // Replaces the held callback; a null one leaves the slot as it was.
  void set(ListenerSlot slot, Callback callback);
  Callback get(ListenerSlot slot) const;

 private:
  ListenerSlots() = default;
  static Callback ListenerSlots::*member(ListenerSlot slot);

  mutable std::mutex mutex_;  // guards the three slots below
  Callback openAttributionListener_;
  Callback deepLinkListener_;
  Callback conversionDataListener_;
};

}  // namespace attribution
