// Driving the programs' windows in tests by the object names of their
// controls, as the windows name them after their forms. Their modal windows
// and menus are answered by the scripted dialogs (widgets/scripted_dialogs.h).
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QTest>
#include <functional>

#include "widgets/scripted_dialogs.h"

namespace kelmarin {

// The control named name inside in; a test failure when there is none.
template <typename T>
T* Find(QObject& in, const QString& name) {
  T* found = in.findChild<T*>(name);
  EXPECT_NE(found, nullptr) << name.toStdString();
  return found;
}

// Clicks the button (push button, check box or option) named name.
inline void Click(QObject& in, const QString& name) {
  if (auto* button = Find<QAbstractButton>(in, name)) button->click();
}

// Types into a box as the user does: everything selected, then the keys.
inline void Type(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
}

// Answers the next dialog run, which must be the one named name, with act;
// act closes it with its buttons, as the user would.
inline void ExpectDialog(ScriptedDialogs& script, const QString& name,
                         std::function<void(QDialog&)> act) {
  script.QueueDialog([name, act = std::move(act)](QDialog& d) {
    EXPECT_EQ(d.objectName(), name);
    if (d.objectName() != name) return;
    act(d);
    EXPECT_FALSE(d.isVisible()) << name.toStdString() << " was left open";
  });
}

}  // namespace kelmarin
