// How the toolkit runs a dialog or a menu modally. Only the implementations
// of the dialogs interface call these; the windows go through the interface,
// so that a test's script answers every one.
#pragma once

#include <QPoint>

class QAction;
class QDialog;
class QMenu;
class QWidget;

namespace kelmarin {

// Shows dialog modally and returns its result (QDialog::Accepted, Rejected
// or the code given to done()). While main_window is minimised the dialog is
// modeless instead, with the main window disabled until a button closes the
// dialog: a minimised owner would hide a modal dialog and hang the run.
int RunModalDialog(QDialog& dialog, QWidget* main_window);

// Shows menu at a screen position; the action chosen, or null.
QAction* RunModalMenu(QMenu& menu, QPoint at);

// Whether the window is minimised, itself or through the window it sits in.
bool IsMinimised(const QWidget* window);

}  // namespace kelmarin
