/*
 * Builds CErrMsgForm in one of three forms. These are the failure form, the small-picture form
 * with four answers and an apply-to-all tick, and the multi-size forms made through ForMultiSize.
 * Each constructor sets mode_, and multi_size_ where needed, before calling Build, which uses both
 * to pick the title's icon and the buttons. Every button stores its answer in small_ or failure_
 * and closes with Accepted. mode() tells the caller which answer to read.
 */
#include "picture_problem_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kelmarin {
namespace {

// With autoDefault off on every button, and none set as default, Enter does not pick an answer.
QPushButton* Button(const char16_t* caption, const char* name) {
  auto* b = new QPushButton(QString::fromUtf16(caption));
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

QString SmallPictureMessage(const QString& path) {
  return QStringLiteral("[ ") + path +
         QStringLiteral(
             " ] は、\n指定された縮小サイズ（寸法）より小さい画像ファイルです。\n"
             "この画像に適用するリサイズ方法を選択してください。");
}

QString SmallPictureSizes(const SmallPictureFacts& f) {
  if (f.source_width <= 0 || f.source_height <= 0 || f.target_width <= 0 || f.target_height <= 0)
    return {};
  return QStringLiteral("元の画像：%1 x %2　指定サイズ：%3 x %4")
      .arg(f.source_width)
      .arg(f.source_height)
      .arg(f.target_width)
      .arg(f.target_height);
}

PictureProblemDialog::PictureProblemDialog(const QString& message, QWidget* parent)
    : ScreenCentredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      mode_(Mode::Failure) {
  setWindowTitle(QStringLiteral("ケルマリン[エラー]"));
  Build(message, {});
}

PictureProblemDialog::PictureProblemDialog(const SmallPictureFacts& facts, QWidget* parent)
    : ScreenCentredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      mode_(Mode::SmallPicture) {
  setWindowTitle(QStringLiteral("ケルマリン [ 画像拡大の確認 ]"));
  Build(SmallPictureMessage(facts.path), SmallPictureSizes(facts));
}

// This is the multi-size constructor, reached through ForMultiSize; the small-picture title here
// differs from the single-program one.
PictureProblemDialog::PictureProblemDialog(Mode mode, const QString& message, QWidget* parent)
    : ScreenCentredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      mode_(mode),
      multi_size_(true) {
  setWindowTitle(mode == Mode::SmallPicture ? QStringLiteral("ケルマリン[イメージ拡大の確認]")
                                            : QStringLiteral("ケルマリン[エラー]"));
  Build(message, {});
}

std::unique_ptr<PictureProblemDialog> PictureProblemDialog::ForMultiSize(Mode mode,
                                                                         const QString& message,
                                                                         QWidget* parent) {
  // new is used instead of make_unique because make_unique cannot reach the private constructor.
  return std::unique_ptr<PictureProblemDialog>(new PictureProblemDialog(mode, message, parent));
}

void PictureProblemDialog::Build(const QString& message, const QString& sizes) {
  setObjectName(QStringLiteral("CErrMsgForm"));
  // Both the icon and the button set follow this flag, so mode_ must be set before Build runs.
  const bool small = mode_ == Mode::SmallPicture;

  // The white message area with the mode's icon.
  auto* area = new QWidget;
  area->setObjectName(QStringLiteral("Picture1"));
  area->setAutoFillBackground(true);
  QPalette white = area->palette();
  white.setColor(QPalette::Window, Qt::white);
  area->setPalette(white);
  auto* area_row = new QHBoxLayout(area);
  auto* icon = new QLabel;
  icon->setObjectName(QStringLiteral("Image1"));
  const QStyle::StandardPixmap kind =
      small ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxCritical;
  icon->setPixmap(QApplication::style()->standardIcon(kind).pixmap(32, 32));
  area_row->addWidget(icon, 0, Qt::AlignTop);
  auto* text = new QVBoxLayout;
  auto* label = new QLabel(message);
  label->setObjectName(QStringLiteral("Label1"));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text->addWidget(label);
  if (!sizes.isEmpty()) {
    auto* size_label = new QLabel(sizes);
    size_label->setObjectName(QStringLiteral("Label2"));
    text->addWidget(size_label);
  }
  text->addStretch(1);
  area_row->addLayout(text, 1);

  auto* buttons = new QVBoxLayout;
  buttons->setContentsMargins(40, 6, 40, 6);
  // In the multi-size small form, each "all" button passes all=true itself; all_ stays null here,
  // so Small relies on that flag alone.
  if (small && multi_size_) {
    // One button for each answer, the "all" ones beside their single ones.
    const struct {
      const char16_t* caption;
      const char* name;
      SmallAnswer::Button button;
      bool all;
    } kButtons[] = {
        {u"指定サイズに引き伸ばす(&E)", "EnlargeButton", SmallAnswer::Enlarge, false},
        {u"指定サイズより小さい画像はすべて引き伸ばす(&L)", "EnlargeAllButton",
         SmallAnswer::Enlarge, true},
        {u"指定サイズになるように余白を付ける(&B)", "MarginButton", SmallAnswer::AddMargins, false},
        {u"指定サイズより小さい画像はすべて余白を付ける(&N)", "MarginAllButton",
         SmallAnswer::AddMargins, true},
        {u"このファイルだけスキップ(&S)", "SkipButton", SmallAnswer::Skip, false},
        {u"指定サイズより小さい画像はすべてスキップ(&A)", "SkipAllButton", SmallAnswer::Skip, true},
    };
    for (const auto& k : kButtons) {
      auto* b = Button(k.caption, k.name);
      const SmallAnswer::Button button = k.button;
      const bool all = k.all;
      connect(b, &QPushButton::clicked, this, [this, button, all] { Small(button, all); });
      buttons->addWidget(b);
    }
  } else if (small) {
    auto* enlarge = Button(u"指定サイズに引き伸ばす(&E)", "EnlargeButton");
    auto* margin = Button(u"指定サイズになるように余白を付ける(&B)", "MarginButton");
    auto* keep = Button(u"そのままのサイズで保存(&M)", "KeepButton");
    auto* skip = Button(u"保存しない（スキップ）(&S)", "SkipButton");
    // all_ exists only in the single-program small form; Small reads its tick at the moment of the
    // click.
    all_ = new QCheckBox(QStringLiteral("この選択を小さい画像すべてに適用する(A)"));
    all_->setObjectName(QStringLiteral("AllCheck"));
    connect(enlarge, &QPushButton::clicked, this, [this] { Small(SmallAnswer::Enlarge); });
    connect(margin, &QPushButton::clicked, this, [this] { Small(SmallAnswer::AddMargins); });
    connect(keep, &QPushButton::clicked, this, [this] { Small(SmallAnswer::KeepSize); });
    connect(skip, &QPushButton::clicked, this, [this] { Small(SmallAnswer::Skip); });
    for (QPushButton* b : {enlarge, margin, keep, skip}) buttons->addWidget(b);
    buttons->addWidget(all_);
  } else {
    auto* skip = Button(u"このファイルだけスキップ(&S)", "SkipButton");
    // The multi-size and single-program forms differ only in this caption's wording and its
    // shortcut marker.
    auto* skip_all = Button(multi_size_ ? u"以後エラーを起こすファイルはすべてスキップ(&A)"
                                        : u"以後エラーを起こすファイルは全てスキップ(A)",
                            "SkipAllButton");
    connect(skip, &QPushButton::clicked, this, [this] { Failure(FailureAnswer::Skip); });
    connect(skip_all, &QPushButton::clicked, this, [this] { Failure(FailureAnswer::SkipAll); });
    buttons->addWidget(skip);
    buttons->addWidget(skip_all);
  }
  buttons->addSpacing(6);
  auto* stop = Button(u"連続縮小処理を中止(&T)", "StopButton");
  // mode_ is read at click time, so stop answers in whichever mode the dialog is in.
  connect(stop, &QPushButton::clicked, this, [this] {
    if (mode_ == Mode::SmallPicture) {
      Small(SmallAnswer::Stop);
    } else {
      Failure(FailureAnswer::Stop);
    }
  });
  buttons->addWidget(stop);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(area);
  column->addLayout(buttons);
  column->setSizeConstraint(QLayout::SetFixedSize);
}

void PictureProblemDialog::Small(SmallAnswer::Button button, bool all) {
  // For example, EnlargeAll gives {Enlarge, true}, and Margin with AllCheck ticked gives
  // {AddMargins, true}. In failure mode all_ is null, so only the argument counts.
  small_ = {button, all || (all_ && all_->isChecked())};
  done(QDialog::Accepted);
}

void PictureProblemDialog::Failure(FailureAnswer answer) {
  // Until a failure button is pressed, failure_ keeps its default of Skip.
  failure_ = answer;
  done(QDialog::Accepted);
}

}  // namespace kelmarin
