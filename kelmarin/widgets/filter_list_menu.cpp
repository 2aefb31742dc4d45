/*
 * Builds the context menu of a resize-mode list, runs it and carries out the choice on the
 * settings store. Build gives three actions, enabled only for a named custom filter. Run shows the
 * menu through Dialogs and dispatches on the chosen action's object name. Rename and Delete write
 * the store and flush it, then return the entry the caller should select; Edit only returns the
 * name.
 */
#include "filter_list_menu.h"

#include <QMenu>

#include "batch/custom_filters.h"
#include "batch/settings_store.h"
#include "dialogs.h"

namespace kelmarin {
namespace {

// The entry that stands for the high-quality natural mode.
constexpr int kEntryAfterDelete = 2;

}  // namespace

FilterListMenu::FilterListMenu(SettingsStore& store, Dialogs& dialogs, QWidget* parent)
    : store_(store), dialogs_(dialogs), parent_(parent) {}

std::unique_ptr<QMenu> FilterListMenu::Build(int selected, int last_index) const {
  auto menu = std::make_unique<QMenu>(QStringLiteral("縮小モードコンボ"), parent_);
  menu->setObjectName(QStringLiteral("FilterListMenu"));
  const bool named = IsNamedFilter(selected, last_index);
  const std::pair<const char*, const char16_t*> entries[] = {
      {"EditMenu", u"編集"}, {"RenameMenu", u"名前の変更"}, {"DeleteMenu", u"削除"}};
  for (const auto& [name, text] : entries) {
    QAction* a = menu->addAction(QString::fromUtf16(text));
    a->setObjectName(QString::fromLatin1(name));
    a->setEnabled(named);
  }
  return menu;
}

FilterMenuResult FilterListMenu::Run(QPoint at, const QStringList& modes, int selected) {
  // last is the index of the final entry; for an empty list it is -1, and IsNamedFilter decides
  // what that means.
  const int last = int(modes.size()) - 1;
  const std::unique_ptr<QMenu> menu = Build(selected, last);
  const QAction* chosen = dialogs_.RunMenu(*menu, at);
  // A dismissed menu, or a selection that is not a named filter, gives Action::None and changes
  // nothing.
  if (!chosen || !IsNamedFilter(selected, last)) return {};
  const QString name = modes[selected];
  const QString which = chosen->objectName();
  if (which == u"EditMenu") return {FilterMenuResult::Action::Edit, name, selected};
  if (which == u"RenameMenu") return Rename(name);
  if (which == u"DeleteMenu") return Delete(name);
  return {};
}

FilterMenuResult FilterListMenu::Rename(const QString& name) {
  FilterNameDialog dialog(FilterNameDialog::Purpose::Rename, store_, dialogs_, {}, name, parent_);
  if (dialogs_.RunDialog(dialog, nullptr) != QDialog::Accepted) return {};
  const QString new_name = dialog.name();
  RenameCustomFilter(store_, name, new_name);
  store_.Flush();
  // The new name is looked up in the rebuilt mode list, so the caller selects the renamed filter's
  // entry.
  return {FilterMenuResult::Action::Renamed, new_name, ModeEntryOf(store_, new_name)};
}

FilterMenuResult FilterListMenu::Delete(const QString& name) {
  if (dialogs_.Message(parent_, {name + QStringLiteral("を削除します。"), MessageIcon::Question,
                                 MessageButtons::OkCancel}) != Answer::Ok)
    return {};
  DeleteCustomFilter(store_, name);
  store_.Flush();
  return {FilterMenuResult::Action::Deleted, name, kEntryAfterDelete};
}

}  // namespace kelmarin
