/*
 * Turns a subscriber's status, and for an active one also its type, into the access flag and
 * message for the cards; each status that blocks has a fixed text.
 */
#include "cardaccess.h"

namespace {

// Stored on the cards exactly as they stand, spaces included: the gate display splits them.
const char* const kSancionadoMsg = "   SANCIONADO    Pase por CAJA";
const char* const kBajaImpagadoMsg = " BAJA ImPagado   Pase por CAJA";
const char* const kBajaMsg = "BAJA DEFINITIVA  Pase por CAJA";
const char* const kOtherStatusMsg = "Por favor,         Pase por CAJA";

}  // namespace

CardAccess cardAccessFor(int estado, const std::optional<TypeAccess>& type) {
  switch (estado) {
    case kAlta:
      // The type's own flag can still deny access here, with the type's message.
      return type ? CardAccess{type->acceso, type->msg} : CardAccess{};
    case kSancionado:
      return {false, QString::fromLatin1(kSancionadoMsg)};
    case kBajaImpagado:
      return {false, QString::fromLatin1(kBajaImpagadoMsg)};
    case kBaja:
      return {false, QString::fromLatin1(kBajaMsg)};
    default:
      return {false, QString::fromLatin1(kOtherStatusMsg)};
  }
}
