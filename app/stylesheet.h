// The application-wide style sheet: the program's button images, label
// colour, list selection and splitter handle. Buttons use a 13 px bold font,
// 9 px on screens with a device pixel ratio above 1.
#pragma once
#include <QString>

int ButtonFontPixelSize(double devicePixelRatio);
QString ApplicationStyleSheet(double devicePixelRatio);
// The application font's pixel size (15, or 10.5 above a ratio of 1); the
// font itself is set at the truncated whole size.
float ApplicationFontSize(double devicePixelRatio);
