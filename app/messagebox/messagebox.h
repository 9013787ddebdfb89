// How every message box of the program is prepared and run. Every box goes
// through RunMessageBox, by default modally; a test installs a runner of its
// own to read each box and answer it, without hunting for windows.
//
// Threads: GUI thread only.
#pragma once
#include <functional>

class QMessageBox;

// A box without buttons gets the standard OK button; every button grows
// with the box, so the translated texts fit. It does not show the box.
void PrepareMessageBox(QMessageBox* box);

// Takes the box (prepared) and returns what QMessageBox::exec would; the
// runner decides which button the box ends with.
using MessageBoxRunner = std::function<int(QMessageBox* box)>;

// Installs a runner (empty: the default, a modal exec).
void SetMessageBoxRunner(MessageBoxRunner runner);
int RunMessageBox(QMessageBox* box);

// Makes the engine host's questions message boxes, prepared and run here.
void InstallHostQuestionBoxes();
