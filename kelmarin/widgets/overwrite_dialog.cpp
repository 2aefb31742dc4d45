/*
 * Builds the overwrite confirmation. GatherOverwriteFacts reads the existing target from disk, as
 * a thumbnail and a size and date text, into OverwriteFacts. OverwriteDialog lays these out beside
 * the new picture with six answer buttons. Rename goes through AskName, which prompts in a loop.
 * Every other button records its answer through Choose and closes with Accepted. The caller reads
 * answer() afterwards.
 */
#include "overwrite_dialog.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "batch/exif.h"
#include "batch/paths.h"
#include "dialogs.h"
#include "dib_picture.h"

namespace kelmarin {
namespace {

constexpr int kThumb = 80;

// The picture fitted into the 80-pixel box with its aspect kept, centred.
QPixmap Fitted(const QImage& picture) {
  QImage box(kThumb, kThumb, QImage::Format_RGB32);
  box.fill(Qt::white);
  // A null picture leaves the plain white box.
  if (!picture.isNull()) {
    // Only larger pictures shrink: 640x480 becomes 80x60 and is drawn at (0,10), while 40x30 stays
    // as it is and is drawn at (20,25).
    const QImage small =
        picture.width() > kThumb || picture.height() > kThumb
            ? picture.scaled(kThumb, kThumb, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : picture;
    QPainter p(&box);
    p.drawImage((kThumb - small.width()) / 2, (kThumb - small.height()) / 2, small);
  }
  return QPixmap::fromImage(box);
}

QLabel* ThumbnailLabel(const QImage& picture, const char* name) {
  auto* label = new QLabel;
  label->setObjectName(QString::fromLatin1(name));
  // The extra two pixels leave room for the box frame around the 80-pixel picture.
  label->setFixedSize(kThumb + 2, kThumb + 2);
  label->setFrameShape(QFrame::Box);
  label->setPixmap(Fitted(picture));
  return label;
}

}  // namespace

QString ExistingFileText(const QString& path) {
  const QFileInfo info(path);
  QLocale c(QLocale::C);
  // The C locale omits group separators by default; resetting the options turns them on, so 12345
  // prints as "12,345".
  c.setNumberOptions(QLocale::DefaultNumberOptions);  // with the thousands separators
  return QStringLiteral("ピクセル数：") + PictureSizeText(path) + u'\n' +
         QStringLiteral("ファイルサイズ：") + c.toString(qlonglong(info.size())) +
         QStringLiteral("byte\n") + QStringLiteral("更新日時：") +
         info.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

QString NewPictureText(int32_t width, int32_t height) {
  return QStringLiteral("ピクセル数：(%1x%2x24)").arg(width).arg(height);
}

OverwriteFacts GatherOverwriteFacts(const OverwriteQuestion& q, const QImage& new_picture,
                                    const SystemLoader& system_loader, bool upright) {
  OverwriteFacts f;
  f.target = q.target;
  f.output_name = q.output_name;
  // The thumbnail is made with the given loader and upright flag; PictureOf turns it into the
  // image shown.
  f.existing = PictureOf(MakeThumbnail(q.target, system_loader, upright));
  f.existing_text = ExistingFileText(q.target);
  f.new_picture = new_picture;
  f.new_width = q.new_width;
  f.new_height = q.new_height;
  return f;
}

OverwriteDialog::OverwriteDialog(const OverwriteFacts& facts, Dialogs& dialogs, QWidget* parent)
    : ScreenCentredDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      output_name_(facts.output_name),
      dialogs_(dialogs) {
  setObjectName(QStringLiteral("OverWriteMsg"));
  setWindowTitle(QStringLiteral("ファイルの上書きの確認"));

  auto* text = new QVBoxLayout;
  auto* top = new QLabel(facts.target + QStringLiteral("は\n既に存在しています。"));
  top->setObjectName(QStringLiteral("Label1"));
  top->setTextInteractionFlags(Qt::TextSelectableByMouse);
  text->addWidget(top);

  auto* current = new QGroupBox(QStringLiteral("現在のファイル"));
  current->setObjectName(QStringLiteral("Frame1"));
  auto* current_row = new QHBoxLayout(current);
  current_row->addWidget(ThumbnailLabel(facts.existing, "Picture1"), 0, Qt::AlignTop);
  auto* existing = new QLabel(facts.existing_text);
  existing->setObjectName(QStringLiteral("Label2"));
  current_row->addWidget(existing, 1, Qt::AlignTop);
  text->addWidget(current);

  auto* question = new QLabel(QStringLiteral("に次の新しく作成した画像を上書きしますか？"));
  question->setObjectName(QStringLiteral("Label3"));
  text->addWidget(question);
  auto* made = new QGroupBox;
  made->setObjectName(QStringLiteral("Frame2"));
  auto* made_row = new QHBoxLayout(made);
  made_row->addWidget(ThumbnailLabel(facts.new_picture, "Picture2"), 0, Qt::AlignTop);
  auto* made_text = new QLabel(NewPictureText(facts.new_width, facts.new_height));
  made_text->setObjectName(QStringLiteral("Label4"));
  made_row->addWidget(made_text, 1, Qt::AlignTop);
  text->addWidget(made);
  text->addStretch(1);

  auto* buttons = new QVBoxLayout;
  struct Spec {
    const char16_t* caption;
    const char* name;
    OverwriteAnswer::Button button;
  };
  const Spec specs[] = {
      {u"すべて上書き(&A)", "OverwriteAllButton", OverwriteAnswer::OverwriteAll},
      {u"上書き保存(&O)", "OverwriteButton", OverwriteAnswer::Overwrite},
      {u"別の名前を付けて保存", "RenameButton", OverwriteAnswer::Rename},
      {u"このファイルをスキップ", "SkipButton", OverwriteAnswer::Skip},
      {u"すべてスキップ(&L)", "SkipAllButton", OverwriteAnswer::SkipAll},
      {u"連続縮小処理の中止(&S)", "StopButton", OverwriteAnswer::Stop},
  };
  for (const Spec& s : specs) {
    auto* b = new QPushButton(QString::fromUtf16(s.caption));
    b->setObjectName(QString::fromLatin1(s.name));
    const OverwriteAnswer::Button button = s.button;
    // Rename is the default button, so Enter opens the name prompt. The other buttons have
    // autoDefault off, so focusing them does not take Enter over.
    if (button == OverwriteAnswer::Rename) {
      b->setDefault(true);
      connect(b, &QPushButton::clicked, this, &OverwriteDialog::AskName);
    } else {
      b->setAutoDefault(false);
      // button is copied for each pass, so each lambda keeps its own answer.
      connect(b, &QPushButton::clicked, this, [this, button] { Choose(button); });
    }
    buttons->addWidget(b);
    // The spacing after Overwrite and SkipAll splits the column into three groups: the overwrite
    // pair, rename with the skips, and stop.
    if (button == OverwriteAnswer::Overwrite || button == OverwriteAnswer::SkipAll)
      buttons->addSpacing(8);  // the stop button stands apart
  }
  buttons->addStretch(1);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(text, 1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void OverwriteDialog::Choose(OverwriteAnswer::Button button) {
  answer_ = {button, {}};
  done(QDialog::Accepted);
}

void OverwriteDialog::AskName() {
  for (;;) {
    const std::optional<QString> name =
        dialogs_.InputText(this, QStringLiteral("新しいファイル名(&N)"),
                           QStringLiteral("別の名前を付けて保存"), output_name_);
    // A cancelled or empty prompt returns with the dialog still open and answer_ unchanged.
    if (!name || name->isEmpty()) return;  // back to the dialog
    // A name that passes Chk_FileName closes the dialog with Rename and that name.
    if (Chk_FileName(*name)) {
      answer_ = {OverwriteAnswer::Rename, *name};
      done(QDialog::Accepted);
      return;
    }
    // After the message the loop prompts again, starting once more from output_name_ rather than
    // the rejected text.
    dialogs_.Message(this, {QStringLiteral("ファイル名に使えない文字が含まれています。\n") +
                                ForbiddenCharsLine(),
                            MessageIcon::Exclamation, MessageButtons::Ok});
  }
}

}  // namespace kelmarin
