/*
 * Runs the installation as a QWizard of three pages. The folder page checks the chosen folder and
 * stores it in job_; the launcher page, skipped for resident programs, records the launcher
 * choices; the copy page runs every install step, posting each one through the event loop. The
 * pages are friends and use the wizard's job_, dialogs_ and actions_ directly. done() blocks
 * closing while copying runs; after copying, Finish starts the program and opens the document, and
 * the distribution is cleaned up. FinishActions keeps these outside effects replaceable.
 */
#include "setup_wizard.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "widgets/dialogs.h"

namespace kelsetup {

using kelmarin::Answer;
using kelmarin::MessageButtons;
using kelmarin::MessageIcon;

FinishActions SystemFinishActions() {
  FinishActions a;
  // The program starts detached, with no arguments, in the installation folder.
  a.start = [](const QString& program, const QString& folder) {
    QProcess::startDetached(program, {}, folder);
  };
  a.open = [](const QString& document, const QString& folder) {
    const QUrl url = document.contains(QStringLiteral("://"))
                         ? QUrl(document)
                         : QUrl::fromLocalFile(QFileInfo(folder + document).absoluteFilePath());
    QDesktopServices::openUrl(url);
  };
  a.free_space = [](const QString& path) {
    QFileInfo info(path);
    while (!info.exists() && !info.isRoot()) info.setFile(info.absolutePath());
    return QStorageInfo(info.absoluteFilePath()).bytesAvailable();
  };
  return a;
}

// Page 100: where to install.
class SetupWizard::FolderPage : public QWizardPage {
 public:
  explicit FolderPage(SetupWizard* w) : wizard_(w) {
    setObjectName(QStringLiteral("FolderPage"));
    auto* text =
        new QLabel(w->job_.setup.title + QStringLiteral("のインストール先を指定してください"));
    text->setObjectName(QStringLiteral("FolderText"));
    text->setWordWrap(true);
    edit_ = new QLineEdit(w->job_.folder);
    edit_->setObjectName(QStringLiteral("FolderEdit"));
    edit_->setMaxLength(259);
    auto* browse = new QPushButton(QStringLiteral("参照(&B)..."));
    browse->setObjectName(QStringLiteral("BrowseButton"));
    auto* caution = new QLabel(QStringLiteral("注意："));
    auto* note = new QLabel(QStringLiteral(
        "古いバージョンが起動されている場合は終了させてから「次へ」を押してください。"));
    note->setObjectName(QStringLiteral("CautionText"));
    note->setWordWrap(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(text, 0, 0, 1, 2);
    grid->addWidget(edit_, 1, 0);
    grid->addWidget(browse, 1, 1);
    grid->setRowMinimumHeight(2, 16);
    grid->addWidget(caution, 3, 0, 1, 2);
    grid->addWidget(note, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    connect(browse, &QPushButton::clicked, this, [this] {
      const auto r =
          wizard_->dialogs_.FolderDialog(this, edit_->text(), QStringLiteral("参照"), false);
      // The text changes only when a folder was actually chosen and its path is not empty.
      if (r.code == kelmarin::kFolderChosen && !r.path.isEmpty()) edit_->setText(r.path);
    });
  }

  // The trimmed text goes back into the edit even when refused, so the user sees what was checked.
  // A refusal, or any answer but Yes to the free-space question, keeps the page open. Only an
  // accepted folder reaches job_.folder, which later steps use.
  bool validatePage() override {
    QString folder = edit_->text().trimmed();
    const QString refusal = CheckFolder(folder);
    edit_->setText(folder);
    if (!refusal.isEmpty()) {
      wizard_->dialogs_.Message(
          this, {refusal, MessageIcon::Critical, MessageButtons::Ok, wizard_->job_.setup.title});
      return false;
    }
    const QString question = FreeSpaceQuestion(wizard_->actions_.free_space(folder));
    if (!question.isEmpty() &&
        wizard_->dialogs_.Message(this, {question, MessageIcon::Question, MessageButtons::YesNo,
                                         wizard_->job_.setup.title}) != Answer::Yes)
      return false;
    wizard_->job_.folder = folder;
    return true;
  }

  // Page flow follows nextId, not the order of the ids. Resident programs skip the launcher page,
  // and job_.choices stays as it was.
  int nextId() const override { return wizard_->job_.setup.resident ? kCopyPage : kLauncherPage; }

 private:
  SetupWizard* wizard_;
  QLineEdit* edit_;
};

// Page 107: which launchers to make.
class SetupWizard::LauncherPage : public QWizardPage {
 public:
  explicit LauncherPage(SetupWizard* w) : wizard_(w) {
    setObjectName(QStringLiteral("LauncherPage"));
    menu_ = new QCheckBox(QStringLiteral("スタートメニューに登録する"));
    menu_->setObjectName(QStringLiteral("StartMenuCheck"));
    desktop_ = new QCheckBox(QStringLiteral("デスクトップにショートカットを作成する"));
    desktop_->setObjectName(QStringLiteral("DesktopCheck"));
    all_ = new QRadioButton(QStringLiteral("全てのユーザー用にショートカットを作成する"));
    all_->setObjectName(QStringLiteral("AllUsersOption"));
    current_ = new QRadioButton(QStringLiteral("現在のユーザーのみショートカットを作成する"));
    current_->setObjectName(QStringLiteral("CurrentUserOption"));
    auto* box = new QVBoxLayout(this);
    for (QWidget* c : std::initializer_list<QWidget*>{menu_, desktop_, all_, current_})
      box->addWidget(c);
    box->addStretch(1);
  }

  // This runs on every entry: the menu box is checked again, and "all users" is enabled and
  // preselected only when Places offers all_applications; otherwise the current-user option is
  // chosen.
  void initializePage() override {
    menu_->setChecked(true);
    const bool offered = !wizard_->job_.places.all_applications.isEmpty();
    all_->setEnabled(offered);
    (offered ? all_ : current_)->setChecked(true);
  }

  bool validatePage() override {
    wizard_->job_.choices = {menu_->isChecked(), desktop_->isChecked(), all_->isChecked()};
    return true;
  }
  int nextId() const override { return kCopyPage; }

 private:
  SetupWizard* wizard_;
  QCheckBox* menu_;
  QCheckBox* desktop_;
  QRadioButton* all_;
  QRadioButton* current_;
};

// Page 103: the copying, one posted step at a time.
class SetupWizard::CopyPage : public QWizardPage {
 public:
  explicit CopyPage(SetupWizard* w) : wizard_(w) {
    setObjectName(QStringLiteral("CopyPage"));
    text_ = new QLabel(QStringLiteral("ファイルをコピーしています..."));
    text_->setObjectName(QStringLiteral("CopyText"));
    text_->setWordWrap(true);
    bar_ = new QProgressBar;
    bar_->setObjectName(QStringLiteral("CopyProgress"));
    bar_->setTextVisible(false);
    removal_ =
        new QLabel(QStringLiteral("このソフトを削除するにはコントロールパネルの「アプリケーションの"
                                  "追加と削除」を使ってください。"));
    removal_->setObjectName(QStringLiteral("RemovalNote"));
    removal_->setWordWrap(true);
    removal_->hide();
    auto* box = new QVBoxLayout(this);
    box->addWidget(text_);
    box->addWidget(bar_);
    box->addWidget(removal_);
    box->addStretch(1);
    setFinalPage(true);
  }

  // Only Finish is left, so there is no Back or Next while copying. The first step is posted after
  // a delay with the wizard as context, so it is dropped if the wizard is destroyed first.
  void initializePage() override {
    wizard_->setButtonLayout({QWizard::Stretch, QWizard::FinishButton});
    QTimer::singleShot(300, wizard_, [w = wizard_] { w->RunStep(0); });
  }
  // Finish stays disabled until done_; Finish() emits completeChanged so this is asked again.
  bool isComplete() const override { return wizard_->done_; }

  void Finish(bool failed, bool resident) {
    bar_->hide();
    // There are three texts: success, failure of a resident program and failure of any other
    // program. The removal note appears in every case.
    text_->setText(
        !failed    ? QStringLiteral("インストールが完了しました。「完了」を押すと起動します。")
        : resident ? QStringLiteral("インストール中にエラーが発生しました。一度Windowsを起動しなお"
                                    "してからインストールしなおすか、それでもだめなら一度削除してか"
                                    "らインストールしなおすことをお勧めします。")
                   : QStringLiteral("インストール中にエラーが発生しました。イントール先を変更するな"
                                    "どしてもう一度インストールしなおすことをお勧めします。"));
    removal_->show();
    Q_EMIT completeChanged();
    // The only way on: Enter presses it.
    if (auto* finish = qobject_cast<QPushButton*>(wizard_->button(QWizard::FinishButton))) {
      finish->setDefault(true);
      finish->setFocus();
    }
  }

  QLabel* text_;
  QProgressBar* bar_;
  QLabel* removal_;

 private:
  SetupWizard* wizard_;
};

SetupWizard::SetupWizard(InstallJob job, kelmarin::Dialogs& dialogs, FinishActions actions,
                         QWidget* parent)
    : QWizard(parent), job_(std::move(job)), dialogs_(dialogs), actions_(std::move(actions)) {
  setObjectName(QStringLiteral("SetupWizard"));
  setWindowTitle(job_.setup.title + QStringLiteral("のインストール"));
  setWizardStyle(QWizard::ClassicStyle);
  setOptions(QWizard::NoBackButtonOnStartPage);
  setButtonText(QWizard::BackButton, QStringLiteral("< 戻る(&B)"));
  setButtonText(QWizard::NextButton, QStringLiteral("次へ(&N) >"));
  setButtonText(QWizard::FinishButton, QStringLiteral("完了"));
  setButtonText(QWizard::CancelButton, QStringLiteral("キャンセル"));
  setPage(kFolderPage, new FolderPage(this));
  setPage(kLauncherPage, new LauncherPage(this));
  copy_page_ = new CopyPage(this);
  setPage(kCopyPage, copy_page_);
  setStartId(kFolderPage);
  setMinimumSize(480, 300);
}

// Each message from a step is a blocking critical box; the next step is posted only after it is
// dismissed.
void SetupWizard::Tell(const QString& text) {
  dialogs_.Message(this, {text, MessageIcon::Critical, MessageButtons::Ok, job_.setup.title});
}

// Example with LastStep 4: the range is 0..5 and steps 0..4 set the bar to 1..5, so it is full
// after the last step. A failing step sets failed_, but the later steps still run.
void SetupWizard::RunStep(int step) {
  if (step == 0) copy_page_->bar_->setRange(0, LastStep(job_) + 1);
  if (!RunInstallStep(job_, step, [this](const QString& t) { Tell(t); })) failed_ = true;
  copy_page_->bar_->setValue(step + 1);
  if (step < LastStep(job_)) {
    // The zero timer returns to the event loop between steps.
    QTimer::singleShot(0, this, [this, step] { RunStep(step + 1); });
    return;
  }
  done_ = true;
  copy_page_->Finish(failed_, job_.setup.resident);
}

void SetupWizard::done(int result) {
  // The copying page has no way out until the copying has finished (Escape
  // and the window's close button would otherwise stop it half way).
  if (currentId() == kCopyPage && !done_) return;
  // Finish starts the program; the distribution is used up once the copying
  // has run. Cancelling before that leaves it whole for another try.
  if (result == QDialog::Accepted && done_) {
    if (!job_.setup.files.empty()) {
      // The program that Finish starts is the item at index 2 of CopyItems, and it is started only
      // when the settings list files.
      const CopyItem program = CopyItems(job_)[2];
      actions_.start(program.target, job_.folder);
    }
    if (!job_.setup.open.isEmpty()) actions_.open(job_.setup.open, job_.folder);
  }
  // This runs for Finish and for Cancel alike, but only once copying has finished.
  if (done_) CleanUpDistribution(job_);
  QWizard::done(result);
}

}  // namespace kelsetup
