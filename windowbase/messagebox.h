// How every message box of the program is prepared and run. A box without
// buttons gets an OK button, and every button grows with the box, so the
// large button images of the style sheet fit the translated texts. Every box
// is then run through RunMessageBox, by default modally; a test installs a
// runner of its own to read each box and answer it, without hunting for
// windows.
//
// Threads: GUI thread only.
#pragma once
#include <functional>

class QMessageBox;

void PrepareMessageBox(QMessageBox* box);

// Takes the prepared box and returns what QMessageBox::exec would; the
// runner decides which button the box ends with.
using MessageBoxRunner = std::function<int(QMessageBox* box)>;

// Installs a runner (empty: the default, a modal exec).
void SetMessageBoxRunner(MessageBoxRunner runner);
int RunMessageBox(QMessageBox* box);
