#pragma once

#include <QStringList>

class QWidget;

// Whether every text a shown window shows fits the room its control gives it, in the faces the
// program maps the form faces to: captions of labels, check boxes, radio buttons, buttons and
// group boxes, the text of edit boxes, the lines of text boxes that do not wrap, every item of
// drop-down lists, tab titles, grid column titles and the cells of the grid rows in view; and
// whether each control placed by hand in a group box lies inside the group's frame, clear of its
// lines and title. Controls hidden at the moment (another page, a notice not shown) are left for
// a later call. Adds a test failure for each text that would be cut off, naming the control, and
// returns the texts checked, so that the test can say which texts it expects among them.
// tooNarrow names controls whose fixed width is known to be too small for their texts; they, and
// the unnamed parts inside them, are left out.
//
//   TForm2 form;
//   form.show();
//   const QStringList checked = expectEveryTextFits(form);
//   EXPECT_TRUE(checked.contains("Descripción:"));
QStringList expectEveryTextFits(const QWidget& window, const QStringList& tooNarrow = {});
