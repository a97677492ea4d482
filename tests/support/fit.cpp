/*
 * Walks the descendants of a window that are visible within it, and compares the pixels each text
 * needs with the pixels its control leaves for it. A dispatcher picks a measuring method by widget
 * class; these methods work out the two widths and hand them to one shared expectation, which
 * records the text and adds a non-fatal failure when it is too wide. The walk therefore goes on
 * after a failure and reports all misfits in one run. Measurements come from the current style,
 * font and geometry, so the window must have its final size beforehand.
 */
#include "support/fit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

namespace {

// A caption as drawn: "&" marks the shortcut letter and is not shown.
QString shownCaption(QString text) {
  // Doubled ampersands are parked as a control character first, because removing the single ones
  // would delete them too. "Sa&ve && close" loses its shortcut mark and comes out as "Save &
  // close".
  text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
  text.remove(u'&');
  return text.replace(u'\x01', u'&');
}

// Serves a single run: the list of checked texts only grows, so a second run on the same object
// would return the first run's texts again. The window is held by reference and must outlive the
// object.
class FitCheck {
 public:
  FitCheck(const QWidget& window, const QStringList& tooNarrow)
      : m_window(window), m_tooNarrow(tooNarrow) {}

  QStringList run() {
    // The search is recursive. Visibility is asked relative to the window, so a control on a
    // hidden page is skipped even if it is not hidden itself.
    for (const QWidget* widget : m_window.findChildren<QWidget*>())
      if (widget->isVisibleTo(&m_window) && !isLeftOut(*widget)) check(*widget);
    return m_checked;
  }

 private:
  // The nearest named widget, starting with the control itself, decides. An unnamed header takes
  // the verdict of its table, while a control with a name of its own is still checked inside a
  // listed group box. The climb stops below the window, so listing the window's own name leaves
  // nothing out.
  bool isLeftOut(const QWidget& widget) const {
    for (const QWidget* part = &widget; part && part != &m_window; part = part->parentWidget()) {
      if (m_tooNarrow.contains(part->objectName())) return true;
      if (!part->objectName().isEmpty()) return false;
    }
    return false;
  }

  // An empty text is neither measured nor recorded. The others are recorded before the comparison,
  // so the returned list also holds those that failed. A text needing exactly the room it has
  // passes.
  void expectFits(const QWidget& widget, const QString& text, int needed, int room) {
    if (text.isEmpty()) return;
    m_checked << text;
    EXPECT_LE(needed, room) << widget.metaObject()->className() << " "
                            << widget.objectName().toStdString() << ": \"" << text.toStdString()
                            << "\" needs " << needed << " pixels and has " << room;
  }

  // The frame check comes before the dispatch and does not end it, so a label in a group box is
  // tested for its place and for its text. After that the first matching class returns; a widget
  // of no listed class has no text measured.
  void check(const QWidget& widget) {
    if (auto* group = qobject_cast<const QGroupBox*>(widget.parentWidget()))
      checkInsideFrame(*group, widget);
    if (auto* label = qobject_cast<const QLabel*>(&widget)) return checkLabel(*label);
    if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) return checkButton(*button);
    if (auto* edit = qobject_cast<const QLineEdit*>(&widget)) return checkEdit(*edit);
    if (auto* combo = qobject_cast<const QComboBox*>(&widget)) return checkCombo(*combo);
    if (auto* tabs = qobject_cast<const QTabBar*>(&widget)) return checkTabs(*tabs);
    if (auto* group = qobject_cast<const QGroupBox*>(&widget)) return checkGroup(*group);
    if (auto* header = qobject_cast<const QHeaderView*>(&widget)) return checkHeader(*header);
    if (auto* table = qobject_cast<const QTableView*>(&widget)) return checkCells(*table);
    if (auto* text = qobject_cast<const QPlainTextEdit*>(&widget)) return checkLines(*text);
  }

  // A wrapping label may use several lines, so one line's width says nothing about it. Otherwise
  // the size hint is the need, as it includes the label's own margins. The text is recorded as
  // set, without going through shownCaption.
  void checkLabel(const QLabel& label) {
    if (label.wordWrap()) return;
    expectFits(label, label.text(), label.sizeHint().width(), label.width());
  }

