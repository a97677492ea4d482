#pragma once

#include <QString>

class BandReport;
class QPainter;
class QPrinter;
class QWidget;
struct ReportPage;

// Paints a laid-out page of report with painter, whose device has `resolution` dots per inch and
// the sheet's corner at its origin.
void paintPage(QPainter& painter, const BandReport& report, const ReportPage& page,
               double resolution);

// Sets the printer to the report's sheet (the page rectangle is the whole sheet, so painting
// measures from its corner) and document name.
void setUpPrinter(QPrinter& printer, const BandReport& report);

// Sets the printer to the report's sheet (whatever the printer dialog chose), lays the report out
// and paints each page as soon as it is laid out. False when the printer cannot be painted on (a
// PDF file that cannot be written).
bool printReport(const BandReport& report, QPrinter& printer);

// The report as a PDF file; false when the file cannot be written.
bool exportPdf(const BandReport& report, const QString& fileName);

// The preview window (report_preview.h), shown modally; returns when it is closed.
void previewReport(const BandReport& report, QWidget* owner);
