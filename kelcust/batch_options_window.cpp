/*
 * Builds Form6, the batch settings window: two number boxes for the pixel and rate limits, three
 * policy lists, a pair of options for the text added to file names, and a group of photograph
 * settings. The lists and options write into working() as soon as they change, while the two
 * number boxes are read back only by CheckEntries. Each widget gets a fixed object name such as
 * Text1 or Combo2.
 */
#include "batch_options_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "entry_checks.h"
#include "option_lists.h"
#include "widgets/numeric_boxes.h"

namespace kelmarin {

using S = CustomizerSettings;

BatchOptionsWindow::BatchOptionsWindow(SettingsCopies& copies, QWidget* parent)
    : SettingsWindow(copies, QStringLiteral("Form6"), parent) {
  auto* heading = new QLabel(QStringLiteral("●連続縮小の設定"), this);
  heading->setObjectName(QStringLiteral("Label1"));

  auto* grid = new QGridLayout;
  // Places a labelled, right-aligned box on its own grid row, with the label as its buddy so that
  // the label's shortcut focuses the box, and returns the box for CheckEntries to read.
  auto add_box = [&](int row, const QString& name, const QString& text, int32_t value) {
    auto* label = new QLabel(text, this);
    auto* box = new QLineEdit(QString::number(value), this);
    box->setObjectName(name);
    box->setFixedWidth(70);
    box->setAlignment(Qt::AlignRight);
    SelectAllOnFocus(box);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1, Qt::AlignLeft);
    return box;
  };
  max_pixel_ = add_box(0, QStringLiteral("Text1"),
                       QStringLiteral("指定可能な最大ピクセル数（100～3500）<デフォルト：1600>"),
                       working().max_pixels);
  max_rate_ =
      add_box(1, QStringLiteral("Text2"),
              QStringLiteral("指定可能な最大倍率（1～4）<デフォルト：2>"), working().max_rate);

