// A message or question the host puts to the user. The host has no windows:
// it hands the question to the process's asker, which the windows install
// at start (a message box, prepared as every box of the program and run
// modally). Without an asker a question gets the answer 0.
//
// Threads: GUI thread only.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

struct UserQuestion {
    enum class Icon { None, Information, Warning, Critical, Question };
    Icon icon = Icon::None;
    QString title;
    QString text;
    bool cancelButton = false; // a Cancel button, before the others
    QStringList buttons;       // further buttons, in this order
};

// 0 for Cancel (and for a box without buttons of its own), else 1 + the
// index in `buttons` of the button chosen.
using UserAsker = std::function<int(const UserQuestion&)>;

// Installs the asker (empty: none).
void SetUserAsker(UserAsker asker);
int AskUser(const UserQuestion& question);
