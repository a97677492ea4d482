#pragma once

#include <QString>
#include <optional>

// Subscriber status codes of abonados.estado, in the order of the status selector.
enum SubscriberStatus { kAlta = 0, kSancionado = 1, kBajaImpagado = 2, kBaja = 3 };

// What a subscriber type gives its cards (tabonados.acceso and tabonados.msg).
struct TypeAccess {
  bool acceso = false;
  QString msg;
};

// What every card of a subscriber carries for the gate: access allowed and the holder's message.
struct CardAccess {
  bool acceso = false;
  QString msg;

  bool operator==(const CardAccess&) const = default;
};

// The card fields for a subscriber in status estado whose type is type (empty when the
// subscriber's type is not found). Only "Alta" with a known type can open the gate; an unknown
// type gives no message, so a card never shows another type's text.
CardAccess cardAccessFor(int estado, const std::optional<TypeAccess>& type);
