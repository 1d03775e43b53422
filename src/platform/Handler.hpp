#pragma once

#include <array>
#include <cstring>
#include <functional>

#include "platform/Event.hpp"

namespace ebook {

// A handler is identified by its owner and member function, so wiring the same one twice can be
// recognised; std::function objects cannot be compared.
struct HandlerKey {
  const void* owner = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> method{};
  friend bool operator==(const HandlerKey&, const HandlerKey&) = default;
};

struct Handler {
  HandlerKey key;
  std::function<void(const EventInfo&)> call;

  template <class Owner>
  static Handler of(Owner* owner, void (Owner::*method)(const EventInfo&)) {
    Handler h;
    h.key.owner = owner;
    static_assert(sizeof(method) <= sizeof(h.key.method));
    std::memcpy(h.key.method.data(), &method, sizeof(method));
    h.call = [owner, method](const EventInfo& e) { (owner->*method)(e); };
    return h;
  }
};

}  // namespace ebook
