#pragma once

class QDialog;

// The frame of a business window of fixed size: a title bar whose only button is the close box,
// the designed size kept, centred on its screen.
void useFixedDialogFrame(QDialog* window);
