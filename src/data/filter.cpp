/*
 * Turns filter text into a SQL condition in two stages. A parser first walks the text once, left
 * to right, with a single cursor that its methods share, and yields one term per comparison. Each
 * term is then paired by position with the column its field resolves to, and its literal is
 * converted to the field's stored form and bound to a placeholder. Errors from either stage are
 * thrown as EngineError and quote the whole filter, so a caller gets a complete result or none.
 */
#include "data/filter.h"

#include <algorithm>

#include "data/engine_error.h"
#include "data/fields_codec.h"

namespace {

// Holds references to the caller's strings, so both must outlive the parser; parseFilter creates
// and uses it within one expression.
class Parser {
 public:
  Parser(const QString& text, const QString& table) : m_text(text), m_table(table) {}

  QList<FilterTerm> parse() {
    QList<FilterTerm> terms;
    skipBlanks();
    if (atEnd()) return terms;
    for (;;) {
      terms.append(term());
      skipBlanks();
      if (atEnd()) return terms;
      // After a term only the end or AND may follow. A trailing AND fails too, because the loop
      // then goes back to term(), which finds no field name.
      if (!keyword(u"and")) fail(QStringLiteral("se esperaba AND"));
      skipBlanks();
    }
  }

 private:
  // The position reported is the cursor's, counted from 1, so a method that has read ahead must
  // move the cursor back before calling this.
  [[noreturn]] void fail(const QString& what) const {
    throw EngineError(QStringLiteral("El filtro «%1» de la tabla %2 no es válido: %3 en la "
                                     "posición %4.")
                          .arg(quotedInput(m_text), m_table, what, QString::number(m_pos + 1)),
                      m_table);
  }

  bool atEnd() const { return m_pos >= m_text.size(); }
  // Past the end this gives a null QChar, which matches no operator, quote or sign, so callers can
  // look ahead without checking the length.
  QChar peek(qsizetype ahead = 0) const {
    return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : QChar();
  }
  void skipBlanks() {
    while (!atEnd() && peek().isSpace()) ++m_pos;
  }
  static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

