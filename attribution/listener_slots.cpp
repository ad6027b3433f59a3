#include "attribution/listener_slots.h"

#include <utility>

namespace attribution {

ListenerSlots& ListenerSlots::shared() {
  // Never destroyed: an event may still be delivered on the main thread while the process
  // exits.
  static ListenerSlots* slots = new ListenerSlots();
  return *slots;
}

Callback ListenerSlots::*ListenerSlots::member(ListenerSlot slot) {
  switch (slot) {
    case ListenerSlot::OpenAttribution:
      return &ListenerSlots::openAttributionListener_;
    case ListenerSlot::DeepLink:
      return &ListenerSlots::deepLinkListener_;
    case ListenerSlot::ConversionData:
      break;
  }
  return &ListenerSlots::conversionDataListener_;
}

void ListenerSlots::set(ListenerSlot slot, Callback callback) {
  // A registration without a function must not silence the listener registered before it.
  if (!callback)
    return;
  Callback released;
  {
    std::lock_guard lock(mutex_);
    released = std::exchange(this->*member(slot), std::move(callback));
  }
  // The old callback is released here, outside the lock: the host's object may do work when
  // its last reference goes.
}

Callback ListenerSlots::get(ListenerSlot slot) const {
  std::lock_guard lock(mutex_);
  return this->*member(slot);
}

}  // namespace attribution
