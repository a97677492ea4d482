#pragma once

#include <QChar>
#include <QString>
#include <optional>

#include "data/values.h"

// An amount as a plain decimal number with the given decimal separator: no currency sign, no
// thousands separator and no trailing zeros (30.50 gives "30.5", 25.00 gives "25").
QString plainAmountText(Money amount, QChar decimalSeparator);

// A typed amount read as a decimal number with the given decimal separator (surrounding blanks,
// a sign and an exponent allowed; thousands separators are not), in fixed point rounded to the
// nearest ten-thousandth. Empty when the text is not such a number or does not fit an amount.
std::optional<Money> parseAmount(const QString& text, QChar decimalSeparator);
