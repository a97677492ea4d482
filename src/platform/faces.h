#pragma once

// The type faces the forms name are Windows faces; each is mapped here, once, to the installed
// face whose metrics come closest, so texts take the room the forms were laid out for:
// "Arial" to its metric twin Liberation Sans, "MS Sans Serif" to Liberation Sans as well (the
// widths of Microsoft Sans Serif, its outline successor, follow Arial), "Arial Black" to the
// widest bold face at hand. Called by the application object before any window exists.
void installFaceSubstitutes();
