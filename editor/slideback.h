// slideback: the plain widget behind the editor's scroll bar. It shows where
// the selection and the cursor lie in the whole file (in per mille of the
// total) and, while an edit renders, how far the render has come.
//
// Threads: GUI thread only.
#pragma once
#include <QWidget>

#include <cstdint>

class slideback : public QWidget {
    Q_OBJECT
public:
    explicit slideback(QWidget* parent = nullptr);

    // Per mille of the total.
    static constexpr int kScale = 1000;
    int32_t selectionStart = 0;
    int32_t selectionLength = 0;
    int32_t cursor = 0;
    // Render progress in the renderer's unit; 0 total = no render running.
    int32_t progressTotal = 0;
    int32_t progressDone = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};
