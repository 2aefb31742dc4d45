// The context menu "縮小モードコンボ" of the resize mode lists (the resize
// panel's and the batch settings'): edit, rename or delete the selected
// custom filter. The menu changes the store; the caller refreshes its lists
// and selects the entry it is told, or opens the filter editor.
#pragma once

#include <QPoint>
#include <QStringList>
#include <memory>

#include "filter_name_dialog.h"

class QMenu;
class QWidget;

namespace kelmarin {

class Dialogs;
class SettingsStore;

struct FilterMenuResult {
  enum class Action { None, Edit, Renamed, Deleted };
  Action action = Action::None;
  QString name;     // Edit: the filter to open the editor on; Renamed: the new name
  int select = -1;  // Renamed, Deleted: the entry to select in the refreshed lists
};

class FilterListMenu {
 public:
  FilterListMenu(SettingsStore& store, Dialogs& dialogs, QWidget* parent);

  // The menu for the selected entry of a list whose last entry is
  // last_index; its entries are enabled only on a named custom filter.
  std::unique_ptr<QMenu> Build(int selected, int last_index) const;

  // Shows the menu at a screen position for the selected entry of modes and
  // carries out what is chosen.
  FilterMenuResult Run(QPoint at, const QStringList& modes, int selected);

  // "名前の変更": the name dialog in rename mode, then the rename (a filter
  // of the new name is replaced without asking).
  FilterMenuResult Rename(const QString& name);
  // "削除": asks, then deletes; the lists then select "【高品位　ナチュラル】".
  FilterMenuResult Delete(const QString& name);

 private:
  SettingsStore& store_;
  Dialogs& dialogs_;
  QWidget* parent_;
};

}  // namespace kelmarin
