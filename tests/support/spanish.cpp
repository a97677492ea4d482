/*
 * Gathers the texts a window presents and adds a test failure for every listed English word in
 * them. run() goes through the window title, the visible child widgets and then the actions.
 * check() picks out the texts according to widget type, and expectSpanish() records each one and
 * looks up its words. The list of recorded texts goes back to the caller, which can then prove
 * that an expected text was really looked at.
 */
#include "support/spanish.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>

namespace {

// Words of the toolkit's English interface that no Spanish caption uses.
const QSet<QString>& englishWords() {
  // Entries must be single lower-case words: captions are split at non-letters and lowered before
  // the lookup, so an entry with a space or a capital would never match.
  static const QSet<QString> words{
      "advanced", "binding",   "double",   "off",        "sided",  "apply",     "back",
      "cancel",   "close",     "collate",  "computer",   "copies", "create",    "delete",
      "detail",   "directory", "drive",    "facing",     "file",   "files",     "first",
      "fit",      "folder",    "forward",  "help",       "hidden", "landscape", "last",
      "location", "look",      "modified", "name",       "new",    "next",      "open",
      "options",  "output",    "overview", "page",       "pages",  "parent",    "portrait",
      "previous", "print",     "printer",  "properties", "rename", "reset",     "save",
      "setup",    "shortcut",  "show",     "single",     "size",   "type",      "view",
      "width",    "yes",       "zoom"};
  return words;
}

// Serves one run over one window, which it holds by reference and which must outlive it.
class SpanishCheck {
 public:
  explicit SpanishCheck(const QWidget& window) : m_window(window) {}

  QStringList run() {
    expectSpanish(m_window, m_window.windowTitle());
    // isVisibleTo leaves out widgets hidden themselves or through a parent inside the window, such
    // as the pages of a tab not selected.
    for (const QWidget* widget : m_window.findChildren<QWidget*>())
      if (widget->isVisibleTo(&m_window)) check(*widget);
    // Actions are not widgets, so they are checked whether visible or not, and failures name the
    // window. An action without a tip of its own returns its text as the tip, so a text can be
    // recorded twice.
    for (const QAction* action : m_window.findChildren<QAction*>()) {
      expectSpanish(m_window, action->text());
      expectSpanish(m_window, action->toolTip());
    }
    return m_checked;
  }

 private:
  void expectSpanish(const QObject& control, QString text) {
    // The mnemonic mark goes first, since "Sa&ve" would otherwise split into "Sa" and "ve" and
    // escape the lookup.
    text.remove(u'&');
    if (text.isEmpty()) return;
    m_checked << text;
    // \p{L} covers accented letters, so "Tamaño" stays one word, while "Next page..." gives "Next"
    // and "page".
    static const QRegularExpression nonLetters(QStringLiteral("[^\\p{L}]+"));
    for (const QString& word : text.split(nonLetters, Qt::SkipEmptyParts))
      EXPECT_FALSE(englishWords().contains(word.toLower()))
          << control.metaObject()->className() << " " << control.objectName().toStdString()
          << ": \"" << text.toStdString() << "\" is English";
  }

  // The tests are independent, and a widget matching none of these types adds nothing.
  void check(const QWidget& widget) {
    if (auto* label = qobject_cast<const QLabel*>(&widget)) expectSpanish(*label, label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
      expectSpanish(*button, button->text());
      expectSpanish(*button, button->toolTip());
    }
    if (auto* group = qobject_cast<const QGroupBox*>(&widget))
      expectSpanish(*group, group->title());
    if (auto* combo = qobject_cast<const QComboBox*>(&widget))
      for (int i = 0; i < combo->count(); ++i) expectSpanish(*combo, combo->itemText(i));
    if (auto* tabs = qobject_cast<const QTabBar*>(&widget))
      for (int i = 0; i < tabs->count(); ++i) expectSpanish(*tabs, tabs->tabText(i));
    // A header without a model has no titles to ask for.
    if (auto* header = qobject_cast<const QHeaderView*>(&widget); header && header->model())
      for (int section = 0; section < header->count(); ++section)
        expectSpanish(*header,
                      header->model()->headerData(section, header->orientation()).toString());
  }

  const QWidget& m_window;
  QStringList m_checked;
};

}  // namespace

QStringList expectNoEnglishWord(const QWidget& window) { return SpanishCheck(window).run(); }