  // Each list pairs its entries with a member pointer into the settings, so one loop builds all
  // three combos.
  struct List {
    const char16_t* name;
    const char16_t* label;
    std::span<const ListEntry> entries;
    int32_t S::*field;
  };
  const List lists[] = {
      {u"Combo1", u"元になる画像が指定したサイズより小さい時の処理", SmallPictureEntries(),
       &S::small_picture_policy},
      {u"Combo2", u"同じ名前のファイルが既に存在している時の処理", ExistingFileEntries(),
       &S::overwrite_policy},
      {u"Combo3", u"画像の読み込みなどでエラーが発生した時の処理", FailureEntries(),
       &S::error_policy},
  };
  int row = 2;
  for (const List& l : lists) {
    auto* label = new QLabel(QString::fromUtf16(l.label), this);
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::fromUtf16(l.name));
    for (const ListEntry& e : l.entries) combo->addItem(QString::fromUtf16(e.text));
    // A value without an entry shows, and then holds, the first one.
    const int index = EntryOf(l.entries, working().*l.field);
    combo->setCurrentIndex(index);
    working().*l.field = l.entries[size_t(index)].value;
    // The span and the member pointer are copied because the lambda outlives both lists and the
    // loop variable l.
    const auto entries = l.entries;
    const auto field = l.field;
    connect(combo, &QComboBox::currentIndexChanged, this, [this, entries, field](int i) {
      // Qt reports -1 when the list has no current item; in that case the setting stays unchanged.
      if (i >= 0) working().*field = entries[size_t(i)].value;
    });
    grid->addWidget(label, row, 0);
    grid->addWidget(combo, row, 1);
    ++row;
  }

  auto* frame = new QGroupBox(QStringLiteral("保存ファイル名に付加する文字"), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* own = new QRadioButton(
      QStringLiteral("「保存ファイル名自動生成の設定(2)」で指定した文字<デフォルト>"), frame);
  own->setObjectName(QStringLiteral("Option1"));
  auto* last = new QRadioButton(QStringLiteral("前回の縮小で使用した文字を引き継ぐ"), frame);
  last->setObjectName(QStringLiteral("Option2"));
  auto* group = new QButtonGroup(frame);
  group->addButton(own, 0);
  group->addButton(last, 1);
  (working().batch_own_prefix ? last : own)->setChecked(true);
  // idToggled also fires for the button that is turned off; only the button turned on writes, so
  // the setting is true exactly when id 1 is chosen.
  connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (on) working().batch_own_prefix = id == 1;
  });
  auto* column = new QVBoxLayout(frame);
  column->addWidget(own);
  column->addWidget(last);

  // Photographs: what a picture is read as and what its outputs keep.
  auto* photo = new QGroupBox(QStringLiteral("写真の扱い"), this);
  photo->setObjectName(QStringLiteral("Frame2"));
  auto* photo_column = new QVBoxLayout(photo);
  // Takes the box that BoundCheck makes for a field, moves it into the photograph group and stacks
  // it there.
  auto bound = [&](const char* name, const QString& text, bool S::*field) {
    QCheckBox* box = BoundCheck(QString::fromLatin1(name), text, field);
    box->setParent(photo);
    photo_column->addWidget(box);
    return box;
  };
  bound("Check1", QStringLiteral("Exifの向きの情報に合わせて画像を正しい向きで開く(&A)"),
        &S::auto_orient);
  QCheckBox* keep_icc = bound(
      "Check2", QStringLiteral("JPEG保存時にカラープロファイルを引き継ぐ(&I)"), &S::keep_profile);
  QCheckBox* to_srgb = bound(
      "Check3", QStringLiteral("色をsRGBに変換して保存する(カラープロファイルは付けない)(&S)"),
      &S::to_srgb);
  bound("Check4", QStringLiteral("保存ファイルの更新日時を元画像に合わせる(&T)"),
        &S::keep_file_time);
  bound("Check5", QStringLiteral("縮小後のJPEGが元画像より大きくなる時は元画像をそのまま使う(&L)"),
        &S::skip_larger);
  bound("Check6",
        QStringLiteral("大きく縮小するJPEGは縮小して読み込み高速化する(画質がわずかに変わる)(&F)"),
        &S::FastJpegLoad);
  // What a kept Exif block keeps; the profile and orientation have their own boxes.
  auto* metadata_row = new QHBoxLayout;
  auto* metadata_label = new QLabel(QStringLiteral("Exif情報の扱い(&E)"), photo);
  auto* metadata = new QComboBox(photo);
  metadata->setObjectName(QStringLiteral("Combo4"));
  metadata->addItems({QStringLiteral("そのまま残す"),
                      QStringLiteral("位置情報・シリアル番号・所有者名を除く"),
                      QStringLiteral("すべて除く")});
  // An out-of-range stored value shows the nearest item, so 5 shows item 2; unlike the lists
  // above, working() keeps the stored value until an item is picked.
  metadata->setCurrentIndex(std::clamp(working().metadata_policy, 0, 2));
  connect(metadata, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0) working().metadata_policy = i;
  });
  metadata_label->setBuddy(metadata);
  metadata_row->addWidget(metadata_label);
  metadata_row->addWidget(metadata, 1);
  photo_column->addLayout(metadata_row);
  // A converted picture carries no profile.
  auto follow = [keep_icc](bool converting) { keep_icc->setEnabled(!converting); };
  // toggled fires only on changes, so the initial state is applied by hand: when sRGB conversion
  // is checked, the profile box starts disabled.
  follow(to_srgb->isChecked());
  connect(to_srgb, &QCheckBox::toggled, this, follow);

  // Stacks the heading, the grid, the two groups and the shared buttons from top to bottom.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->addSpacing(6);
  layout->addLayout(grid);
  layout->addWidget(frame);
  layout->addWidget(photo);
  AddButtons(layout);
}

// Both boxes are checked together: if either one is out of range, a warning is shown, false is
// returned and neither setting changes, so 1600 and 5 are refused as a pair.
bool BatchOptionsWindow::CheckEntries() {
  const std::optional<BatchLimits> limits = CheckBatchLimits(max_pixel_->text(), max_rate_->text());
  if (!limits) {
    Warn(kBadValueMessage, kCustomizerCaption);
    return false;
  }
  working().max_pixels = limits->max_pixel;
  working().max_rate = limits->max_rate;
  return true;
}

}  // namespace kelmarin
