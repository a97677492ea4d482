#pragma once

#include <QString>

#include "values/datetime.h"
#include "values/money.h"

// The text of one ticket line: the placeholders of a template line replaced by the ticket's
// values. Printer control tokens are left for the printer line (ticketport.h).

// The text with the first occurrence of the placeholder replaced by the value; unchanged when
// the placeholder does not occur.
QString ReplaceFirst(const QString& text, const QString& placeholder, const QString& value);

// "[idt]", "[pvp]", "[mm]", "[fechaE]" and "[fechaS]", each at its first occurrence.
QString ExpandTicketLine(const QString& line, qint64 number, Money amount, qint64 stayCode,
                         DateTime entry, DateTime exit);

struct ClosingRecord;
// The closing ticket's placeholders, each at its first occurrence: "[puesto]" the desk,
// "[ncierre]" the closing's number, "[desde]" and "[hasta]" its moments, "[ntk]" and "[tk]" the
// tickets charged and their total, "[nfac]" and "[fac]" the invoices paid and theirs,
// "[esperado]" the cash expected, "[contado]" the cash counted, "[dif]" counted minus expected.
QString ExpandClosingLine(const QString& line, const ClosingRecord& closing);

// The amount as "##,###,###.#0" gives it with the regional separators: thousands grouped, two
// decimals rounded half away from zero, no digit before the separator below one unit (".50").
QString ticketAmountText(Money amount);

// The regional short date, then a space and the regional long time unless the value is exactly
// midnight.
QString ticketDateTimeText(DateTime value);
