/*
 * Checks a new table's definition and turns its index texts into field positions. Fields are
 * checked first, because index keys are then looked up among their names. The first problem found
 * ends the work with an EngineError, so a returned plan has passed every check. Names are compared
 * without regard to case throughout.
 */
#include "data/creation_plan.h"

#include <QStringList>

#include "data/engine_error.h"

void refuseTableCreation(const QString& table, const QString& reason, const QString& field) {
  throw EngineError(QStringLiteral("No se puede crear la tabla %1: %2.").arg(table, reason), table,
                    field);
}

CreationPlan planCreation(const QString& table, const QList<FieldDef>& fields,
                          const QList<IndexDef>& indexes, const QString& reservedName) {
  // refuseTableCreation throws, so nothing after a call to this lambda runs; the code below relies
  // on that instead of returning.
  auto refuse = [&](const QString& reason, const QString& field = {}) {
    refuseTableCreation(table, reason, field);
  };
  if (fields.isEmpty()) refuse(QStringLiteral("no tiene campos"));
  CreationPlan plan;
  plan.fields = fields;
  QStringList known;
  for (const FieldDef& field : fields) {
    if (field.name.trimmed().isEmpty()) refuse(QStringLiteral("hay un campo sin nombre"));
    // A field that takes the engine's reserved column name is refused with the same message as a
    // repeated one.
    if (known.contains(field.name, Qt::CaseInsensitive) ||
        (!reservedName.isEmpty() && field.name.compare(reservedName, Qt::CaseInsensitive) == 0))
      refuse(QStringLiteral("el campo %1 está repetido").arg(field.name), field.name);
    if (field.type == FieldType::AutoInc) {
      if (plan.autoIncField >= 0)
        refuse(QStringLiteral("solo puede haber un campo autoincremental"), field.name);
      // The name is not in `known` yet, so its size is this field's position: 0 for the first
      // field. Appending the name earlier would shift it by one.
      plan.autoIncField = int(known.size());
    }
    known << field.name;
  }
  QStringList indexNames;
  for (const IndexDef& index : indexes) {
    if (indexNames.contains(index.name, Qt::CaseInsensitive) || index.name.trimmed().isEmpty())
      refuse(QStringLiteral("el nombre de índice «%1» falta o está repetido").arg(index.name));
    indexNames << index.name;
    QStringList names;
    // Blanks around names and empty parts are dropped, so "ida; idCard;" gives "ida" and "idCard".
    for (const QString& name : index.fields.split(u';', Qt::SkipEmptyParts))
      if (!name.trimmed().isEmpty()) names << name.trimmed();
    if (names.isEmpty()) refuse(QStringLiteral("el índice %1 no tiene campos").arg(index.name));
    // Every index named "Primary" is the primary one, unique.
    const bool primary = index.options.testFlag(IndexOption::Primary) ||
                         index.name.compare(QLatin1String("Primary"), Qt::CaseInsensitive) == 0;
    // With an auto-increment field "Id", a primary index on "id" alone is left out of the plan,
    // while one on "id;day" is kept. The skipped index has already been checked and its name still
    // counts as taken.
    if (primary && names.size() == 1 && plan.autoIncField >= 0 &&
        names[0].compare(known[plan.autoIncField], Qt::CaseInsensitive) == 0)
      continue;
    PlannedIndex planned{index.name,
                         primary || index.options.testFlag(IndexOption::Unique),
                         index.options.testFlag(IndexOption::PrefixSearch),
                         {}};
    for (const QString& name : names) {
      // `known` runs parallel to `fields`, so the position found here serves both; -1 means the
      // name is not defined.
      qsizetype at = known.size() - 1;
      while (at >= 0 && known[at].compare(name, Qt::CaseInsensitive) != 0) --at;
      if (at < 0)
        refuse(QStringLiteral("el índice %1 usa el campo %2, que no está definido")
                   .arg(index.name, name),
               name);
      // Descending and case-insensitive are options of the whole index, copied to each key; on a
      // number or date key the second is dropped.
      planned.keys.append({int(at), index.options.testFlag(IndexOption::Descending),
                           index.options.testFlag(IndexOption::CaseInsensitive) &&
                               fields[at].type == FieldType::Text});
    }
    plan.indexes << planned;
  }
  return plan;
}