  void checkButton(const QAbstractButton& button) {
    // Check boxes and radio buttons: indicator, spacing and caption.
    if (qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button))
      return expectFits(button, shownCaption(button.text()), button.sizeHint().width(),
                        button.width());
    // initFrom copies the general widget state, such as rectangle, font metrics and palette.
    // Caption and icon belong to buttons and have to be filled in by hand before the style is
    // asked for the contents rectangle.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    const QRect room =
        button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    const QString caption = shownCaption(button.text());
    // A picture button of a tool bar shows its caption only as its tip.
    const auto* tool = qobject_cast<const QToolButton*>(&button);
    if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull()) return;
    // A picture above or below the caption takes none of its width.
    const bool iconBeside = !tool || tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
    // A push button is no QToolButton, so its icon counts as beside the caption. The 4 is the gap
    // between them: a 16 pixel icon adds 20 to the width of the caption.
    const int icon = button.icon().isNull() || !iconBeside ? 0 : button.iconSize().width() + 4;
    expectFits(button, caption, button.fontMetrics().horizontalAdvance(caption) + icon,
               room.width());
  }

  // The room of an edit box's text: the box less its frame and the text's side margins.
  void checkEdit(const QLineEdit& edit) {
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = edit.rect();
    // A frameless box gets line width 0, so that the style takes no frame off its contents.
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    const QRect contents =
        edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins margins = edit.textMargins();
    constexpr int kTextSideMargin = 2;
    // With contents 100 pixels wide and no text margins set, 96 remain for the text. The displayed
    // text is measured instead of the stored one, since a password box draws mask characters of
    // another width.
    const int room = contents.width() - margins.left() - margins.right() - 2 * kTextSideMargin;
    expectFits(edit, edit.displayText(), edit.fontMetrics().horizontalAdvance(edit.displayText()),
               room);
  }

  // Every item, since any of them may be the one shown in the closed box.
  void checkCombo(const QComboBox& combo) {
    // Whether the box is editable must be set before asking for the edit field, because a style
    // may place that field differently in the two cases.
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, &combo);
    constexpr int kLabelMargins = 2;
    for (int i = 0; i < combo.count(); ++i)
      expectFits(combo, combo.itemText(i),
                 combo.fontMetrics().horizontalAdvance(combo.itemText(i)) + kLabelMargins,
                 field.width());
  }

  // On east and west tab bars the caption runs along the tab's height. A west tab 24 wide and 90
  // high offers 90 pixels, so comparing with its width would report a false misfit.
  void checkTabs(const QTabBar& tabs) {
    const bool vertical =
        tabs.shape() == QTabBar::RoundedEast || tabs.shape() == QTabBar::RoundedWest ||
        tabs.shape() == QTabBar::TriangularEast || tabs.shape() == QTabBar::TriangularWest;
    const int space = tabs.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &tabs);
    for (int i = 0; i < tabs.count(); ++i) {
      const QRect tab = tabs.tabRect(i);
      const QString caption = shownCaption(tabs.tabText(i));
      expectFits(tabs, caption, tabs.fontMetrics().horizontalAdvance(caption) + space,
                 vertical ? tab.height() : tab.width());
    }
  }

  // A control set by hand in a group box lies inside its frame, clear of the frame's lines and
  // of its title.
  void checkInsideFrame(const QGroupBox& group, const QWidget& control) {
    // With a layout the positions are the layout's work, so just hand-placed controls are tested.
    // Geometry is relative to the parent and contentsRect to the group itself; the two are
    // comparable because the control is a direct child.
    if (group.layout()) return;
    EXPECT_TRUE(group.contentsRect().contains(control.geometry()))
        << control.metaObject()->className() << " " << control.objectName().toStdString() << " at "
        << rectText(control.geometry()) << " lies outside the frame of "
        << group.objectName().toStdString() << ", whose inside is "
        << rectText(group.contentsRect());
  }

  // Formats a rectangle for the failure message: x 8, y 20, width 100, height 24 gives "8,20
  // 100x24".
  static std::string rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
  }

  void checkGroup(const QGroupBox& group) {
    // Taken off the whole width of the box: a group 200 pixels wide has 184 for its title.
    constexpr int kTitleMargins = 16;
    expectFits(group, group.title(), group.fontMetrics().horizontalAdvance(group.title()),
               group.width() - kTitleMargins);
  }

  void checkHeader(const QHeaderView& header) {
    // Row headers are skipped, and a header without a model has no titles to ask for.
    if (header.orientation() != Qt::Horizontal || !header.model()) return;
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int section = 0; section < header.count(); ++section) {
      // A hidden section has size 0, so its title would be reported as cut off.
      if (header.isSectionHidden(section)) continue;
      const QString title = header.model()->headerData(section, Qt::Horizontal).toString();
      expectFits(header, title, header.fontMetrics().horizontalAdvance(title) + 2 * margin,
                 header.sectionSize(section));
    }
  }

  // A text box that does not wrap: each line within the box, less the document's margins.
  void checkLines(const QPlainTextEdit& text) {
    if (text.lineWrapMode() != QPlainTextEdit::NoWrap) return;
    // The document margin applies on both sides: a margin of 4 leaves 192 pixels of a 200 pixel
    // viewport. The viewport is used because it already excludes the frame and a visible scroll
    // bar.
    const int margins = 2 * int(text.document()->documentMargin());
    for (const QString& line : text.toPlainText().split(u'\n'))
      expectFits(text, line, text.fontMetrics().horizontalAdvance(line),
                 text.viewport()->width() - margins);
  }

  // The rows in view; a cell's text has the item's focus margin on either side.
  void checkCells(const QTableView& table) {
    const QAbstractItemModel* model = table.model();
    if (!model) return;
    // The extra pixel follows the standard item delegate, which sets text in by the focus margin
    // plus one on each side.
    const int margin =
        table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    // rowAt gives -1 where there is no row. At the top, that becomes row 0; at the bottom it means
    // the rows end above the viewport's edge, so the model's row count is the limit. If the bottom
    // edge falls in row 9, rows up to and including 9 are checked, even when partly visible; a
    // short table of 3 rows gives -1 and checks 0 to 2.
    const int firstRow = std::max(0, table.rowAt(0));
    const int lastRow = table.rowAt(table.viewport()->height() - 1);
    const int rows = lastRow < 0 ? model->rowCount() : lastRow + 1;
    for (int row = firstRow; row < rows; ++row)
      for (int column = 0; column < model->columnCount(); ++column) {
        if (table.isColumnHidden(column)) continue;
        const QString text = model->index(row, column).data().toString();
        expectFits(table, text, table.fontMetrics().horizontalAdvance(text) + 2 * margin,
                   table.columnWidth(column));
      }
  }

  const QWidget& m_window;
  const QStringList m_tooNarrow;
  QStringList m_checked;
};

}  // namespace

QStringList expectEveryTextFits(const QWidget& window, const QStringList& tooNarrow) {
  return FitCheck(window, tooNarrow).run();
}
