/*
 * Describes a printed list of subscribers and their vehicles as data, and hands it to the preview.
 * The constructor links the vehicle table to the subscriber table, then builds the bands of
 * m_report once; Preview changes nothing in them. A band's texts are either fixed strings or
 * readers that are called later, so a printed value depends on where the two cursors stand at that
 * moment.
 */
#include "zulg_qrLabonados.h"

#include "data/schema.h"
#include "data/table.h"
#include "report/report_printing.h"

namespace {

// The report's base font; every text sets its own size over it.
QFont baseFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  return font;
}

QFont reportFont(int points, bool italic = false) {
  QFont font = baseFont();
  // A QFont holds either a pixel or a point size, so this replaces the 13 pixels of baseFont and
  // only the family carries over.
  font.setPointSize(points);
  font.setItalic(italic);
  return font;
}

ReportText label(double left, double top, const QFont& font, const char* text) {
  return {left, top, font, QString::fromUtf8(text), {}};
}

// The mirror of label: here the fixed string stays empty and the reader supplies the text, so a
// ReportText carries one or the other.
ReportText value(double left, double top, const QFont& font, std::function<QString()> read) {
  return {left, top, font, {}, std::move(read)};
}

ReportText field(double left, double top, const QFont& font, Table* table, const char* name) {
  return value(left, top, font, fieldValue(table, QLatin1String(name)));
}

// Two fields of the current record joined by one space, as "nombre + ' ' + apellidos" prints.
std::function<QString()> joined(Table* table, const char* first, const char* second) {
  // Both readers are captured by value, so the result stays usable after this call returns. The
  // space is added unconditionally: "600" with an empty second field gives "600 ".
  return [read1 = fieldValue(table, QLatin1String(first)),
          read2 = fieldValue(table, QLatin1String(second))] {
    return read1() + QLatin1Char(' ') + read2();
  };
}

}  // namespace

TqrLAbonados::TqrLAbonados(QWidget* owner)
    : QWidget(owner, Qt::Window),
      TbAbonados(new Table(QStringLiteral("datos/abonados.db"), this)),
      TbVehiculos(new Table(QStringLiteral("datos/vehiculos.db"), this)) {
  // The link below selects vehicles by ida, so the order must be one that begins with ida. Both
  // tables must exist before defineBands, whose readers keep their pointers.
  TbVehiculos->setIndexName(QStringLiteral("iAbonados"));
  TbVehiculos->setMasterSource(TbAbonados, abonados::kIda);
  defineBands();
}

TqrLAbonados::~TqrLAbonados() = default;

void TqrLAbonados::defineBands() {
  m_report.documentName = QStringLiteral("Listado de Abonados");
  m_report.title = {10.58, {label(55.03, 0, reportFont(24), "Listado de Abonados")}, false};

  const QFont tenPoint = reportFont(10);
  m_report.columnHeader = {10.58,
                           {label(2.12, 4.23, tenPoint, "ID"), label(16.93, 4.23, tenPoint, "DNI"),
                            label(40.22, 4.23, tenPoint, "Nombre y apellidos"),
                            label(110.07, 4.23, tenPoint, "Telefonos")},
                           true};

  // The left positions 40.22 and 110.07 repeat those of the column header, which keeps names and
  // telephones under their titles; move them in both bands together.
  m_report.detail = {
      7.14,
      {field(2.12, 2.12, tenPoint, TbAbonados, abonados::kIda),
       field(14.82, 2.12, tenPoint, TbAbonados, abonados::kDni),
       value(40.22, 2.12, tenPoint, joined(TbAbonados, abonados::kNombre, abonados::kApellidos)),
       value(110.07, 2.12, tenPoint,
             joined(TbAbonados, abonados::kTelefono1, abonados::kTelefono2))},
      false};

  const QFont tenPointItalic = reportFont(10, true);
  m_report.subDetail = {6.35,
                        {field(16.93, 0, tenPointItalic, TbVehiculos, vehiculos::kIdCard),
                         field(40.22, 0, tenPointItalic, TbVehiculos, vehiculos::kMatricula),
                         field(76.2, 0, tenPointItalic, TbVehiculos, vehiculos::kColor),
                         field(103.72, 0, tenPointItalic, TbVehiculos, vehiculos::kModelo),
                         field(158.75, 0, tenPointItalic, TbVehiculos, vehiculos::kIdplaza)},
                        false};

  // The detail band reads its fields from the master table and the sub-detail band from the linked
  // one, so these two assignments must match the tables used in the bands above.
  m_report.masterData = TbAbonados;
  m_report.detailData = TbVehiculos;
  m_report.subDetailIfEmpty = true;
}

// The preview's parent is the owner given to the constructor, not this widget, which is never
// shown here.
void TqrLAbonados::Preview() { previewReport(m_report, parentWidget()); }