  // A keyword as a whole word, any case.
  bool keyword(QStringView word) {
    const qsizetype end = m_pos + word.size();
    if (end > m_text.size()) return false;
    if (QStringView(m_text).mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
      return false;
    // The next character must not continue the word: "android" is not AND, while "and[x]" is. The
    // cursor moves only on a match, so a failed try costs nothing.
    if (end < m_text.size() && isWordChar(m_text[end])) return false;
    m_pos = end;
    return true;
  }

  FilterTerm term() {
    FilterTerm t;
    t.field = fieldName();
    skipBlanks();
    t.op = compareOp();
    skipBlanks();
    t.literal = literal();
    return t;
  }

  QString fieldName() {
    if (peek() == u'[') {
      // The first closing bracket ends the name; there is no way to escape one inside it.
      const qsizetype close = m_text.indexOf(u']', m_pos + 1);
      if (close < 0) fail(QStringLiteral("falta el corchete de cierre"));
      const QString name = m_text.mid(m_pos + 1, close - m_pos - 1).trimmed();
      if (name.isEmpty()) fail(QStringLiteral("falta el nombre del campo"));
      m_pos = close + 1;
      return name;
    }
    const qsizetype start = m_pos;
    while (!atEnd() && isWordChar(peek())) ++m_pos;
    if (m_pos == start) fail(QStringLiteral("se esperaba un campo"));
    return m_text.mid(start, m_pos - start);
  }

  CompareOp compareOp() {
    const QChar c = peek();
    const QChar d = peek(1);
    // Two-character operators are tried before "<" and ">" alone; otherwise "<=5" would be read as
    // "<" and leave "=5" as the literal.
    if (c == u'=') return advance(1, CompareOp::Equal);
    if (c == u'<' && d == u'>') return advance(2, CompareOp::NotEqual);
    if (c == u'!' && d == u'=') return advance(2, CompareOp::NotEqual);
    if (c == u'<' && d == u'=') return advance(2, CompareOp::LessEqual);
    if (c == u'>' && d == u'=') return advance(2, CompareOp::GreaterEqual);
    if (c == u'<') return advance(1, CompareOp::Less);
    if (c == u'>') return advance(1, CompareOp::Greater);
    fail(QStringLiteral("se esperaba un operador de comparación"));
  }

  CompareOp advance(int length, CompareOp op) {
    m_pos += length;
    return op;
  }

  FilterLiteral literal() {
    FilterLiteral lit;
    if (peek() == u'\'') {
      ++m_pos;
      for (;;) {
        if (atEnd()) fail(QStringLiteral("falta la comilla de cierre"));
        if (peek() == u'\'') {
          // A quote followed by another stands for one quote: the first is skipped and the second
          // appended, so 'it''s' gives it's. A single quote ends the literal.
          if (peek(1) != u'\'') break;
          ++m_pos;
        }
        lit.text += peek();
        ++m_pos;
      }
      ++m_pos;
      return lit;
    }
    for (const bool value : {true, false}) {
      if (keyword(value ? u"true" : u"false")) {
        lit.kind = FilterLiteral::Kind::Boolean;
        lit.boolean = value;
        return lit;
      }
    }
    const qsizetype start = m_pos;
    if (peek() == u'-' || peek() == u'+') ++m_pos;
    bool digits = false;
    while (!atEnd() && (peek().isDigit() || peek() == u'.' || peek() == u',')) {
      digits = digits || peek().isDigit();
      ++m_pos;
    }
    // At least one digit is needed and no word character may follow, so "-" and "12ab" both fail,
    // with the cursor put back to the start of the literal. Signs and decimal marks are kept as
    // written for the codec to interpret.
    if (!digits || (!atEnd() && isWordChar(peek()))) {
      m_pos = start;
      fail(QStringLiteral("se esperaba un valor"));
    }
    lit.kind = FilterLiteral::Kind::Number;
    lit.text = m_text.mid(start, m_pos - start);
    return lit;
  }

  const QString& m_text;
  const QString& m_table;
  qsizetype m_pos = 0;
};

const char* opSql(CompareOp op) {
  switch (op) {
    case CompareOp::Equal:
      return " = ?";
    case CompareOp::NotEqual:
      return " <> ?";
    case CompareOp::Less:
      return " < ?";
    case CompareOp::Greater:
      return " > ?";
    case CompareOp::LessEqual:
      return " <= ?";
    case CompareOp::GreaterEqual:
      return " >= ?";
  }
  return "";
}

}  // namespace

QList<FilterTerm> parseFilter(const QString& text, const QString& table) {
  return Parser(text, table).parse();
}

SqlCondition filterCondition(
    const QList<FilterTerm>& terms, const QString& filterText, const QString& table,
    const std::function<std::optional<FilterColumn>(const QString& name)>& findColumn) {
  return filterCondition(terms, filterColumns(terms, filterText, table, findColumn), filterText,
                         table);
}

// Gives one entry per term, even when a field repeats, because filterCondition matches columns to
// terms by index.
QList<FilterColumn> filterColumns(
    const QList<FilterTerm>& terms, const QString& filterText, const QString& table,
    const std::function<std::optional<FilterColumn>(const QString& name)>& findColumn) {
  QList<FilterColumn> columns;
  columns.reserve(terms.size());
  for (const FilterTerm& term : terms) {
    std::optional<FilterColumn> column = findColumn(term.field);
    if (!column)
      throw EngineError(QStringLiteral("El filtro «%1» usa el campo %2, que la tabla %3 no tiene.")
                            .arg(quotedInput(filterText), term.field, table),
                        table, term.field);
    columns << std::move(*column);
  }
  return columns;
}

bool sameFilterFields(const QList<FilterTerm>& a, const QList<FilterTerm>& b) {
  // The four-iterator form also compares lengths. Names are compared case-sensitively; operators
  // and literals play no part.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const FilterTerm& x, const FilterTerm& y) { return x.field == y.field; });
}

// Needs columns to hold an entry for each term, in the same order.
SqlCondition filterCondition(const QList<FilterTerm>& terms, const QList<FilterColumn>& columns,
                             const QString& filterText, const QString& table) {
  SqlCondition condition;
  QStringList parts;
  for (qsizetype i = 0; i < terms.size(); ++i) {
    const FilterTerm& term = terms[i];
    const FilterColumn* column = &columns[i];
    const FieldSpec spec{table, column->name, column->type, 0};
    QVariant value;
    try {
      // Numbers and quoted text take the same path, so 5 and '5' convert alike; the field's type
      // decides the result.
      if (term.literal.kind == FilterLiteral::Kind::Boolean)
        value = fieldcodec::fromBoolean(spec, term.literal.boolean);
      else
        value = fieldcodec::fromText(spec, term.literal.text, fieldcodec::TextSyntax::Filter);
    } catch (const EngineError& e) {
      throw EngineError(QStringLiteral("El filtro «%1» no es válido: %2")
                            .arg(quotedInput(filterText), e.message()),
                        table, column->name);
    }
    // In SQL a comparison with NULL is never true, so "= ?" with a null value would match no rows.
    // These fragments have no placeholder, and the continue keeps values in step.
    if (value.isNull()) {
      // An empty literal stands for an empty field, which is stored as NULL.
      if (term.op == CompareOp::Equal) {
        parts << column->sql + QStringLiteral(" IS NULL");
      } else if (term.op == CompareOp::NotEqual) {
        parts << column->sql + QStringLiteral(" IS NOT NULL");
      } else {
        throw EngineError(QStringLiteral("El filtro «%1» compara el campo %2 de la tabla %3 con un "
                                         "valor vacío.")
                              .arg(quotedInput(filterText), column->name, table),
                          table, column->name);
      }
      continue;
    }
    // The fragment and its value are added together, so the nth placeholder takes the nth value.
    // Three terms whose second literal is null give "a = ? AND b IS NULL AND c < ?" with two
    // values.
    parts << column->sql + QLatin1String(opSql(term.op));
    condition.values << value;
  }
  condition.sql = parts.join(QStringLiteral(" AND "));
  return condition;
}
