#pragma once

#include <QString>

class BandReport;
class QPrinter;
class QWidget;

// Sets the printer to the report's sheet (the page rectangle is the whole sheet, so painting
// measures from its corner) and document name.
void setUpPrinter(QPrinter& printer, const BandReport& report);

// Sets the printer to the report's sheet (whatever the printer dialog chose), lays the report out
// and paints each page as soon as it is laid out. False when the printer cannot be painted on (a
// PDF file that cannot be written).
bool printReport(const BandReport& report, QPrinter& printer);

// The report as a PDF file; false when the file cannot be written.
bool exportPdf(const BandReport& report, const QString& fileName);

// The preview window: pages to page through, zoom, print (the printer dialog), and "Guardar PDF";
// the sheet is the report's, with no choice of orientation or paper.
// Returns when the window is closed.
void previewReport(const BandReport& report, QWidget* owner);
