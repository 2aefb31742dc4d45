/*
 * Builds kelstyle's single dialog: two fixed explanatory texts, the style checkbox, OK and Cancel.
 * When the window opens, the checkbox shows the state StyleIsOn reads from the folder; only OK
 * passes the checkbox state to ApplyStyle, and Cancel leaves the files alone. Object names are set
 * on the widgets so that tests and screenshots can find them.
 */
#include "style_window.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "style_switch.h"

namespace kelstyle {
namespace {

// Each string is one line of the label; the empty strings become blank lines between paragraphs.
const char16_t* const kExplanation[] = {
    u"英語版WindowsXP環境などで、ケルマリンが起動できない場合は、下のチェックボックスを外して下さい"
    u"。",
    u"",
    u"日本語版WindowsXPでも「地域と言語のオプション」の設定によっては同様の不都合が発生する場合があ"
    u"ります。",
    u"",
    u"WindowsXP以前のOSでは、この設定は機能しません。",
    u"また設定の変更を行うには [管理者権限] でこのプログラムを実行してください。",
};

const char16_t* const kOtherCauses[] = {
    u"環境によってはケルマリンを「互換モード」で実行する設定になっていると、起動できない場合があり"
    u"ます。",
    u"もし､ケルマリンを互換モードで実行している場合は､解除した状態でお試しください｡",
    u"互換モードの設定は、スタートメニュー等にあるケルマリンのアイコンを右クリックして"
    u"「プロパティ(R)」を選択して表示されるウィンドウの「互換性タブ」で行えます。",
    u"「互換モードでこのプログラムを実行する：」のチェックを外して、「OK」ボタンをクリックしてくだ"
    u"さい。",
    u"",
    u"詳しくはヘルプファイルの「こんな時は？（困った時に読むページ）」をご覧ください。",
};

// Joins a fixed array of lines with newlines; the array size comes from the template, so no count
// is needed.
template <size_t N>
QString Lines(const char16_t* const (&lines)[N]) {
  QStringList joined;
  for (const char16_t* line : lines) joined << QString::fromUtf16(line);
  return joined.join(u'\n');
}

}  // namespace

StyleWindow::StyleWindow(QString folder) : folder_(std::move(folder)) {
  setObjectName(QStringLiteral("StyleForm"));
  setWindowTitle(QStringLiteral("エラー回避の為の表示スタイル切り替えプログラム"));
  // No maximise or minimise button, no task bar entry.
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* explanation = new QLabel(Lines(kExplanation));
  explanation->setObjectName(QStringLiteral("Label1"));
  explanation->setWordWrap(true);
  check_ = new QCheckBox(QStringLiteral("新しい表示スタイルを使用する(&N)"));
  check_->setObjectName(QStringLiteral("Check1"));
  // The initial tick shows the folder's state at construction; later changes on disk are not
  // picked up.
  check_->setChecked(StyleIsOn(folder_));
  auto* ok = new QPushButton(QStringLiteral("OK"));
  ok->setObjectName(QStringLiteral("Command1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
  cancel->setObjectName(QStringLiteral("Command2"));
  auto* causes_title = new QLabel(QStringLiteral("その他の原因について"));
  causes_title->setObjectName(QStringLiteral("Label2"));
  auto* causes = new QPlainTextEdit(Lines(kOtherCauses));
  causes->setObjectName(QStringLiteral("Text1"));
  causes->setReadOnly(true);
  causes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tall enough for the whole text at the design font; the bar stays for
  // larger fonts.
  causes->setFixedHeight(10 * causes->fontMetrics().lineSpacing() + 12);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(check_, 1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* column = new QVBoxLayout(this);
  column->addWidget(explanation);
  column->addSpacing(8);
  column->addLayout(buttons);
  column->addSpacing(8);
  column->addWidget(causes_title);
  column->addWidget(causes);
  // The width is fixed before adjustSize so that the word-wrapped label gets its height from this
  // width.
  setFixedWidth(460);

  connect(ok, &QPushButton::clicked, this, [this] {
    // The checkbox state is applied first and the dialog closed afterwards; any failed rename is
    // skipped silently inside ApplyStyle.
    ApplyStyle(folder_, check_->isChecked());
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Centred on the screen when it opens.
  adjustSize();
  // There may be no primary screen, for example on a headless platform; the window then keeps its
  // default position.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

}  // namespace kelstyle
