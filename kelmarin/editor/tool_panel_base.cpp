#include "tool_panel_base.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include <QRegularExpression>

#include "editor.h"
#include "main_window.h"
#include "navigator_window.h"
#include "picture_window.h"
#include "resize_panel_state.h"
#include "widgets/numeric_boxes.h"

namespace kelmarin {

EditToolPanel::EditToolPanel(Editor& editor, const QString& form_name, int record_ms) : editor_(editor) {
  setObjectName(form_name);
  record_timer_.setInterval(record_ms);
  record_timer_.setSingleShot(true);
  QObject::connect(&record_timer_, &QTimer::timeout, this, [this] { editor_.RecordToolState(); });
  make_ = new QPushButton(QStringLiteral("実行(&M)"), this);
  make_->setObjectName(QStringLiteral("MakeButton"));
  cancel_ = new QPushButton(QStringLiteral("キャンセル"), this);
  cancel_->setObjectName(QStringLiteral("CancelButton"));
  SetRunButtons(false);
  QObject::connect(make_, &QPushButton::clicked, this, [this] { MakeButton_Click(); });
  QObject::connect(cancel_, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
  // The editor takes the panel as its tool after making it; the opening
  // record waits for that.
  QTimer::singleShot(0, this, [this] {
    if (first_record_) editor_.RecordToolState();
  });
}

EditToolPanel::~EditToolPanel() {
  // The view must not draw through a panel that is gone.
  if (preview_) editor_.picture_window()->ClearPreview();
}

void EditToolPanel::ShowPreviewOver(QSize size,
                                    std::function<void(DibImage&, QPoint, QRect, double)> draw) {
  editor_.picture_window()->SetPreview(size, std::move(draw));
  preview_ = true;
  editor_.RebuildNavigator();
}

void EditToolPanel::DropPreview() {
  if (!preview_) return;
  preview_ = false;
  editor_.picture_window()->ClearPreview();
  editor_.RebuildNavigator();
}

bool EditToolPanel::MakeButtonEnabled() const { return make_->isEnabled(); }
void EditToolPanel::SetMakeButtonEnabled(bool on) { make_->setEnabled(on); }
void EditToolPanel::SetCancelButtonEnabled(bool on) { cancel_->setEnabled(on); }

void EditToolPanel::SetRunButtons(bool on) {
  make_->setEnabled(on);
  cancel_->setEnabled(on);
}

void EditToolPanel::RecordNow() {
  record_timer_.stop();
  first_record_ = false;
  editor_.RecordToolState();
}

QStringList EditToolPanel::CurrentRecordState() const {
  const UndoStore* history = editor_.history();
  if (!history || history->current_record() == kNoUndoName) return {};
  const std::optional<OpRecord> r = history->ReadRecord(history->current_record());
  return r ? r->state : QStringList();
}

void EditToolPanel::ShowPictureSize() {
  const DibImage& p = editor_.picture();
  QString title = editor_.main_window().windowTitle();
  static const QRegularExpression size(QStringLiteral(" \\(\\d+x\\d+\\)$"));
  title.replace(size, QStringLiteral(" (%1x%2)").arg(p.width()).arg(p.height()));
  editor_.main_window().setWindowTitle(title);
}

void EditToolPanel::RepaintViews() {
  editor_.picture_window()->update();
  editor_.navigator()->update();
}

QHBoxLayout* EditToolPanel::RunButtons(std::initializer_list<QWidget*> before) {
  auto* row = new QHBoxLayout;
  row->setSpacing(4);
  for (QWidget* w : before) row->addWidget(w);
  row->addStretch(1);
  row->addWidget(make_);
  row->addWidget(cancel_);
  return row;
}

BarRow AddBarRow(QGridLayout* grid, int row, const QString& caption, const char* box_name, const char* bar_name,
                 QWidget* parent) {
  BarRow r;
  r.box = new QLineEdit(parent);
  r.box->setObjectName(QString::fromLatin1(box_name));
  r.box->setAlignment(Qt::AlignRight);
  r.box->setFixedWidth(52);
  r.bar = new QScrollBar(Qt::Horizontal, parent);
  r.bar->setObjectName(QString::fromLatin1(bar_name));
  r.bar->setMinimumWidth(100);
  r.label = new QLabel(caption, parent);
  r.label->setBuddy(r.box);
  grid->addWidget(r.label, row, 0);
  grid->addWidget(r.box, row, 1);
  grid->addWidget(r.bar, row, 2);
  new ScrollPair(r.box, r.bar);
  return r;
}

void SetBar(QScrollBar* bar, int minimum, int maximum, int value) {
  bar->setRange(minimum, maximum);
  bar->setValue(value);
}

void SetBar(QScrollBar* bar, const PanelBar& b) { SetBar(bar, b.minimum, b.maximum, b.value); }

QLabel* Swatch(const QString& text, const char* name, QWidget* parent) {
  auto* swatch = new QLabel(text, parent);
  swatch->setObjectName(QString::fromLatin1(name));
  swatch->setAlignment(Qt::AlignCenter);
  swatch->setFrameShape(QFrame::Box);
  swatch->setAutoFillBackground(true);
  swatch->setMinimumSize(64, 22);
  return swatch;
}

}  // namespace kelmarin
