#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// Every connection of a window enters its slot here: a failure the slot lets out (the engine
// error, any std::exception, anything else) goes to the standard error box and stops at the slot,
// so no exception travels through Qt's signal and event dispatch. DeskApplication::notify stays
// only as the last net.
//
//   connectGuarded(m_ui->BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
//   connectGuarded(m_scroll, &QScrollBar::valueChanged, this, [this](int row) { ... });
//
// As with QObject::connect, the slot may take fewer of the signal's arguments than it sends.

// Runs body; a failure it lets out is shown in the standard error box.
void runGuarded(const std::function<void()>& body);

namespace guarded_detail {

template <class Slot, class... Args>
void callLeading(Slot& slot, Args&&... args);

template <class Slot, class Tuple, std::size_t... I>
void callFirst(Slot& slot, Tuple&& args, std::index_sequence<I...>) {
  callLeading(slot, std::get<I>(std::forward<Tuple>(args))...);
}

// Calls slot with as many of the leading arguments as it takes.
template <class Slot, class... Args>
void callLeading(Slot& slot, Args&&... args) {
  if constexpr (std::is_invocable_v<Slot&, Args...>) {
    std::invoke(slot, std::forward<Args>(args)...);
  } else {
    static_assert(sizeof...(Args) > 0, "the slot takes none of the signal's arguments");
    callFirst(slot, std::forward_as_tuple(std::forward<Args>(args)...),
              std::make_index_sequence<sizeof...(Args) - 1>{});
  }
}

// A member function slot bound to its object, callable exactly with the arguments it takes.
template <class Receiver, class Method>
auto boundTo(Receiver* receiver, Method method) {
  return [receiver,
          method](auto&&... args) -> decltype(std::invoke(method, receiver,
                                                          std::forward<decltype(args)>(args)...)) {
    return std::invoke(method, receiver, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace guarded_detail

template <class Sender, class Signal, class Receiver, class Slot>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, Receiver* receiver,
                                       Slot slot, Qt::ConnectionType type = Qt::AutoConnection) {
  if constexpr (std::is_member_function_pointer_v<Slot>) {
    return connectGuarded(sender, signal, receiver, guarded_detail::boundTo(receiver, slot), type);
  } else {
    return QObject::connect(
        sender, signal, receiver,
        [slot = std::move(slot)](const auto&... args) mutable {
          runGuarded([&] { guarded_detail::callLeading(slot, args...); });
        },
        type);
  }
}
