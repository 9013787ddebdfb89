// How every message box of the program is prepared before it is run: a box
// without buttons gets an OK button, and every button grows with the box, so
// the large button images of the style sheet fit the translated texts.
#pragma once

class QMessageBox;

void PrepareMessageBox(QMessageBox* box);
